/*
 * Turns a QTextDocument into line-oriented text so two documents can be compared line by line.
 * dump writes a PAGE line from documentParameters, then dumpItems walks a frame's children in
 * order. Each block becomes a P line with its paragraph style number, page break, rule and list
 * settings, followed by one indented line per fragment giving its text style number and either its
 * quoted text or an image tag. Each table becomes a TABLE line and one CELL line per cell, and the
 * cell's own items are dumped one level deeper, so dumpItems and dumpTable call each other for
 * nested tables.
 */
#pragma once

#include "diary/DocumentStyles.h"
#include "diary/Pictures.h"

#include <QCryptographicHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace hl::test {

// A readable description of everything a document holds that RTF carries, for comparing two
// documents in a test and seeing where they differ.
inline QString dumpItems(const QTextDocument& doc, QTextFrame::iterator begin,
                         QTextFrame::iterator end, const QString& indent);

inline QString dumpBlock(const QTextDocument& doc, const QTextBlock& block, const QString& indent) {
    const QTextBlockFormat bf = block.blockFormat();
    QString out = indent + QStringLiteral("P s%1").arg(paraStyleNo(bf));
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        out += QStringLiteral(" pagebreak");
    if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        out += QStringLiteral(" rule");
    if (QTextList* list = block.textList())
        out += QStringLiteral(" list(%1,%2,'%3','%4')")
                   .arg(int(list->format().style()))
                   .arg(list->format().indent())
                   .arg(list->format().numberPrefix(), list->format().numberSuffix());
    // A block's length counts its closing separator, so 1 means an empty paragraph. With no
    // fragment to carry it, the block's char format is the only sign of its text style, and it is
    // printed as a mark.
    if (block.length() <= 1)
        out += QStringLiteral(" mark t%1").arg(textStyleNo(block.charFormat()));
    out += QLatin1Char('\n');
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat cf = f.charFormat();
        out += indent + QStringLiteral("  t%1").arg(textStyleNo(cf));
        if (cf.isAnchor())
            out += QStringLiteral(" href=") + cf.anchorHref();
        if (cf.isImageFormat()) {
            const QTextImageFormat img = cf.toImageFormat();
            const Picture p = pictureOf(doc, img.name());
            // Stored bytes are hashed when the picture has them, otherwise the decoded image's raw
            // pixels. Only 8 hex digits of the MD5 are kept, enough to tell pictures apart in a
            // diff.
            const QByteArray bytes =
                p.data.isEmpty() ? QByteArray(reinterpret_cast<const char*>(p.image.constBits()),
                                              p.image.sizeInBytes())
                                 : p.data;
            out +=
                QStringLiteral(" image kind%1 %2x%3 %4")
                    .arg(int(p.kind))
                    .arg(img.width())
                    .arg(img.height())
                    .arg(QString::fromLatin1(
                        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(8)));
        } else {
            out += QStringLiteral(" \"") + f.text() + QLatin1Char('"');
        }
        out += QLatin1Char('\n');
    }
    return out;
}

inline QString dumpTable(const QTextDocument& doc, QTextTable* table, const QString& indent) {
    QString out =
        indent + QStringLiteral("TABLE %1x%2 widths").arg(table->rows()).arg(table->columns());
    // Widths go through pxToTwips, the same unit the CELL line uses for the top border.
    for (const QTextLength& l : table->format().columnWidthConstraints())
        out += QStringLiteral(" %1").arg(pxToTwips(l.rawValue()));
    out += QLatin1Char('\n');
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt on a position covered by a merge returns the merged cell, whose row and
            // column are its top-left origin. For example, with row 0 columns 0 and 1 merged,
            // cellAt(0, 1) reports column 0 and is skipped, so each cell is printed once.
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            // Top and normal vertical alignment print as one number, so a document holding either
            // compares equal. A cell without a brush prints nothing after bg.
            out += indent + QStringLiteral(" CELL %1,%2 span %3x%4 valign %5 top %6 bg %7\n")
                                .arg(r)
                                .arg(c)
                                .arg(cell.rowSpan())
                                .arg(cell.columnSpan())
                                .arg(int(cf.verticalAlignment() == QTextCharFormat::AlignTop
                                             ? QTextCharFormat::AlignNormal
                                             : cf.verticalAlignment()))
                                .arg(pxToTwips(cf.topBorder()))
                                .arg(cf.background().style() == Qt::NoBrush
                                         ? QString()
                                         : cf.background().color().name());
            out += dumpItems(doc, cell.begin(), cell.end(), indent + QStringLiteral("   "));
        }
    return out;
}

inline QString dumpItems(const QTextDocument& doc, QTextFrame::iterator begin,
                         QTextFrame::iterator end, const QString& indent) {
    QString out;
    for (auto it = begin; it != end; ++it) {
        // Frames that are not tables are skipped together with everything inside them.
        if (QTextFrame* frame = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame))
                out += dumpTable(doc, table, indent);
            continue;
        }
        out += dumpBlock(doc, it.currentBlock(), indent);
    }
    return out;
}

inline QString dump(const QTextDocument& doc) {
    const DocumentParameters p = documentParameters(doc);
    QString out = QStringLiteral("PAGE %1x%2 %3 %4 %5 %6\n")
                      .arg(p.paperWidth)
                      .arg(p.paperHeight)
                      .arg(p.marginLeft)
                      .arg(p.marginRight)
                      .arg(p.marginTop)
                      .arg(p.marginBottom);
    return out + dumpItems(doc, doc.rootFrame()->begin(), doc.rootFrame()->end(), QString());
}

} // namespace hl::test
