/*
 * Copies a known number of bytes between two devices through one reused buffer. Progress is
 * reported along the way, and a failed read, a source that runs short or a short write becomes an
 * exception.
 */
#include "store/StreamCopy.h"

#include "store/DataError.h"

#include <QByteArray>
#include <QFileDevice>

#include <algorithm>

namespace hl {

namespace {

[[noreturn]] void failed(const QIODevice& device, QString reason) {
    if (reason.isEmpty())
        reason = device.errorString();
    if (const auto* file = qobject_cast<const QFileDevice*>(&device))
        throw FileError(file->fileName(), reason);
    throw DataError(reason);
}

} // namespace

void copyStream(QIODevice& in, QIODevice& out, qint64 size, const StreamProgress& progress) {
    // The buffer is at most one piece and at least one byte. A size of 0 gives a 1-byte buffer and
    // no loop turns, so progress is reported once, as (0, 0).
    QByteArray chunk(std::min(kStreamChunk, std::max<qint64>(size, 1)), Qt::Uninitialized);
    if (progress)
        progress(0, size);
    // For 2.5 MiB the pieces are 1, 1 and 0.5 MiB, with four progress calls in all.
    for (qint64 done = 0; done < size;) {
        const qint64 got = in.read(chunk.data(), std::min<qint64>(chunk.size(), size - done));
        if (got <= 0)
            failed(in, got < 0 ? QString()
                               : QStringLiteral("The file became shorter while it was read."));
        if (out.write(chunk.constData(), got) != got)
            failed(out, QString());
        done += got;
        if (progress)
            progress(done, size);
    }
}

} // namespace hl
