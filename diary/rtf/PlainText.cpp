/*
 * Flattens a text document into plain text by walking its frame tree. appendFrame visits blocks
 * and child frames in order, recursing into plain frames and handing tables to appendTable.
 * appendTable lays each row out on one line with tab-separated cells, and calls back into
 * appendFrame for each cell's content. blockText supplies a paragraph's visible text.
 */
#include "diary/rtf/PlainText.h"

#include "diary/DocumentStyles.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace hl::rtf {

namespace {

QString blockText(const QTextBlock& block) {
    // Hidden text is not shown, so it is not part of the text either.
    QString text;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (!it.fragment().charFormat().boolProperty(HiddenProperty))
            text += it.fragment().text();
    // Pictures sit in the text as object replacement characters, so removing them leaves nothing
    // for a picture.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void appendFrame(QString& out, QTextFrame::iterator begin, QTextFrame::iterator end, bool inCell);

void appendTable(QString& out, QTextTable* table) {
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (c > 0)
                out += QLatin1Char('\t');
            // A cell covered by a span writes nothing but still gets its tab, so columns stay
            // aligned: a row whose first cell spans two columns reads "A\t\tC".
            if (cell.row() == r && cell.column() == c) {
                QString text;
                appendFrame(text, cell.begin(), cell.end(), true);
                // Cell text is trimmed and its newlines turned to spaces, so the row stays one
                // line.
                out += text.trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
            }
        }
        out += QLatin1Char('\n');
    }
}

bool isTable(QTextFrame::iterator it, QTextFrame::iterator end) {
    return it != end && qobject_cast<QTextTable*>(it.currentFrame()) != nullptr;
}

void appendFrame(QString& out, QTextFrame::iterator begin, QTextFrame::iterator end, bool inCell) {
    bool afterTable = false;
    for (auto it = begin; it != end; ++it) {
        const bool first = it == begin;
        auto next = it;
        ++next;
        const bool wasAfterTable = afterTable;
        afterTable = isTable(it, end);
        if (QTextFrame* frame = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame))
                appendTable(out, table);
            else
                appendFrame(out, frame->begin(), frame->end(), inCell);
            continue;
        }
        // The empty paragraphs the document keeps around a table at the start or the end of
        // its frame are not content.
        const QTextBlock block = it.currentBlock();
        // length() <= 1 means the block holds only its paragraph separator. The empty paragraph
        // after a last table is kept inside cells and dropped elsewhere.
        if (block.length() <= 1 &&
            ((first && isTable(next, end)) || (wasAfterTable && next == end && !inCell)))
            continue;
        out += blockText(block);
        out += QLatin1Char('\n');
    }
}

} // namespace

QString plainText(const QTextDocument& document) {
    QString out;
    QTextFrame* root = document.rootFrame();
    appendFrame(out, root->begin(), root->end(), false);
    return out;
}

} // namespace hl::rtf
