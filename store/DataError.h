#pragma once

#include <QString>
#include <stdexcept>

namespace hl {

// An error of the data layer or of a file operation, carrying the text shown to the user.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& text)
        : std::runtime_error(text.toStdString())
        , text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A file that could not be read or written: its path and the system's reason.
class FileError : public DataError {
public:
    FileError(const QString& path, const QString& reason)
        : DataError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason))
        , reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

} // namespace hl
