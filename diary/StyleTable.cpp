#include "diary/StyleTable.h"

namespace hl {

namespace {

// Colours compare by value; "automatic" (invalid) equals only itself.
bool sameColor(const QColor& a, const QColor& b) {
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.rgba() == b.rgba();
}

bool sameBorder(const BorderLine& a, const BorderLine& b) {
    if (a.widthTwips == 0 || b.widthTwips == 0)
        return a.widthTwips == b.widthTwips;
    return a.widthTwips == b.widthTwips && a.style == b.style && sameColor(a.color, b.color) &&
           a.spaceTwips == b.spaceTwips;
}

TextStyle standardText(QString name, bool bold, bool italic, bool underline, QColor color,
                       bool jump) {
    TextStyle s;
    s.name = std::move(name);
    s.bold = bold;
    s.italic = italic;
    s.underline = underline ? TextStyle::SingleUnderline : TextStyle::NoUnderline;
    s.color = color;
    s.jump = jump;
    s.standard = true;
    return s;
}

ParaStyle standardPara(QString name, Qt::Alignment alignment) {
    ParaStyle s;
    s.name = std::move(name);
    s.alignment = alignment;
    s.standard = true;
    return s;
}

} // namespace

bool TextStyle::sameFormat(const TextStyle& o) const {
    return fontName == o.fontName && size == o.size && bold == o.bold && italic == o.italic &&
           underline == o.underline && strikeOut == o.strikeOut && overline == o.overline &&
           allCaps == o.allCaps && hidden == o.hidden && vertical == o.vertical &&
           sameColor(color, o.color) && sameColor(backColor, o.backColor) && charset == o.charset &&
           unicode == o.unicode && jump == o.jump;
}

bool ParaStyle::sameFormat(const ParaStyle& o) const {
    return alignment == o.alignment && leftIndent == o.leftIndent && rightIndent == o.rightIndent &&
           firstIndent == o.firstIndent && spaceBefore == o.spaceBefore &&
           spaceAfter == o.spaceAfter && lineSpacingKind == o.lineSpacingKind &&
           lineSpacing == o.lineSpacing && sameColor(background, o.background) &&
           sameBorder(borderTop, o.borderTop) && sameBorder(borderLeft, o.borderLeft) &&
           sameBorder(borderBottom, o.borderBottom) && sameBorder(borderRight, o.borderRight) &&
           tabs == o.tabs && rightToLeft == o.rightToLeft && clear == o.clear;
}

StyleTable::StyleTable() {
    text_.push_back(
        standardText(QStringLiteral("Normal text"), false, false, false, QColor(), false));
    text_.push_back(
        standardText(QStringLiteral("Heading"), true, false, false, QColor(0, 0, 255), false));
    text_.push_back(
        standardText(QStringLiteral("Subheading"), true, false, false, QColor(0, 0, 128), false));
    text_.push_back(
        standardText(QStringLiteral("Keywords"), false, true, false, QColor(128, 0, 0), false));
    text_.push_back(
        standardText(QStringLiteral("Jump 1"), false, false, true, QColor(0, 128, 0), true));
    text_.push_back(
        standardText(QStringLiteral("Jump 2"), false, false, true, QColor(0, 128, 0), true));
    para_.push_back(standardPara(QStringLiteral("Left"), Qt::AlignLeft));
    para_.push_back(standardPara(QStringLiteral("Centered"), Qt::AlignHCenter));
    para_.push_back(standardPara(QStringLiteral("Right"), Qt::AlignRight));
    para_.push_back(standardPara(QStringLiteral("Justify"), Qt::AlignJustify));
}

int StyleTable::appendTextStyle(const TextStyle& style) {
    text_.push_back(style);
    return textStyleCount() - 1;
}

int StyleTable::appendParaStyle(const ParaStyle& style) {
    para_.push_back(style);
    return paraStyleCount() - 1;
}

int StyleTable::findTextStyle(const TextStyle& style) const {
    for (size_t i = 0; i < text_.size(); ++i)
        if (text_[i].sameFormat(style))
            return static_cast<int>(i);
    return -1;
}

int StyleTable::findParaStyle(const ParaStyle& style) const {
    for (size_t i = 0; i < para_.size(); ++i)
        if (para_[i].sameFormat(style))
            return static_cast<int>(i);
    return -1;
}

int StyleTable::textStyleFor(const TextStyle& style) {
    if (const int no = findTextStyle(style); no >= 0)
        return no;
    TextStyle added = style;
    added.standard = false;
    return appendTextStyle(added);
}

int StyleTable::paraStyleFor(const ParaStyle& style) {
    if (const int no = findParaStyle(style); no >= 0)
        return no;
    ParaStyle added = style;
    added.standard = false;
    return appendParaStyle(added);
}

} // namespace hl
