/*
 * Converts between the StyleTable records (TextStyle, ParaStyle) and Qt's character and block
 * formats, with lengths turned from twips to pixels and back. What Qt has no slot for, such as
 * hidden text, the exact underline kind, the charset, borders and clear, is kept in the
 * DocumentProperty values of the formats. Each apply function is paired with a reader meant to
 * give the same record back. assignStyleNumbers reads every block and run and tags it with the
 * StyleTable number of an equal style. charFormatFor and blockFormatFor build formats already
 * tagged. Paper size and margins are kept as properties of the root frame's format.
 */
#include "diary/DocumentStyles.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace hl {

namespace {

// Four slots per side over four sides make sixteen properties, the span from BorderProperty to
// BorderPropertyEnd.
constexpr int kBorderFields = 4; // width, style, colour, space

// Sides are numbered top 0, left 1, bottom 2, right 3; for example side 2 with field 3 (space) is
// BorderProperty + 11.
int borderProperty(int side, int field) {
    return BorderProperty + side * kBorderFields + field;
}

void setBorder(QTextBlockFormat& f, int side, const BorderLine& b) {
    // A zero width means no border: all four slots are cleared, so borderOf reads width 0 and
    // returns a default BorderLine.
    if (b.widthTwips == 0) {
        for (int k = 0; k < kBorderFields; ++k)
            f.clearProperty(borderProperty(side, k));
        return;
    }
    f.setProperty(borderProperty(side, 0), b.widthTwips);
    f.setProperty(borderProperty(side, 1), static_cast<int>(b.style));
    // An invalid colour is stored as an absent slot, and borderOf then leaves the default colour.
    if (b.color.isValid())
        f.setProperty(borderProperty(side, 2), b.color);
    else
        f.clearProperty(borderProperty(side, 2));
    f.setProperty(borderProperty(side, 3), b.spaceTwips);
}

BorderLine borderOf(const QTextBlockFormat& f, int side) {
    BorderLine b;
    b.widthTwips = f.intProperty(borderProperty(side, 0));
    // With no width the other slots are not read, so stale values cannot come back.
    if (b.widthTwips == 0)
        return b;
    b.style = static_cast<BorderLine::Style>(f.intProperty(borderProperty(side, 1)));
    if (f.hasProperty(borderProperty(side, 2)))
        b.color = f.colorProperty(borderProperty(side, 2));
    b.spaceTwips = f.intProperty(borderProperty(side, 3));
    return b;
}

QTextCharFormat::UnderlineStyle qtUnderline(TextStyle::Underline u) {
    switch (u) {
    case TextStyle::NoUnderline:
        return QTextCharFormat::NoUnderline;
    case TextStyle::DottedUnderline:
        return QTextCharFormat::DotLine;
    case TextStyle::DashedUnderline:
        return QTextCharFormat::DashUnderline;
    case TextStyle::WaveUnderline:
        return QTextCharFormat::WaveUnderline;
    // Single and any other kind are drawn as a single line; the exact kind is kept separately in
    // UnderlineKindProperty.
    default:
        return QTextCharFormat::SingleUnderline;
    }
}

} // namespace

int pxToTwips(double px) {
    // 1440 twips per inch over 96 pixels per inch gives 15 twips per pixel, rounded to the
    // nearest; for example 2.5 px gives 37.5, which rounds to 38.
    return static_cast<int>(std::lround(px * 15.0));
}

