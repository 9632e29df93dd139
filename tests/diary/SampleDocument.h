/*
 * Builds documents for tests. fixture reads an RTF fixture from the source tree named by
 * HL_SOURCE_DIR, and sample and encoded make small generated pictures in a chosen file format.
 * Builder keeps one cursor on the document and turns style numbers from a StyleTable into block
 * and char formats as paragraphs, runs and images are appended in order. buildEverything uses it
 * to fill a document with styled text, lists, an optional table, a page break, a rule, pictures of
 * four kinds and page parameters, and assigns style numbers last.
 */
#pragma once

#include "diary/DocumentStyles.h"
#include "diary/Pictures.h"
#include "diary/StyleTable.h"

#include <QBuffer>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace hl::test {

// Returns an empty array when the file cannot be opened, so a missing fixture reaches the test as
// empty data.
inline QByteArray fixture(const char* name) {
    QFile f(qEnvironmentVariable("HL_SOURCE_DIR") + QStringLiteral("/tests/fixtures/rtf/") +
            QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the image into an in-memory buffer in the named format and returns the bytes QImage::save
// produced there.
inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// Each pixel's colour comes from its position, so the picture is not flat. For example, pixel (3,
// 2) is red 60, green 60, blue 128.
inline QImage sample(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 20 % 256, y * 30 % 256, 128));
    return image;
}

// Appends content through one cursor, which starts at the document's start and moves past each
// insertion. The document and style table are held by reference.
class Builder {
public:
    Builder(QTextDocument& doc, StyleTable& table)
        : doc_(doc)
        , table_(table)
        , cursor_(&doc) {}

    int text(TextStyle style) { return table_.textStyleFor(style); }
    int para(ParaStyle style) { return table_.paraStyleFor(style); }

    // With first set, the block the cursor is already in is restyled instead of a new one being
    // inserted, so an empty document's first paragraph leaves no extra empty block before it. Each
    // inserted block starts with text style 0.
    void paragraph(int paraNo, bool first = false) {
        if (first)
            cursor_.setBlockFormat(blockFormatFor(table_, paraNo));
        else
            cursor_.insertBlock(blockFormatFor(table_, paraNo), charFormatFor(table_, 0));
    }
    void run(const QString& s, int textNo, const QString& href = QString()) {
        QTextCharFormat f = charFormatFor(table_, textNo);
        // An empty href leaves the run an ordinary one; any other makes it an anchor to that
        // target.
        if (!href.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(href);
        }
        cursor_.insertText(s, f);
    }
    void image(const QString& name, double w, double h) {
        QTextImageFormat f;
        // Merging text style 0 first gives the picture the base character format. The name is what
        // pictureOf later uses to look the picture up.
        f.merge(charFormatFor(table_, 0));
        f.setName(name);
        f.setWidth(w);
        f.setHeight(h);
        cursor_.insertImage(f);
    }
    QTextCursor& cursor() { return cursor_; }

private:
    QTextDocument& doc_;
    StyleTable& table_;
    QTextCursor cursor_;
};

