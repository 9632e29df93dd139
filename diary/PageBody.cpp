#include "diary/PageBody.h"

#include "diary/DocumentStyles.h"
#include "diary/rtf/RtfReader.h"
#include "diary/rtf/RtfWriter.h"

#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace hl {

namespace {

// RTF is ASCII with escapes, so a body we wrote holds no character above 0xFF and Latin-1
// gives back its bytes exactly. A body with wider characters came from elsewhere: UTF-8 is
// the nearest reading of it.
QByteArray storedBytes(const QString& stored) {
    // Qt's vectorised scan: a page may be tens of megabytes.
    return QtPrivate::isLatin1(stored) ? stored.toLatin1() : stored.toUtf8();
}

bool readPlainText(QString text, QTextDocument& document, StyleTable& table) {
    const bool whole = text.size() <= rtf::kMaxDocumentCharacters;
    text.truncate(rtf::kMaxDocumentCharacters);
    document.clear();
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Control characters other than tab and line end would show as boxes or vanish.
    for (QChar& c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            c = QChar::ReplacementCharacter;
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setBlockFormat(blockFormatFor(table, 0));
    cursor.setBlockCharFormat(charFormatFor(table, 0));
    cursor.insertText(text, charFormatFor(table, 0));
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    return whole;
}

bool hasOverlongWord(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() <= kLongestWord)
            continue;
        qsizetype run = 0;
        for (const QChar c : block.text()) {
            run = c.isSpace() ? 0 : run + 1;
            if (run > kLongestWord)
                return true;
        }
    }
    return false;
}

} // namespace

bool isRtfBody(const QString& stored) {
    qsizetype at = 0;
    while (at < stored.size() && stored.at(at).isSpace())
        ++at;
    return QStringView(stored).mid(at, 5) == QLatin1String("{\\rtf");
}

bool readPageBody(const QString& stored, QTextDocument& document, StyleTable& table) {
    const bool whole = isRtfBody(stored)
                           ? !rtf::readRtf(storedBytes(stored), document, table).textCut
                           : readPlainText(stored, document, table);
    // Undo must never bring back another record's text.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(hasOverlongWord(document) ? QTextOption::WrapAnywhere
                                                 : QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.clearUndoRedoStacks();
    document.setModified(false);
    return whole;
}

QString pageBodyText(const QTextDocument& document, const StyleTable& table) {
    return QString::fromLatin1(rtf::writeRtf(document, table));
}

} // namespace hl