void applyTextStyle(QTextCharFormat& f, const TextStyle& s) {
    // Only one family is set, and textStyleOf reads back only the first.
    f.setFontFamilies(QStringList{s.fontName});
    f.setFontPointSize(s.size);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setUnderlineStyle(qtUnderline(s.underline));
    // Qt's underline style draws the line, while the property keeps the precise kind for
    // textStyleOf; with no underline it is removed.
    if (s.underline == TextStyle::NoUnderline)
        f.clearProperty(UnderlineKindProperty);
    else
        f.setProperty(UnderlineKindProperty, static_cast<int>(s.underline));
    f.setFontStrikeOut(s.strikeOut);
    f.setFontOverline(s.overline);
    f.setFontCapitalization(s.allCaps ? QFont::AllUppercase : QFont::MixedCase);
    // Clearing instead of storing false keeps the property absent, and boolProperty reads an
    // absent property as false.
    if (s.hidden)
        f.setProperty(HiddenProperty, true);
    else
        f.clearProperty(HiddenProperty);
    f.setVerticalAlignment(s.vertical == TextStyle::Subscript ? QTextCharFormat::AlignSubScript
                           : s.vertical == TextStyle::Superscript
                               ? QTextCharFormat::AlignSuperScript
                               : QTextCharFormat::AlignNormal);
    if (s.color.isValid())
        f.setForeground(s.color);
    else
        f.clearForeground();
    if (s.backColor.isValid())
        f.setBackground(s.backColor);
    else
        f.clearBackground();
    // Charset 1 is stored as absence, and textStyleOf turns an absent property back into 1.
    if (s.charset == 1)
        f.clearProperty(CharsetProperty);
    else
        f.setProperty(CharsetProperty, s.charset);
    // The hypertext flag belongs to runs that carry a link; the link itself stays on the run.
    if (!s.jump)
        f.setAnchor(false);
}

TextStyle textStyleOf(const QTextCharFormat& f) {
    TextStyle s;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        s.fontName = families.first();
    // Without an explicit point size the TextStyle default size is kept.
    if (f.hasProperty(QTextFormat::FontPointSize))
        s.size = f.fontPointSize();
    // Any weight from DemiBold up counts as bold, while applyTextStyle writes only Bold or Normal.
    s.bold = f.fontWeight() >= QFont::DemiBold;
    s.italic = f.fontItalic();
    // The stored kind is preferred; the Qt style is mapped only for formats that lack it, such as
    // text pasted from elsewhere.
    if (f.hasProperty(UnderlineKindProperty))
        s.underline = static_cast<TextStyle::Underline>(f.intProperty(UnderlineKindProperty));
    else if (f.underlineStyle() != QTextCharFormat::NoUnderline)
        s.underline =
            f.underlineStyle() == QTextCharFormat::DotLine         ? TextStyle::DottedUnderline
            : f.underlineStyle() == QTextCharFormat::DashUnderline ? TextStyle::DashedUnderline
            : f.underlineStyle() == QTextCharFormat::WaveUnderline ? TextStyle::WaveUnderline
                                                                   : TextStyle::SingleUnderline;
    s.strikeOut = f.fontStrikeOut();
    s.overline = f.fontOverline();
    s.allCaps = f.fontCapitalization() == QFont::AllUppercase;
    s.hidden = f.boolProperty(HiddenProperty);
    s.vertical = f.verticalAlignment() == QTextCharFormat::AlignSubScript ? TextStyle::Subscript
                 : f.verticalAlignment() == QTextCharFormat::AlignSuperScript
                     ? TextStyle::Superscript
                     : TextStyle::Baseline;
    // A brush with no style is treated as no colour, leaving the TextStyle default.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        s.color = f.foreground().color();
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        s.backColor = f.background().color();
    s.charset = f.hasProperty(CharsetProperty) ? f.intProperty(CharsetProperty) : 1;
    s.jump = f.isAnchor();
    return s;
}

