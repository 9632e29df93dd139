/*
 * Passes bytes until a byte limit and then fails with reason() as its error. Reads come from
 * source_, while writes go to written_. Each direction counts its own bytes against the same
 * limit.
 */
#include "tests/support/FailDevice.h"

#include <algorithm>

namespace hl::test {

FailDevice::FailDevice(qint64 limit, QByteArray source)
    : limit_(limit)
    , source_(std::move(source)) {
    // Opened unbuffered so each read and write reaches readData or writeData at once, and the
    // failure comes on the very call that crosses the limit.
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

qint64 FailDevice::readData(char* data, qint64 maxSize) {
    const qint64 n = std::min(maxSize, source_.size() - read_);
    // A read that would pass the limit fails whole and gives no bytes. With limit 4 and a 6-byte
    // source, reading 8 fails, while reading 4 succeeds and the next read then fails. At the end
    // of the source within the limit, n is 0 and the read returns 0.
    if (read_ + n > limit_) {
        setErrorString(reason());
        return -1;
    }
    std::copy_n(source_.constData() + read_, n, data);
    read_ += n;
    return n;
}

qint64 FailDevice::writeData(const char* data, qint64 size) {
    // With limit 4 and nothing written yet, writing 6 bytes keeps the first 4 in written_ and
    // still returns -1.
    if (written_.size() + size > limit_) {
        // A partial write, as a full disk takes what fits before it refuses.
        written_.append(data, limit_ - written_.size());
        setErrorString(reason());
        return -1;
    }
    written_.append(data, size);
    return size;
}

} // namespace hl::test
