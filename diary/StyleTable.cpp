/*
 * Holds the program's numbered text and paragraph styles, each list with a hash index so that
 * finding an equal style checks only one bucket. sameFormat defines equality over the formatting
 * attributes, and formatHash mirrors it rule for rule, so equal styles always share a bucket.
 * Appending pushes the style and adds its number to its bucket; numbers only grow, so each bucket
 * stays ascending and a look-up answers the lowest equal number. The constructor seeds the
 * standard styles, fixing their numbers by order.
 */
#include "diary/StyleTable.h"

#include <QHash>

namespace hl {

namespace {

// Colours compare by value; "automatic" (invalid) equals only itself.
bool sameColor(const QColor& a, const QColor& b) {
    // Two valid colours match when their 8-bit ARGB values do.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.rgba() == b.rgba();
}

// A zero width means no border, so its other fields are ignored: width 0 Double red equals width 0
// Single automatic.
bool sameBorder(const BorderLine& a, const BorderLine& b) {
    if (a.widthTwips == 0 || b.widthTwips == 0)
        return a.widthTwips == b.widthTwips;
    return a.widthTwips == b.widthTwips && a.style == b.style && sameColor(a.color, b.color) &&
           a.spaceTwips == b.spaceTwips;
}

// Hashes agree wherever sameFormat does: equal formats hash alike.
struct Hasher {
    // Combines values in order by multiply and xor, so the same values in another order hash
    // differently.
    size_t h = 0;
    Hasher& add(size_t v) {
        h = h * 1000003u ^ v;
        return *this;
    }
    // The +1 keeps a valid transparent black, whose rgba is 0, apart from invalid, which hashes as
    // 0.
    Hasher& add(const QColor& c) { return add(c.isValid() ? size_t{c.rgba()} + 1 : 0); }
    Hasher& add(const QString& s) { return add(qHash(s)); }
    // Zero is folded to one value because 0.0 and -0.0 compare equal and must share a bucket.
    Hasher& add(double d) { return add(d == 0 ? size_t{0} : qHash(d)); }
    // Like sameBorder, a zero-width border hashes on its width alone.
    Hasher& add(const BorderLine& b) {
        add(size_t(b.widthTwips));
        return b.widthTwips == 0 ? *this
                                 : add(size_t(b.style)).add(b.color).add(size_t(b.spaceTwips));
    }
};

// Covers exactly the fields sameFormat compares; the name and standard flag stay out, so styles
// differing only in those share a bucket.
size_t formatHash(const TextStyle& s) {
    Hasher h;
    h.add(s.fontName).add(s.size).add(size_t(s.bold)).add(size_t(s.italic));
    h.add(size_t(s.underline)).add(size_t(s.strikeOut)).add(size_t(s.overline));
    h.add(size_t(s.allCaps)).add(size_t(s.hidden)).add(size_t(s.vertical));
    h.add(s.color).add(s.backColor).add(size_t(s.charset)).add(size_t(s.unicode));
    return h.add(size_t(s.jump)).h;
}

// Tab stops are hashed in list order, matching the ordered QList comparison in sameFormat.
size_t formatHash(const ParaStyle& s) {
    Hasher h;
    h.add(size_t(s.alignment)).add(size_t(s.leftIndent)).add(size_t(s.rightIndent));
    h.add(size_t(s.firstIndent)).add(size_t(s.spaceBefore)).add(size_t(s.spaceAfter));
    h.add(size_t(s.lineSpacingKind)).add(size_t(s.lineSpacing)).add(s.background);
    h.add(s.borderTop).add(s.borderLeft).add(s.borderBottom).add(s.borderRight);
    for (const TabStop& t : s.tabs)
        h.add(size_t(t.positionTwips)).add(size_t(t.kind));
    return h.add(size_t(s.rightToLeft)).add(size_t(s.clear)).h;
}

// The bucket holds every number with this hash; sameFormat settles collisions, and ascending order
// makes the first match the lowest number. The index is correct only if every entry went in
// through the append methods.
template <typename Style>
int findIn(const std::unordered_map<size_t, std::vector<int>>& index,
           const std::vector<Style>& styles, const Style& style) {
    const auto bucket = index.find(formatHash(style));
    if (bucket == index.end())
        return -1;
    for (const int no : bucket->second)
        if (styles[static_cast<size_t>(no)].sameFormat(style))
            return no;
    return -1;
}

// Fields not set here keep TextStyle's defaults, such as Arial at 10 points.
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

// The order fixes the numbers: text styles 0 to 5, paragraph styles 0 to 3. Jump 1 and Jump 2
// share one format, so a search for that format answers 4, never 5.
StyleTable::StyleTable() {
    appendTextStyle(
        standardText(QStringLiteral("Normal text"), false, false, false, QColor(), false));
    appendTextStyle(
        standardText(QStringLiteral("Heading"), true, false, false, QColor(0, 0, 255), false));
    appendTextStyle(
        standardText(QStringLiteral("Subheading"), true, false, false, QColor(0, 0, 128), false));
    appendTextStyle(
        standardText(QStringLiteral("Keywords"), false, true, false, QColor(128, 0, 0), false));
    appendTextStyle(
        standardText(QStringLiteral("Jump 1"), false, false, true, QColor(0, 128, 0), true));
    appendTextStyle(
        standardText(QStringLiteral("Jump 2"), false, false, true, QColor(0, 128, 0), true));
    appendParaStyle(standardPara(QStringLiteral("Left"), Qt::AlignLeft));
    appendParaStyle(standardPara(QStringLiteral("Centered"), Qt::AlignHCenter));
    appendParaStyle(standardPara(QStringLiteral("Right"), Qt::AlignRight));
    appendParaStyle(standardPara(QStringLiteral("Justify"), Qt::AlignJustify));
}

// No test for duplicates; the new number is the largest yet, which keeps its bucket ascending.
int StyleTable::appendTextStyle(const TextStyle& style) {
    text_.push_back(style);
    const int no = textStyleCount() - 1;
    textIndex_[formatHash(style)].push_back(no);
    return no;
}

int StyleTable::appendParaStyle(const ParaStyle& style) {
    para_.push_back(style);
    const int no = paraStyleCount() - 1;
    paraIndex_[formatHash(style)].push_back(no);
    return no;
}

int StyleTable::findTextStyle(const TextStyle& style) const {
    return findIn(textIndex_, text_, style);
}

int StyleTable::findParaStyle(const ParaStyle& style) const {
    return findIn(paraIndex_, para_, style);
}

// Clearing standard means a style made at run time is never taken for a seeded one.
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