void applyParaStyle(QTextBlockFormat& f, const ParaStyle& s) {
    f.setAlignment(s.alignment);
    f.setLeftMargin(twipsToPx(s.leftIndent));
    f.setRightMargin(twipsToPx(s.rightIndent));
    f.setTextIndent(twipsToPx(s.firstIndent));
    f.setTopMargin(twipsToPx(s.spaceBefore));
    f.setBottomMargin(twipsToPx(s.spaceAfter));
    // Proportional spacing is passed through unconverted, as Qt's percentage; the other two kinds
    // are twips turned into pixels. Any other kind leaves the line height untouched.
    switch (s.lineSpacingKind) {
    case ParaStyle::Proportional:
        f.setLineHeight(s.lineSpacing, QTextBlockFormat::ProportionalHeight);
        break;
    case ParaStyle::AtLeast:
        f.setLineHeight(twipsToPx(s.lineSpacing), QTextBlockFormat::MinimumHeight);
        break;
    case ParaStyle::Exactly:
        f.setLineHeight(twipsToPx(s.lineSpacing), QTextBlockFormat::FixedHeight);
        break;
    }
    if (s.background.isValid())
        f.setBackground(s.background);
    else
        f.clearBackground();
    // The side numbers follow the top, left, bottom, right order of the border properties.
    setBorder(f, 0, s.borderTop);
    setBorder(f, 1, s.borderLeft);
    setBorder(f, 2, s.borderBottom);
    setBorder(f, 3, s.borderRight);
    QList<QTextOption::Tab> tabs;
    for (const TabStop& t : s.tabs) {
        // A decimal stop becomes Qt's delimiter tab aligned on '.'; any kind not named falls back
        // to a left tab.
        const auto kind = t.kind == TabStop::Center    ? QTextOption::CenterTab
                          : t.kind == TabStop::Right   ? QTextOption::RightTab
                          : t.kind == TabStop::Decimal ? QTextOption::DelimiterTab
                                                       : QTextOption::LeftTab;
        tabs.append(QTextOption::Tab(twipsToPx(t.positionTwips), kind,
                                     t.kind == TabStop::Decimal ? QChar('.') : QChar()));
    }
    // No stops clears the property instead of storing an empty list.
    if (tabs.isEmpty())
        f.clearProperty(QTextFormat::TabPositions);
    else
        f.setTabPositions(tabs);
    f.setLayoutDirection(s.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    if (s.clear == ParaStyle::ClearNone)
        f.clearProperty(ClearProperty);
    else
        f.setProperty(ClearProperty, int(s.clear));
}

ParaStyle paraStyleOf(const QTextBlockFormat& f) {
    ParaStyle s;
    // Only the horizontal bits are read; when several are set, justify wins, then centre, then
    // right, and otherwise left.
    const Qt::Alignment h = f.alignment() & Qt::AlignHorizontal_Mask;
    s.alignment = h & Qt::AlignJustify   ? Qt::AlignJustify
                  : h & Qt::AlignHCenter ? Qt::AlignHCenter
                  : h & Qt::AlignRight   ? Qt::AlignRight
                                         : Qt::AlignLeft;
    s.leftIndent = pxToTwips(f.leftMargin());
    s.rightIndent = pxToTwips(f.rightMargin());
    s.firstIndent = pxToTwips(f.textIndent());
    s.spaceBefore = pxToTwips(f.topMargin());
    s.spaceAfter = pxToTwips(f.bottomMargin());
    // Any other height type keeps the ParaStyle default spacing.
    switch (f.lineHeightType()) {
    case QTextBlockFormat::MinimumHeight:
        s.lineSpacingKind = ParaStyle::AtLeast;
        s.lineSpacing = pxToTwips(f.lineHeight());
        break;
    case QTextBlockFormat::FixedHeight:
        s.lineSpacingKind = ParaStyle::Exactly;
        s.lineSpacing = pxToTwips(f.lineHeight());
        break;
    case QTextBlockFormat::ProportionalHeight:
        // Proportional heights are percentages, so they are rounded but not converted to twips.
        s.lineSpacing = static_cast<int>(std::lround(f.lineHeight()));
        break;
    default:
        break;
    }
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        s.background = f.background().color();
    s.borderTop = borderOf(f, 0);
    s.borderLeft = borderOf(f, 1);
    s.borderBottom = borderOf(f, 2);
    s.borderRight = borderOf(f, 3);
    for (const QTextOption::Tab& t : f.tabPositions()) {
        TabStop stop;
        stop.positionTwips = pxToTwips(t.position);
        stop.kind = t.type == QTextOption::CenterTab      ? TabStop::Center
                    : t.type == QTextOption::RightTab     ? TabStop::Right
                    : t.type == QTextOption::DelimiterTab ? TabStop::Decimal
                                                          : TabStop::Left;
        s.tabs.append(stop);
    }
    s.rightToLeft = f.layoutDirection() == Qt::RightToLeft;
    // An absent property reads as 0, and any stored value is forced into 0..3 before the cast.
    s.clear = static_cast<ParaStyle::Clear>(std::clamp(f.intProperty(ClearProperty), 0, 3));
    return s;
}

QTextCharFormat charFormatFor(const StyleTable& table, int no) {
    QTextCharFormat f;
    applyTextStyle(f, table.textStyle(no));
    // The number is added after the style is applied, so textStyleNo on the result gives no.
    f.setProperty(TextStyleNoProperty, no);
    return f;
}

QTextBlockFormat blockFormatFor(const StyleTable& table, int no) {
    QTextBlockFormat f;
    applyParaStyle(f, table.paraStyle(no));
    f.setProperty(ParaStyleNoProperty, no);
    return f;
}

int textStyleNo(const QTextFormat& f) {
    // -1 marks a run or block that was never given a number.
    return f.hasProperty(TextStyleNoProperty) ? f.intProperty(TextStyleNoProperty) : -1;
}

int paraStyleNo(const QTextFormat& f) {
    return f.hasProperty(ParaStyleNoProperty) ? f.intProperty(ParaStyleNoProperty) : -1;
}

// textStyleFor and paraStyleFor may append entries to the table when no equal style exists, so the
// table can grow during the walk.
void assignStyleNumbers(QTextDocument& document, StyleTable& table) {
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat bf = block.blockFormat();
        const int pno = table.paraStyleFor(paraStyleOf(bf));
        // The block format is written only when its number differs, so a document that is already
        // numbered is left unchanged.
        if (paraStyleNo(bf) != pno) {
            bf.setProperty(ParaStyleNoProperty, pno);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(bf);
        }
        // A block's length counts its paragraph mark, so a length of 1 or less means the block
        // holds no text and only the mark's character format can carry a style.
        if (block.length() <= 1) {
            // An empty paragraph keeps its formatting on the paragraph mark.
            QTextCharFormat mark = block.charFormat();
            const int mno = table.textStyleFor(textStyleOf(mark));
            if (textStyleNo(mark) != mno) {
                mark.setProperty(TextStyleNoProperty, mno);
                cursor.setPosition(block.position());
                cursor.setBlockCharFormat(mark);
            }
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat cf = fragment.charFormat();
            const int tno = table.textStyleFor(textStyleOf(cf));
            // Runs already carrying the right number are skipped; the others get a selection
            // spanning exactly the fragment.
            if (textStyleNo(cf) == tno)
                continue;
            cf.setProperty(TextStyleNoProperty, tno);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(cf);
        }
    }
}