// A document with every kind of content the editor holds.
inline void buildEverything(QTextDocument& doc, StyleTable& table, bool withTables = true) {
    Builder b(doc, table);
    // Each variant starts from text style 0 and changes a few fields, so any attribute lost on a
    // round trip shows as a style difference.
    TextStyle fancy = table.textStyle(0);
    fancy.bold = fancy.italic = true;
    fancy.size = 13;
    fancy.fontName = QStringLiteral("DejaVu Serif");
    TextStyle marked = table.textStyle(0);
    marked.underline = TextStyle::DoubleUnderline;
    marked.strikeOut = true;
    marked.color = QColor(200, 10, 10);
    marked.backColor = QColor(255, 255, 0);
    TextStyle sub = table.textStyle(0);
    sub.vertical = TextStyle::Subscript;
    TextStyle sup = table.textStyle(0);
    sup.vertical = TextStyle::Superscript;
    sup.allCaps = true;
    TextStyle hidden = table.textStyle(0);
    hidden.hidden = true;
    TextStyle cyr = table.textStyle(0);
    cyr.charset = 204;

    ParaStyle spaced = table.paraStyle(3);
    spaced.leftIndent = 720;
    spaced.rightIndent = 360;
    spaced.firstIndent = -360;
    spaced.spaceBefore = 120;
    spaced.spaceAfter = 240;
    spaced.lineSpacing = 150;
    spaced.background = QColor(220, 240, 255);
    spaced.tabs = {TabStop{1440, TabStop::Left}, TabStop{4320, TabStop::Right}};
    ParaStyle boxed = table.paraStyle(0);
    // All four borders get the same width and colour, then the left one alone becomes double, so
    // one side differs from the rest.
    for (BorderLine* line :
         {&boxed.borderTop, &boxed.borderLeft, &boxed.borderBottom, &boxed.borderRight}) {
        line->widthTwips = 30;
        line->color = QColor(0, 0, 255);
    }
    boxed.borderLeft.style = BorderLine::Double;
    boxed.lineSpacingKind = ParaStyle::AtLeast;
    boxed.lineSpacing = 360;
    ParaStyle exact = table.paraStyle(2);
    exact.lineSpacingKind = ParaStyle::Exactly;
    exact.lineSpacing = 280;

    // The document's existing first block takes paragraph style 1, and its run takes text style 1.
    b.paragraph(1, true);
    b.run(QStringLiteral("A heading"), 1);
    b.paragraph(b.para(spaced));
    b.run(QStringLiteral("Normal, "), 0);
    b.run(QStringLiteral("bold italic serif"), b.text(fancy));
    b.run(QStringLiteral(" double struck coloured"), b.text(marked));
    b.run(QStringLiteral(" H"), 0);
    b.run(QStringLiteral("2"), b.text(sub));
    b.run(QStringLiteral("O, e=mc"), 0);
    b.run(QStringLiteral("caps"), b.text(sup));
    b.run(QStringLiteral(" hidden"), b.text(hidden));
    b.paragraph(b.para(boxed));
    // Non-Latin scripts, a character outside the Basic Multilingual Plane and typographic quotes.
    // The next run adds tab, line separator, no-break space, soft hyphen, no-break hyphen, braces
    // and backslash, none of which RTF can carry as plain text.
    b.run(QStringLiteral("Привет, Καλημέρα, 日本語, 한국어, emoji 😀 and € “quotes”"), b.text(cyr));
    b.run(QStringLiteral(
              " tab\there, line\u2028break, nbsp\u00a0soft\u00adhyphen\u2011 {braces} \\ back"),
          0);
    b.paragraph(b.para(exact));
    b.run(QStringLiteral("A link: "), 0);
    // Link targets holding a quote, an ampersand, a hash and a backslash, in text style 4.
    b.run(QStringLiteral("example"), 4, QStringLiteral("https://example.org/a?b=1&c=\"d\""));
    b.run(QStringLiteral(" and another "), 0);
    b.run(QStringLiteral("page"), 4, QStringLiteral("https://example.org/p#top\\x"));

    // Lists: bullets, numbers with a prefix and suffix, a nested list.
    b.paragraph(0);
    b.run(QStringLiteral("Bullet one"), 0);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    // createList makes the current block the list's first item. The block paragraph() inserts next
    // has a fresh format outside any list, so the second item joins through add.
    QTextList* bulletList = b.cursor().createList(bullets);
    b.paragraph(0);
    b.run(QStringLiteral("Bullet two"), 0);
    bulletList->add(b.cursor().block());
    b.paragraph(0);
    b.run(QStringLiteral("Nested square"), 0);
    QTextListFormat squares;
    squares.setStyle(QTextListFormat::ListSquare);
    squares.setIndent(2);
    b.cursor().createList(squares);
    b.paragraph(0);
    b.run(QStringLiteral("Number one"), 0);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListUpperRoman);
    numbers.setNumberPrefix(QStringLiteral("("));
    numbers.setNumberSuffix(QStringLiteral(")"));
    numbers.setIndent(1);
    QTextList* numberList = b.cursor().createList(numbers);
    b.paragraph(0);
    b.run(QStringLiteral("Number two"), 0);
    numberList->add(b.cursor().block());

    // A table: widths, a cell merged across, one merged down, borders, alignment, shading and
    // a table inside a cell.
    b.paragraph(0);
    b.run(QStringLiteral("Before the table"), 0);
    // Without a table, this extra paragraph keeps 'After the table' from being written into the
    // 'Before the table' block.
    if (!withTables)
        b.paragraph(0);
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    // 108 twips at 15 twips per pixel is 7.2 pixels.
    tf.setCellPadding(108 / 15.0);
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 96),
                                  QTextLength(QTextLength::FixedLength, 120),
                                  QTextLength(QTextLength::FixedLength, 80)});
    QTextTable* t = withTables ? b.cursor().insertTable(3, 3, tf) : nullptr;
    if (t) {
        // Row 0 columns 0 and 1 become one cell, and column 2 of rows 1 and 2 another. That leaves
        // seven cells, whose origins are (0,0), (0,2), (1,0), (1,1), (1,2), (2,0) and (2,1).
        t->mergeCells(0, 0, 1, 2);
        t->mergeCells(1, 2, 2, 1);
    }
    for (int r = 0; t && r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            QTextTableCell cell = t->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            // Row 0 is top-aligned, row 1 middle and row 2 bottom.
            cf.setVerticalAlignment(r == 1   ? QTextCharFormat::AlignMiddle
                                    : r == 2 ? QTextCharFormat::AlignBottom
                                             : QTextCharFormat::AlignTop);
            if (c == 0) {
                cf.setTopBorder(2);
                cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                cf.setTopBorderBrush(QColor(0, 0, 0));
            }
            if (r == 2 && c == 1)
                cf.setBackground(QColor(240, 200, 200));
            cell.setFormat(cf);
            QTextCursor in = cell.firstCursorPosition();
            in.setBlockFormat(blockFormatFor(table, 0));
            in.insertText(QStringLiteral("r%1c%2").arg(r).arg(c), charFormatFor(table, 0));
            // Cell (1,0) also gets a second paragraph and a nested 1 by 2 table. The nested table
            // copies the outer format except for its two 40-pixel columns.
            if (r == 1 && c == 0) {
                in.insertBlock(blockFormatFor(table, 1), charFormatFor(table, 0));
                in.insertText(QStringLiteral("second paragraph"), charFormatFor(table, 2));
                QTextTableFormat inner = tf;
                inner.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 40),
                                                 QTextLength(QTextLength::FixedLength, 40)});
                QTextTable* nested = in.insertTable(1, 2, inner);
                for (int k = 0; k < 2; ++k) {
                    QTextCursor n = nested->cellAt(0, k).firstCursorPosition();
                    n.setBlockFormat(blockFormatFor(table, 0));
                    n.insertText(QStringLiteral("inner%1").arg(k), charFormatFor(table, 3));
                }
            }
        }
    // After insertTable the builder's cursor sits in the first cell, and the cell text went in
    // through other cursors. End moves the builder's cursor to the block after the table, or into
    // the extra paragraph when there is no table.
    b.cursor().movePosition(QTextCursor::End);
    b.cursor().setBlockFormat(blockFormatFor(table, 0));
    b.run(QStringLiteral("After the table"), 0);

    // A page break, a horizontal line, and pictures of each kind.
    QTextBlockFormat broken = blockFormatFor(table, 0);
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    b.cursor().insertBlock(broken, charFormatFor(table, 0));
    b.run(QStringLiteral("On a new page"), 0);
    QTextBlockFormat rule = blockFormatFor(table, 0);
    // A 100 percent trailing ruler width on an otherwise empty block is what dumpBlock reports as
    // a rule.
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    b.cursor().insertBlock(rule, charFormatFor(table, 0));
    b.paragraph(0);
    b.run(QStringLiteral("Pictures: "), 0);
    // addPicture returns the name the image format refers to. PNG and JPEG are shown at twice
    // their pixel size and BMP at its own, while the WMF fixture is given its size explicitly.
    b.image(addPicture(doc, PictureKind::Png, encoded(sample(8, 6), "PNG"), {}), 16, 12);
    b.image(addPicture(doc, PictureKind::Jpeg, encoded(sample(10, 10), "JPEG"), {}), 20, 20);
    b.image(addPicture(doc, PictureKind::Bmp, encoded(sample(5, 3), "BMP"), {}), 5, 3);
    b.image(addPicture(doc, PictureKind::Wmf, fixture("shape.wmf"), QSize(64, 48)), 64, 48);
    // A trailing empty paragraph in style 2, which the dump shows as a mark.
    b.paragraph(2);

    // Every margin differs from the others, so a swapped side shows in the PAGE line.
    DocumentParameters p;
    p.paperWidth = 12240;
    p.paperHeight = 15840;
    p.marginLeft = 1440;
    p.marginRight = 1800;
    p.marginTop = 720;
    p.marginBottom = 1080;
    setDocumentParameters(doc, p);
    assignStyleNumbers(doc, table);
}

} // namespace hl::test
