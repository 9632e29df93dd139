// Tables: row and cell definitions, the ends of cells and rows, and nested tables.
#include "diary/rtf/reader/Reader.h"

namespace hl::rtf::detail {

void Reader::emitTopLevel(Block&& block) {
    if (block.table)
        emitter_->table(*block.table, cellBudget_);
    else
        emitter_->paragraph(block.paragraph);
}

// Gives a finished block to its container: the open table one level up, or the document.
void Reader::emitBlockSink(Block&& block, int depth) {
    if (depth <= 0 || depth > static_cast<int>(tables_.size())) {
        emitTopLevel(std::move(block));
        return;
    }
    Table& t = tables_[static_cast<size_t>(depth - 1)];
    if (t.current.cells.empty())
        t.current.cells.emplace_back();
    t.current.cells.back().blocks.push_back(std::move(block));
}

void Reader::closeTablesDeeperThan(int depth) {
    while (static_cast<int>(tables_.size()) > depth) {
        const int d = static_cast<int>(tables_.size());
        Table& t = tables_.back();
        // A row whose \row never came still shows its cells.
        if (std::any_of(t.current.cells.begin(), t.current.cells.end(),
                        [](const Cell& c) { return !c.blocks.empty(); }))
            keepRow(t, d);
        Block block;
        block.table = std::make_unique<Table>(std::move(t));
        tables_.pop_back();
        if (!block.table->rows.empty())
            emitBlockSink(std::move(block), d - 1);
    }
}

void Reader::endCell(int depth) {
    endParagraph(depth);
    Table& t = tables_[static_cast<size_t>(depth - 1)];
    // The cell's blocks are in place; the next content starts a new cell.
    if (static_cast<int>(t.current.cells.size()) < kMaxCellsPerRow)
        t.current.cells.emplace_back();
    else
        t.current.cells.back().blocks.clear();
}

void Reader::finishRow(int depth) {
    flushBytes();
    depth = std::min(depth, kMaxTableDepth);
    if (static_cast<int>(tables_.size()) < depth) {
        // A \row with no cell before it.
        closeTablesDeeperThan(depth);
        while (static_cast<int>(tables_.size()) < depth) {
            tables_.emplace_back();
            tables_.back().current.cells.emplace_back();
        }
    }
    closeTablesDeeperThan(depth);
    Table& t = tables_[static_cast<size_t>(depth - 1)];
    // The cell opened after the last \cell is empty.
    if (!t.current.cells.empty() && t.current.cells.back().blocks.empty())
        t.current.cells.pop_back();
    if (!para_.spans.empty()) {
        // Text after the last \cell belongs to no cell; keep it in the last one.
        Block block;
        block.paragraph = std::move(para_);
        para_ = Paragraph{};
        if (t.current.cells.empty())
            t.current.cells.emplace_back();
        t.current.cells.back().blocks.push_back(std::move(block));
    }
    keepRow(t, depth);
    t.current.cells.emplace_back();
}

// Puts the row under way into its table with the row definition at its depth. A row past the
// document's cell budget would not be shown: it is not kept either, so that bare \row words
// repeating a wide definition cost neither memory nor time.
void Reader::keepRow(Table& t, int depth) {
    const RowDef& def = rowDefs_[depth];
    const auto cells = static_cast<qint64>(std::max(t.current.cells.size(), def.cells.size()));
    if (cells > 0 && cells <= cellsToKeep_) {
        cellsToKeep_ -= cells;
        t.current.def = def;
        t.current.def.pending = CellDef{};
        t.rows.push_back(std::move(t.current));
    }
    t.current = Row{};
}

// The definition of the row under way at the paragraph's nesting depth.
RowDef& Reader::rowDef() {
    const ParaState& p = para();
    return rowDefs_[std::max(1, std::min(p.nesting > 0 ? p.nesting : 1, kMaxTableDepth))];
}

std::vector<WordRow> Reader::tableWords() {
    static constexpr auto merge = [](Reader& r, const Token&, int which) {
        CellDef& cell = r.rowDef().pending;
        bool* const flags[] = {&cell.hMergeFirst, &cell.hMerged, &cell.vMergeFirst, &cell.vMerged};
        *flags[which] = true;
    };
    static constexpr auto vAlign = [](Reader& r, const Token&, int align) {
        r.rowDef().pending.vAlign = align;
    };
    static constexpr auto cellBorder = [](Reader& r, const Token&, int target) {
        r.beginBorder(static_cast<BorderTarget>(target));
    };
    // The last cell's end (\cell, depth 1) or a nested one's (\nestcell, the paragraph's depth).
    static constexpr auto cellEnd = [](Reader& r, const Token&, int nested) {
        if (r.inText())
            r.endCell(nested ? std::max(2, std::min(r.para().nesting, kMaxTableDepth)) : 1);
    };
    static constexpr auto rowEnd = [](Reader& r, const Token&, int nested) {
        if (r.inText())
            r.finishRow(nested ? std::max(2, std::min(r.para().nesting, kMaxTableDepth)) : 1);
    };
    return {
        {"intbl", Scope::Body, [](Reader& r, const Token&, int) { r.para().inTable = true; }},
        {"itap", Scope::Body,
         [](Reader& r, const Token& t, int) {
             ParaState& p = r.para();
             p.nesting = clamp(t.param, 0, kMaxTableDepth);
             if (p.nesting > 0)
                 p.inTable = true;
         }},
        // Known, so that \*\nesttableprops is read: it holds a nested row's definition.
        {"nesttableprops", Scope::Body, ignoreWord},
        {"trowd", Scope::Body, [](Reader& r, const Token&, int) { r.rowDef() = RowDef{}; }},
        {"trgaph", Scope::Body,
         [](Reader& r, const Token& t, int) { r.rowDef().gap = clamp(t.param, 0, 31680); }},
        {"trleft", Scope::Body,
         [](Reader& r, const Token& t, int) { r.rowDef().left = clamp(t.param, -31680, 31680); }},
        {"cellx", Scope::Body,
         [](Reader& r, const Token& t, int) {
             RowDef& row = r.rowDef();
             CellDef& cell = row.pending;
             cell.right = clamp(t.param, -31680, 31680 * 8);
             cell.background = colorAt(r.colors_, cell.shading);
             if (static_cast<int>(row.cells.size()) < kMaxCellsPerRow) {
                 for (size_t i = 0; i < 4; ++i)
                     cell.borders[i].color = colorAt(r.colors_, cell.borderColor[i]);
                 row.cells.push_back(cell);
             }
             cell = CellDef{};
         }},
        {"clmgf", Scope::Body, merge, 0},
        {"clmrg", Scope::Body, merge, 1},
        {"clvmgf", Scope::Body, merge, 2},
        {"clvmrg", Scope::Body, merge, 3},
        {"clvertalt", Scope::Body, vAlign, 0},
        {"clvertalc", Scope::Body, vAlign, 1},
        {"clvertalb", Scope::Body, vAlign, 2},
        {"clftsWidth", Scope::Body,
         [](Reader& r, const Token& t, int) { r.rowDef().pending.widthUnit = t.param; }},
        {"clwWidth", Scope::Body,
         [](Reader& r, const Token& t, int) {
             r.rowDef().pending.preferredWidth = clamp(t.param, 0, 31680 * 8);
         }},
        {"clcbpat", Scope::Body,
         [](Reader& r, const Token& t, int) {
             r.rowDef().pending.shading = clamp(t.param, 0, 65535);
         }},
        {"clbrdrt", Scope::Body, cellBorder, static_cast<int>(BorderTarget::CellTop)},
        {"clbrdrl", Scope::Body, cellBorder, static_cast<int>(BorderTarget::CellLeft)},
        {"clbrdrb", Scope::Body, cellBorder, static_cast<int>(BorderTarget::CellBottom)},
        {"clbrdrr", Scope::Body, cellBorder, static_cast<int>(BorderTarget::CellRight)},
        {"cell", Scope::Body, cellEnd, 0},
        {"nestcell", Scope::Body, cellEnd, 1},
        {"row", Scope::Body, rowEnd, 0},
        {"nestrow", Scope::Body, rowEnd, 1},
    };
}

} // namespace hl::rtf::detail
