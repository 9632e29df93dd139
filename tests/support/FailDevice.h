#pragma once

#include <QIODevice>

namespace hl::test {

// A device that takes (or gives) its first bytes and then fails, as a disk that fills up or
// a drive that goes away half-way through a copy.
class FailDevice final : public QIODevice {
public:
    // Fails once more than limit bytes would have passed; reads give source's bytes.
    explicit FailDevice(qint64 limit, QByteArray source = {});

    // What was written before the failure.
    const QByteArray& written() const { return written_; }

    static QString reason() { return QStringLiteral("No space left on the test device"); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 limit_;
    QByteArray source_;
    QByteArray written_;
    qint64 read_ = 0;
};

} // namespace hl::test
