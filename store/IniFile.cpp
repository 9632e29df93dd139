/*
 * Reads a settings file into two parallel lists and edits them in step: each line as decoded text
 * for matching, and as its original bytes with its line ending for writing. Lookups find a section
 * header by name, then an entry among the lines before the next header. setValue rewrites one
 * entry's bytes, appends a new section at the end, or inserts a new entry, and no other line's
 * bytes change. The constructor reads nothing, so load() must run before any lookup. save() writes
 * the byte list through PrivateFile.
 */
#include "store/IniFile.h"

#include "store/DataError.h"
#include "store/PrivateFile.h"

#include <QFile>

namespace hl {

namespace {

// Far above what the program writes; a larger file is damaged or not a settings file, and
// reading it whole would cost memory and time at every start.
constexpr qint64 kMostSettingsBytes = 1 << 20;

// Any trimmed line in brackets is a header; the name inside is trimmed too, so "[ Database ]"
// names Database.
bool isSectionLine(const QString& line, QString* name = nullptr) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return true;
}

// Lines starting with ; or # are never entries, and a line whose first = comes first has no name.
bool entryName(const QString& line, QString* name) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return false;
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *name = trimmed.left(eq).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(QString path)
    : path_(std::move(path)) {}

bool IniFile::load() {
    // Every field is reset first, so a failed load leaves an empty file in memory rather than
    // earlier contents.
    lines_.clear();
    raw_.clear();
    newline_ = "\n";
    error_.clear();
    QFile file(path_);
    // A missing file loads as empty and succeeds, so setValue followed by save creates it.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString();
        return false;
    }
    // Checked before readAll, so a file that is too large is never read into memory.
    if (file.size() > kMostSettingsBytes) {
        error_ = QStringLiteral("The settings file \"%1\" is larger than %2 kB; it is not read.")
                     .arg(path_)
                     .arg(kMostSettingsBytes / 1024);
        return false;
    }
    const QByteArray bytes = file.readAll();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // Each slice runs up to and including its '\n', or to the end for a last line without one.
        end = end < 0 ? bytes.size() : end + 1;
        QByteArray raw = bytes.mid(start, end - start);
        QByteArray text = raw;
        if (text.endsWith('\n'))
            text.chop(text.endsWith("\r\n") ? 2 : 1);
        // Only the first line sets the ending for inserted lines: "\r\n" there makes every new
        // line end in "\r\n".
        if (raw_.isEmpty() && raw.endsWith("\r\n"))
            newline_ = "\r\n";
        // Decoded only for matching; raw_ keeps bytes that are not UTF-8 exactly as read.
        lines_.append(QString::fromUtf8(text));
        raw_.append(raw);
        start = end;
    }
    return true;
}

// Keeps lines_ and raw_ the same length with matching indexes.
void IniFile::insertLine(int index, const QString& text) {
    // A last line without a line ending gets one before anything follows it.
    if (index == raw_.size() && !raw_.isEmpty() && !raw_.last().endsWith('\n'))
        raw_.last().append(newline_);
    lines_.insert(index, text);
    raw_.insert(index, text.toUtf8() + newline_);
}

// The first header with a matching name wins; later headers with the same name are never searched.
int IniFile::findSection(const QString& section) const {
    QString name;
    for (int i = 0; i < lines_.size(); ++i) {
        if (isSectionLine(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The index of the next header, or lines_.size() when the section runs to the end of the file.
int IniFile::sectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < lines_.size() && !isSectionLine(lines_[i]))
        ++i;
    return i;
}

int IniFile::findEntry(int sectionLine, const QString& name) const {
    const int end = sectionEnd(sectionLine);
    QString found;
    for (int i = sectionLine + 1; i < end; ++i) {
        if (entryName(lines_[i], &found) && found.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString& section, const QString& name) const {
    const int sectionLine = findSection(section);
    return sectionLine >= 0 && findEntry(sectionLine, name) >= 0;
}

QString IniFile::value(const QString& section, const QString& name, const QString& fallback) const {
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return fallback;
    const int line = findEntry(sectionLine, name);
    if (line < 0)
        return fallback;
    const QString& text = lines_[line];
    // Everything after the first =, trimmed: "Password = a=b " gives "a=b".
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void IniFile::setValue(const QString& section, const QString& name, const QString& value) {
    const QString entry = name + QLatin1Char('=') + value;
    int sectionLine = findSection(section);
    if (sectionLine < 0) {
        // A blank line separates the new section from a non-blank last line.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            insertLine(int(lines_.size()), QString());
        insertLine(int(lines_.size()), QLatin1Char('[') + section + QLatin1Char(']'));
        insertLine(int(lines_.size()), entry);
        return;
    }
    const int line = findEntry(sectionLine, name);
    if (line >= 0) {
        QByteArray& raw = raw_[line];
        // The old line's ending is kept, and a last line without one stays without one.
        const QByteArray ending = raw.endsWith("\r\n") ? "\r\n" : raw.endsWith('\n') ? "\n" : "";
        lines_[line] = entry;
        raw = entry.toUtf8() + ending;
        return;
    }
    // After the section's last entry, before any blank lines that separate it from the next.
    int insertAt = sectionEnd(sectionLine);
    // Example: with [A], x=1, a blank line and [B], insertAt starts at [B], steps back over the
    // blank, and the new entry lands right after x=1.
    while (insertAt > sectionLine + 1 && lines_[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    insertLine(insertAt, entry);
}

void IniFile::save() const {
    // The file holds the database key: owner-only, and replaced only when whole.
    PrivateFile file(path_);
    if (!file.open())
        throw FileError(path_, file.errorString());
    for (const QByteArray& raw : raw_)
        file.device().write(raw);
    if (!file.commit())
        throw FileError(path_, file.errorString());
}

} // namespace hl
