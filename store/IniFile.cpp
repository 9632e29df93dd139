#include "store/IniFile.h"

#include "store/DataError.h"

#include <QFile>
#include <QSaveFile>

namespace hl {

namespace {

bool isSectionLine(const QString& line, QString* name = nullptr) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return true;
}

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
    lines_.clear();
    QFile file(path_);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = text.split(QLatin1Char('\n'));
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
    return true;
}

int IniFile::findSection(const QString& section) const {
    QString name;
    for (int i = 0; i < lines_.size(); ++i) {
        if (isSectionLine(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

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
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void IniFile::setValue(const QString& section, const QString& name, const QString& value) {
    const QString entry = name + QLatin1Char('=') + value;
    int sectionLine = findSection(section);
    if (sectionLine < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(entry);
        return;
    }
    const int line = findEntry(sectionLine, name);
    if (line >= 0) {
        lines_[line] = entry;
        return;
    }
    // After the section's last entry, before any blank lines that separate it from the next.
    int insertAt = sectionEnd(sectionLine);
    while (insertAt > sectionLine + 1 && lines_[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines_.insert(insertAt, entry);
}

void IniFile::save() const {
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path_, file.errorString());
    for (const QString& line : lines_) {
        file.write(line.toUtf8());
        file.write("\n");
    }
    if (!file.commit())
        throw FileError(path_, file.errorString());
}

} // namespace hl
