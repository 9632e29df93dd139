#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <Qt>
#include <unordered_map>
#include <vector>

namespace hl {

// One side of a paragraph border; width 0 means no border.
struct BorderLine {
    enum Style { Single, Double, Dotted, Dashed, Thick };
    int widthTwips = 0;
    Style style = Single;
    QColor color; // invalid: automatic
    int spaceTwips = 0;
    friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

struct TextStyle {
    enum Vertical { Baseline, Subscript, Superscript };
    enum Underline {
        NoUnderline,
        SingleUnderline,
        DoubleUnderline,
        DottedUnderline,
        DashedUnderline,
        WaveUnderline,
        WordUnderline,
        ThickUnderline
    };

    QString name;
    QString fontName = QStringLiteral("Arial");
    double size = 10; // points; RTF carries half points
    bool bold = false;
    bool italic = false;
    Underline underline = NoUnderline;
    bool strikeOut = false;
    bool overline = false;
    bool allCaps = false;
    bool hidden = false;
    Vertical vertical = Baseline;
    QColor color;     // invalid: the window-text colour
    QColor backColor; // invalid: no background
    int charset = 1;  // the default character set
    bool unicode = true;
    bool jump = false; // hypertext
    bool standard = false;

    // Every formatting attribute; the name and the standard flag do not count.
    bool sameFormat(const TextStyle& other) const;
};

struct TabStop {
    enum Kind { Left, Center, Right, Decimal };
    int positionTwips = 0;
    Kind kind = Left;
    friend bool operator==(const TabStop&, const TabStop&) = default;
};

struct ParaStyle {
    enum LineSpacing { Proportional, AtLeast, Exactly };

    QString name;
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    LineSpacing lineSpacingKind = Proportional;
    int lineSpacing = 100; // percent, or twips for AtLeast and Exactly
    QColor background;     // invalid: none
    BorderLine borderTop, borderLeft, borderBottom, borderRight;
    QList<TabStop> tabs;
    bool rightToLeft = false;
    // Where the paragraph starts against pictures that float beside the text.
    enum Clear { ClearNone, ClearLeft, ClearRight, ClearBoth };
    Clear clear = ClearNone;
    bool standard = false;

    bool sameFormat(const ParaStyle& other) const;
};

// The numbered text and paragraph styles shared by every rich-text editor of the program.
// A style number is an index into this table; the table only grows during a run.
class StyleTable {
public:
    // The six text styles and four paragraph styles every run starts with.
    StyleTable();

    int textStyleCount() const { return static_cast<int>(text_.size()); }
    int paraStyleCount() const { return static_cast<int>(para_.size()); }
    const TextStyle& textStyle(int no) const { return text_.at(static_cast<size_t>(no)); }
    const ParaStyle& paraStyle(int no) const { return para_.at(static_cast<size_t>(no)); }

    int appendTextStyle(const TextStyle& style);
    int appendParaStyle(const ParaStyle& style);

    // The first style from 0 upwards equal to the given one in every formatting attribute,
    // or -1.
    int findTextStyle(const TextStyle& style) const;
    int findParaStyle(const ParaStyle& style) const;

    // An equal entry, or a new non-standard one appended.
    int textStyleFor(const TextStyle& style);
    int paraStyleFor(const ParaStyle& style);

private:
    std::vector<TextStyle> text_;
    std::vector<ParaStyle> para_;
    // The style numbers by a hash of their formatting attributes, each list in ascending
    // order: a look-up costs the same however many styles a run has made.
    std::unordered_map<size_t, std::vector<int>> textIndex_;
    std::unordered_map<size_t, std::vector<int>> paraIndex_;
};

} // namespace hl
