#pragma once

#include <QFile>
#include <QString>

namespace hl {

// Writes a file that only its owner can read or write (mode 0600, whatever the umask), for
// decrypted copies of stored data. The data goes to a new file beside the target, made with
// that mode from the start, and takes the target's place only on commit(): no other account
// can open it at any moment, and a failed write leaves no half-written file behind.
class PrivateFile {
public:
    explicit PrivateFile(const QString& path);
    ~PrivateFile();
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    bool open();
    // Where the data is written between open() and commit().
    QIODevice& device() { return file_; }
    bool commit();
    // After a failed open(), write or commit(): what failed, for the user.
    QString errorString() const;

private:
    void discard();

    QString path_;
    QString temporary_;
    QFile file_;
    int fd_ = -1;
    QString error_;
};

} // namespace hl