DocumentParameters documentParameters(const QTextDocument& document) {
    const QTextFrameFormat f = document.rootFrame()->frameFormat();
    DocumentParameters p;
    // Absent properties leave the A4 defaults of DocumentParameters in place.
    auto read = [&f](int property, int& value) {
        if (f.hasProperty(property))
            value = f.intProperty(property);
    };
    read(PaperWidthProperty, p.paperWidth);
    read(PaperHeightProperty, p.paperHeight);
    read(MarginLeftProperty, p.marginLeft);
    read(MarginRightProperty, p.marginRight);
    read(MarginTopProperty, p.marginTop);
    read(MarginBottomProperty, p.marginBottom);
    return p;
}

void setDocumentParameters(QTextDocument& document, const DocumentParameters& p) {
    // The frame format is a copy, so all six values are written into it and then set back on the
    // root frame; the defaults are stored too.
    QTextFrameFormat f = document.rootFrame()->frameFormat();
    f.setProperty(PaperWidthProperty, p.paperWidth);
    f.setProperty(PaperHeightProperty, p.paperHeight);
    f.setProperty(MarginLeftProperty, p.marginLeft);
    f.setProperty(MarginRightProperty, p.marginRight);
    f.setProperty(MarginTopProperty, p.marginTop);
    f.setProperty(MarginBottomProperty, p.marginBottom);
    document.rootFrame()->setFrameFormat(f);
}

} // namespace hl
