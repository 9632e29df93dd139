// libFuzzer target: any bytes as a settings file. Read and written unchanged it must come back
// byte for byte; with one entry set, every line the change does not touch must come back byte
// for byte and the entry must read back as set.
//
// Input: a first line "section|name|value" naming the entry, then the file.
#include "store/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> lines;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.mid(start, next - start));
        start = next;
    }
    return lines;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// Whether after lines were only inserted, or one replaced, every other line is as it was. The
// last line may have gained a line ending for what was added after it.
bool untouchedKept(const QList<QByteArray>& before, const QList<QByteArray>& after) {
    if (before.size() == after.size()) {
        qsizetype changed = 0;
        for (qsizetype i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        return changed <= 1;
    }
    if (after.size() < before.size() || after.size() > before.size() + 3)
        return false;
    qsizetype j = 0;
    for (qsizetype i = 0; i < before.size(); ++i, ++j) {
        const bool last = i == before.size() - 1;
        while (j < after.size() && after[j] != before[i] &&
               !(last && (after[j] == before[i] + "\n" || after[j] == before[i] + "\r\n")))
            ++j;
        if (j == after.size())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype eol = input.indexOf('\n');
    if (eol < 0)
        return 0;
    const QList<QByteArray> entry = input.left(eol).split('|');
    if (entry.size() != 3)
        return 0;
    const QByteArray original = input.mid(eol + 1);
    const QString path = folder.filePath(QStringLiteral("Main.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(original) != original.size())
            std::abort();
    }

    hl::IniFile ini(path);
    if (!ini.load())
        std::abort();
    ini.save();
    if (contentsOf(path) != original)
        std::abort();

    // Names as the program gives them: printable ASCII, trimmed, and neither a comment nor
    // holding the '='. Values may be anything but a line break.
    const QString section = QString::fromUtf8(entry[0]).trimmed();
    const QString name = QString::fromUtf8(entry[1]).trimmed();
    const QString value = QString::fromUtf8(entry[2]).trimmed();
    const auto printable = [](const QString& text) {
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    };
    if (!printable(section) || !printable(name) || name.isEmpty() ||
        name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char(';')) ||
        name.startsWith(QLatin1Char('#')) || name.startsWith(QLatin1Char('[')) ||
        value.contains(QLatin1Char('\n')))
        return 0;
    ini.setValue(section, name, value);
    ini.save();
    hl::IniFile again(path);
    if (!again.load() || again.value(section, name) != value)
        std::abort();
    if (!untouchedKept(linesOf(original), linesOf(contentsOf(path))))
        std::abort();
    return 0;
}
