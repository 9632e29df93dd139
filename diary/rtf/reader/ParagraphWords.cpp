// Paragraph formatting: alignment, indents, spacing, borders, tab stops and the paragraph's end.
#include "diary/rtf/reader/Reader.h"

namespace hl::rtf::detail {

namespace {

// What a border word sets on the border last begun.
enum BorderShape {
    ShapeSingle,
    ShapeThick,
    ShapeDouble,
    ShapeDotted,
    ShapeDashed,
    ShapeNone,
    ShapeWidth,
    ShapeColor,
    ShapeSpace
};

} // namespace

// Maps a border target to the border line it shapes and, through colorIndex, to that side's
// colour-table index. Both arrays follow top, left, bottom, right order. Cell sides go to the
// pending cell definition at the paragraph's depth (at least 1), which \cellx later copies into
// the row. None and ParaBox give nullptr and leave *colorIndex untouched.
BorderLine* Reader::borderFor(BorderTarget target, int* colorIndex[]) {
    GroupState& s = state();
    const int depth = std::max(1, s.para.nesting);
    CellDef& cell = rowDefs_[depth].pending;
    switch (target) {
    case BorderTarget::ParaTop:
        *colorIndex = &s.para.borderColor[0];
        return &s.para.style.borderTop;
    case BorderTarget::ParaLeft:
        *colorIndex = &s.para.borderColor[1];
        return &s.para.style.borderLeft;
    case BorderTarget::ParaBottom:
        *colorIndex = &s.para.borderColor[2];
        return &s.para.style.borderBottom;
    case BorderTarget::ParaRight:
        *colorIndex = &s.para.borderColor[3];
        return &s.para.style.borderRight;
    case BorderTarget::CellTop:
        *colorIndex = &cell.borderColor[0];
        return &cell.borders[0];
    case BorderTarget::CellLeft:
        *colorIndex = &cell.borderColor[1];
        return &cell.borders[1];
    case BorderTarget::CellBottom:
        *colorIndex = &cell.borderColor[2];
        return &cell.borders[2];
    case BorderTarget::CellRight:
        *colorIndex = &cell.borderColor[3];
        return &cell.borders[3];
    default:
        return nullptr;
    }
}

// Ends the paragraph under way and hands it to its container. The depth is \itap's nesting if set,
// else 1 for \intbl, else 0 (the document); a nonzero cellDepth from endCell overrides both, and
// the result is capped at kMaxTableDepth.
void Reader::endParagraph(int cellDepth) {
    flushBytes();
    const ParaState& p = state().para;
    int depth = p.nesting > 0 ? p.nesting : (p.inTable ? 1 : 0);
    if (cellDepth > 0)
        depth = cellDepth;
    depth = std::min(depth, kMaxTableDepth);
    // Tables nested deeper than this paragraph are finished first. Missing levels are then opened,
    // each with one empty cell, so emitBlockSink always finds a table for depths 1 to depth.
    closeTablesDeeperThan(depth);
    while (static_cast<int>(tables_.size()) < depth) {
        tables_.emplace_back();
        tables_.back().current.cells.emplace_back();
    }

    // Only the bottom border may have width. For example, an empty \par with \brdrb\brdrs becomes
    // a rule; adding \brdrt to it keeps an ordinary bordered paragraph.
    if (para_.spans.empty() && p.style.borderBottom.widthTwips > 0 &&
        p.style.borderTop.widthTwips == 0 && p.style.borderLeft.widthTwips == 0 &&
        p.style.borderRight.widthTwips == 0) {
        // An empty paragraph with only a bottom border is how a horizontal line travels.
        ParaState line = p;
        // The copy drops the bottom border, so the rule is drawn as the ruler property alone and
        // not also as a border.
        line.style.borderBottom = BorderLine{};
        para_.format = blockFormatOf(line);
        para_.format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                                 QTextLength(QTextLength::PercentageLength, 100));
    } else {
        para_.format = blockFormatOf(p);
    }
    // The pending page break is cleared once this paragraph's format is built.
    nextPageBreak_ = false;
    // The paragraph mark takes the character formatting in force when the paragraph ends.
    para_.mark = state().chr;
    // Numbering is applied only when the paragraph names a \ls list or carries old-style \pn
    // numbering.
    if (p.list != 0 || p.oldList >= 0)
        applyList(p);
    Block block;
    block.paragraph = std::move(para_);
    // para_ is moved out and then reset, so the next paragraph starts with no spans, format or
    // list.
    para_ = Paragraph{};
    emitBlockSink(std::move(block), depth);
}

