#pragma once

#include <QString>
#include <QStringList>

namespace hl {

// A settings file of [sections] and name=value entries. Section and entry names are matched
// without regard to letter case, and writing one entry keeps every other line of the file as
// it was, byte for byte (comments, order, unknown entries, line endings, bytes that are not
// UTF-8).
class IniFile {
public:
    explicit IniFile(QString path);

    // Reads the file; a missing file reads as empty. False when it exists but cannot be read
    // or is larger than any settings file the program writes (errorString() says which).
    bool load();
    const QString& errorString() const { return error_; }
    QString value(const QString& section, const QString& name,
                  const QString& fallback = QString()) const;
    bool contains(const QString& section, const QString& name) const;
    void setValue(const QString& section, const QString& name, const QString& value);
    // Writes the file atomically. Throws FileError with the path and the reason on failure.
    void save() const;

    const QString& path() const { return path_; }

private:
    int findSection(const QString& section) const;
    int findEntry(int sectionLine, const QString& name) const;
    int sectionEnd(int sectionLine) const;
    void insertLine(int index, const QString& text);

    QString path_;
    // Each line as text for matching, and as the file's bytes with its line ending for writing.
    QStringList lines_;
    QList<QByteArray> raw_;
    QByteArray newline_ = "\n";
    QString error_;
};

} // namespace hl
