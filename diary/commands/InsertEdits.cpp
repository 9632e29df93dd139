/*
 * Carries out the document changes of the insert commands on a QTextCursor, without touching any
 * widget. Changes that touch several places are bracketed by beginEditBlock and endEditBlock, so
 * that one undo takes them all back. Both link edits call assignStyleNumbers with the style table
 * once their change is made. File insertion first reads the bytes with readInsertedFile;
 * insertFileContent then chooses between the RTF reader and plain text, and reports when the text
 * was cut to the page's limit.
 */
#include "diary/commands/InsertEdits.h"

#include "diary/DocumentStyles.h"
#include "diary/PasteFormats.h"
#include "diary/rtf/CodePage.h"
#include "diary/rtf/RtfReader.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace hl::edits {

namespace {

// The selection, or the whole document without one.
QPair<int, int> rangeOf(const QTextCursor& cursor) {
    // With a selection the range is its bounds. Otherwise it runs from 0 to characterCount() - 1,
    // which leaves out the paragraph separator that every document ends with: for "ab" the count
    // is 3 and the range is 0 to 2.
    if (cursor.hasSelection())
        return {cursor.selectionStart(), cursor.selectionEnd()};
    return {0, cursor.document()->characterCount() - 1};
}

} // namespace

void insertHorizontalLine(QTextCursor& cursor) {
    // The rule paragraph and the paragraph after it both start from the caret paragraph's format,
    // so indents and alignment carry on.
    const QTextBlockFormat text = cursor.blockFormat();
    QTextBlockFormat rule = text;
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // The first split gives the rule its paragraph, the second moves the rest of the text out
    // of it: a line is drawn only under an empty paragraph.
    cursor.insertBlock(rule);
    cursor.insertBlock(text);
    cursor.endEditBlock();
}

void insertPageBreak(QTextCursor& cursor) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertBlock();
    QTextBlockFormat format = cursor.blockFormat();
    // The OR keeps any other page-break flags. After insertBlock the caret sits in the new
    // paragraph, so the break falls before the text that followed the caret.
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
    cursor.endEditBlock();
}

bool removePageBreak(QTextCursor& cursor) {
    QTextDocument& document = *cursor.document();
    // Walks from the paragraph holding the selection start to the one holding its end, both
    // included; without a selection both are the caret's paragraph.
    QTextBlock block = document.findBlock(cursor.selectionStart());
    const QTextBlock last = document.findBlock(cursor.selectionEnd());
    bool removed = false;
    cursor.beginEditBlock();
    for (; block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            format.setPageBreakPolicy(format.pageBreakPolicy() &
                                      ~QTextFormat::PageBreak_AlwaysBefore);
            // A separate cursor edits each paragraph, yet the change still falls inside the outer
            // edit block, so one undo restores every break.
            QTextCursor(block).setBlockFormat(format);
            removed = true;
        }
        // The test comes after the change, so the last paragraph is handled too.
        if (block == last)
            break;
    }
    cursor.endEditBlock();
    return removed;
}

void insertHyperlink(QTextCursor& cursor, const QString& text, const QString& address,
                     StyleTable& styles) {
    // The caret's format is kept so it can be restored after the link, and the text typed next
    // then carries no anchor.
    const QTextCharFormat plain = cursor.charFormat();
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setAnchorHref(address);
    link.setForeground(QColor(Qt::blue));
    link.setFontUnderline(true);
    link.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    cursor.beginEditBlock();
    cursor.insertText(text.isEmpty() ? address : text, link);
    cursor.endEditBlock();
    // Runs after the edit block, once the link's format is in the document.
    assignStyleNumbers(*cursor.document(), styles);
    cursor.setCharFormat(plain);
}

void removeHyperlinks(QTextCursor& cursor, StyleTable& styles) {
    QTextDocument& document = *cursor.document();
    const auto [first, last] = rangeOf(cursor);
    struct Piece {
        int start;
        int end;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    // Fragments are collected first and changed afterwards, because setting formats while
    // iterating would split and merge the very fragments being walked.
    for (QTextBlock block = document.findBlock(first); block.isValid() && block.position() <= last;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() && !format.hasProperty(QTextFormat::AnchorHref))
                continue;
            // Each fragment is clipped to the range: a fragment at 5 with length 10, against the
            // range 8 to 12, becomes the piece 8 to 12.
            const int start = std::max(first, fragment.position());
            const int end = std::min(last, fragment.position() + fragment.length());
            if (start < end)
                pieces.append({start, end, format});
        }
    // When there is nothing to change, no empty undo step is made and no renumbering runs.
    if (pieces.isEmpty())
        return;
    cursor.beginEditBlock();
    for (Piece& piece : pieces) {
        // Only the anchor properties are dropped; colour and underline stay.
        piece.format.setAnchor(false);
        piece.format.clearProperty(QTextFormat::AnchorHref);
        piece.format.clearProperty(QTextFormat::AnchorName);
        QTextCursor edit(&document);
        edit.setPosition(piece.start);
        edit.setPosition(piece.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(piece.format);
    }
    cursor.endEditBlock();
    assignStyleNumbers(document, styles);
}

QString insertFileContent(QTextCursor& cursor, const QByteArray& bytes, StyleTable& styles) {
    const QString cutMessage = textCutMessage(QStringLiteral("the file"));
    // Leading whitespace is ignored when deciding whether the bytes are RTF.
    if (bytes.trimmed().startsWith("{\\rtf"))
        return rtf::insertRtf(bytes, cursor, styles).textCut ? cutMessage : QString();
    // The bytes are first decoded as strict UTF-8. Any invalid sequence throws that result away,
    // and the bytes are read again as code page 1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        text.clear();
        rtf::appendDecoded(text, std::string_view(bytes.constData(), bytes.size()), 1252);
    }
    text.remove(QChar(0));
    // CRLF must be replaced before a lone CR; otherwise each CRLF would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Whether the text was cut is measured before the truncation.
    const bool cut = text.size() > rtf::kMaxDocumentCharacters;
    text.truncate(rtf::kMaxDocumentCharacters);
    cursor.insertText(text);
    return cut ? cutMessage : QString();
}

QByteArray readInsertedFile(const QString& path, QString& fault) {
    // The fault is cleared first, so a message from an earlier call never survives a successful
    // read.
    fault.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fault = QStringLiteral("The file %1 cannot be read: %2.").arg(path, file.errorString());
        return {};
    }
    // The size is checked before reading, so a file over the limit is never loaded.
    if (file.size() > kMaxInsertedFileBytes) {
        fault = QStringLiteral("The file %1 is too large to insert into a page.").arg(path);
        return {};
    }
    QByteArray bytes = file.readAll();
    // An error during readAll also gives empty bytes and a fault, rather than part of the file.
    if (file.error() != QFileDevice::NoError) {
        fault = QStringLiteral("The file %1 cannot be read: %2.").arg(path, file.errorString());
        return {};
    }
    return bytes;
}

} // namespace hl::edits