// A border starts as a thin single line; the words after it shape it.
void Reader::beginBorder(BorderTarget target) {
    // The target is kept in the group state, so the shape words that follow in the same group act
    // on this border.
    state().border = target;
    int* colorIndex = nullptr;
    // For ParaBox no line comes back and nothing is reset; \brdrbox resets its four sides itself.
    if (BorderLine* b = borderFor(target, &colorIndex)) {
        *b = BorderLine{};
        b->widthTwips = 15;
    }
}

std::vector<WordRow> Reader::paragraphWords() {
    // Captureless lambdas, so each converts to a WordHandler pointer. The int is the row's arg:
    // here an alignment, below a border target, shape or tab kind.
    static constexpr auto align = [](Reader& r, const Token&, int alignment) {
        r.para().style.alignment = static_cast<Qt::Alignment>(alignment);
    };
    static constexpr auto leftIndent = [](Reader& r, const Token& t, int) {
        // \li and \lin share this handler, as \ri and \rin share the next; out-of-range values are
        // clamped, not rejected.
        r.para().style.leftIndent = clamp(t.param, -31680, 31680);
    };
    static constexpr auto rightIndent = [](Reader& r, const Token& t, int) {
        r.para().style.rightIndent = clamp(t.param, -31680, 31680);
    };
    static constexpr auto border = [](Reader& r, const Token&, int target) {
        r.beginBorder(static_cast<BorderTarget>(target));
    };
    static constexpr auto shape = [](Reader& r, const Token& t, int what) {
        // Shape words act on the border last begun in this group. After \brdrbox they fan out to
        // all four paragraph sides, so \brdrbox\brdrdb makes every side double.
        const BorderTarget current = r.state().border;
        std::vector<BorderTarget> targets{current};
        if (current == BorderTarget::ParaBox)
            targets = {BorderTarget::ParaTop, BorderTarget::ParaLeft, BorderTarget::ParaBottom,
                       BorderTarget::ParaRight};
        for (const BorderTarget target : targets) {
            int* colorIndex = nullptr;
            BorderLine* b = r.borderFor(target, &colorIndex);
            // With no border begun (None), shape words do nothing.
            if (!b)
                continue;
            switch (what) {
            case ShapeSingle:
                b->style = BorderLine::Single;
                break;
            case ShapeThick:
                b->style = BorderLine::Thick;
                break;
            case ShapeDouble:
                b->style = BorderLine::Double;
                break;
            case ShapeDotted:
                b->style = BorderLine::Dotted;
                break;
            case ShapeDashed:
                b->style = BorderLine::Dashed;
                break;
            case ShapeNone:
                b->widthTwips = 0;
                break;
            case ShapeWidth:
                // A width never turns a border back on: \brdrnone\brdrw20 stays off. On a begun
                // border \brdrw20 gives 20, and \brdrw300 is capped to 255.
                if (b->widthTwips != 0)
                    b->widthTwips = clamp(t.param, 1, 255);
                break;
            case ShapeColor:
                *colorIndex = clamp(t.param, 0, 65535);
                break;
            case ShapeSpace:
                b->spaceTwips = clamp(t.param, 0, 31680);
                break;
            }
        }
    };
    static constexpr auto tabKind = [](Reader& r, const Token&, int kind) {
        // The kind waits on the paragraph state for the next \tx.
        r.para().tabKind = static_cast<TabStop::Kind>(kind);
    };
    static constexpr auto endPar = [](Reader& r, const Token&, int) {
        // Outside body text, and inside a picture, \par and \sect are ignored.
        if (r.inText())
            r.endParagraph(0);
    };
    return {
        {"pard", Scope::Body, [](Reader& r, const Token&, int) { r.para() = ParaState{}; }},
        {"ql", Scope::Body, align, Qt::AlignLeft},
        {"qc", Scope::Body, align, Qt::AlignHCenter},
        {"qr", Scope::Body, align, Qt::AlignRight},
        {"qj", Scope::Body, align, Qt::AlignJustify},
        {"li", Scope::Body, leftIndent},
        {"lin", Scope::Body, leftIndent},
        {"ri", Scope::Body, rightIndent},
        {"rin", Scope::Body, rightIndent},
        {"fi", Scope::Body,
         [](Reader& r, const Token& t, int) {
             r.para().style.firstIndent = clamp(t.param, -31680, 31680);
         }},
        {"sb", Scope::Body,
         [](Reader& r, const Token& t, int) {
             r.para().style.spaceBefore = clamp(t.param, 0, 31680);
         }},
        {"sa", Scope::Body,
         [](Reader& r, const Token& t, int) {
             r.para().style.spaceAfter = clamp(t.param, 0, 31680);
         }},
        {"sl", Scope::Body,
         [](Reader& r, const Token& t, int) { r.para().spacing = clamp(t.param, -31680, 31680); }},
        {"slmult", Scope::Body,
         [](Reader& r, const Token& t, int) { r.para().spacingMultiple = isOn(t); }},
        {"cbpat", Scope::Body,
         [](Reader& r, const Token& t, int) { r.para().shading = clamp(t.param, 0, 65535); }},
        {"brdrt", Scope::Body, border, static_cast<int>(BorderTarget::ParaTop)},
        {"brdrl", Scope::Body, border, static_cast<int>(BorderTarget::ParaLeft)},
        {"brdrb", Scope::Body, border, static_cast<int>(BorderTarget::ParaBottom)},
        {"brdrr", Scope::Body, border, static_cast<int>(BorderTarget::ParaRight)},
        {"brdrbox", Scope::Body,
         [](Reader& r, const Token&, int) {
             r.state().border = BorderTarget::ParaBox;
             ParaStyle& style = r.para().style;
             for (BorderLine* b :
                  {&style.borderTop, &style.borderLeft, &style.borderBottom, &style.borderRight}) {
                 *b = BorderLine{};
                 b->widthTwips = 15;
             }
         }},
        // The shape of the border last begun, a paragraph's or a cell's.
        {"brdrs", Scope::Body, shape, ShapeSingle},
        {"brdrth", Scope::Body, shape, ShapeThick},
        {"brdrdb", Scope::Body, shape, ShapeDouble},
        {"brdrdot", Scope::Body, shape, ShapeDotted},
        {"brdrdash", Scope::Body, shape, ShapeDashed},
        {"brdrnone", Scope::Body, shape, ShapeNone},
        {"brdrw", Scope::Body, shape, ShapeWidth},
        {"brdrcf", Scope::Body, shape, ShapeColor},
        {"brsp", Scope::Body, shape, ShapeSpace},
        {"tqc", Scope::Body, tabKind, TabStop::Center},
        {"tqr", Scope::Body, tabKind, TabStop::Right},
        {"tqdec", Scope::Body, tabKind, TabStop::Decimal},
        {"tx", Scope::Body,
         [](Reader& r, const Token& t, int) {
             ParaState& p = r.para();
             // At most 64 stops are kept; a further \tx still resets the kind. For example,
             // \tqc\tx720\tx1440 gives a centre stop at 720, then a left one at 1440.
             if (p.style.tabs.size() < 64)
                 p.style.tabs.append(TabStop{clamp(t.param, 0, 31680 * 4), p.tabKind});
             p.tabKind = TabStop::Left;
         }},
        {"pagebb", Scope::Body,
         [](Reader& r, const Token& t, int) { r.para().pageBreakBefore = isOn(t); }},
        {"rtlpar", Scope::Body,
         [](Reader& r, const Token&, int) { r.para().style.rightToLeft = true; }},
        {"ltrpar", Scope::Body,
         [](Reader& r, const Token&, int) { r.para().style.rightToLeft = false; }},
        // Our own word for clearing floating pictures: other readers skip it.
        {"hlclear", Scope::Body,
         [](Reader& r, const Token& t, int) {
             // The parameter is clamped into the enum's four values before the cast.
             r.para().style.clear = static_cast<ParaStyle::Clear>(clamp(t.param, 0, 3));
         }},
        {"par", Scope::Body, endPar},
        {"sect", Scope::Body, endPar},
        {"page", Scope::Body,
         [](Reader& r, const Token&, int) {
             if (!r.inText())
                 return;
             // Pending bytes are decoded first, so text just before \page counts as the
             // paragraph's spans.
             r.flushBytes();
             // An empty paragraph under way is not emitted; the break only becomes pending.
             if (!r.para_.spans.empty())
                 r.endParagraph(0);
             r.nextPageBreak_ = true;
         }},
    };
}

} // namespace hl::rtf::detail
