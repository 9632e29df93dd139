#include "diary/rtf/RtfReader.h"

#include "diary/Pictures.h"
#include "diary/rtf/CodePage.h"
#include "diary/rtf/Tokenizer.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hl::rtf {

namespace {

// Limits that keep hostile input from using memory or stack without bound.
constexpr int kMaxGroupDepth = 4096;
constexpr int kMaxTableDepth = 16;
constexpr int kMaxCellsPerRow = 256;
constexpr int kMaxImagePx = 100000;

enum class Dest {
    Text,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    StyleEntry,
    ListTable,
    List,
    ListLevel,
    LevelText,
    OverrideTable,
    Override,
    FieldInst,
    Picture,
    ShapeInst,
    OldList, // \pn
};

struct CharState {
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    TextStyle::Underline underline = TextStyle::NoUnderline;
    bool strike = false;
    bool caps = false;
    bool hidden = false;
    bool overline = false;
    TextStyle::Vertical vertical = TextStyle::Baseline;
    int fg = 0;
    int bg = 0;
    int field = -1; // the hyperlink field whose result this is
    friend bool operator==(const CharState&, const CharState&) = default;
};

struct CharStateHash {
    size_t operator()(const CharState& s) const {
        size_t h = static_cast<size_t>(s.font) * 1000003u;
        h ^= static_cast<size_t>(s.halfPoints) * 7919u;
        h ^= (size_t{s.bold} | size_t{s.italic} << 1 | size_t{s.strike} << 2 | size_t{s.caps} << 3 |
              size_t{s.hidden} << 4 | size_t{s.overline} << 5)
             << 20;
        h ^= static_cast<size_t>(s.underline) << 26 ^ static_cast<size_t>(s.vertical) << 30;
        h ^= static_cast<size_t>(s.fg) * 31337u ^ static_cast<size_t>(s.bg) * 65599u;
        h ^= static_cast<size_t>(s.field + 1) * 2654435761u;
        return h;
    }
};

enum class BorderTarget {
    None,
    ParaTop,
    ParaLeft,
    ParaBottom,
    ParaRight,
    ParaBox,
    CellTop,
    CellLeft,
    CellBottom,
    CellRight
};

struct ParaState {
    ParaStyle style;
    int spacing = 0;
    bool spacingMultiple = false;
    int shading = 0;
    bool inTable = false;
    int nesting = 0; // \itap; 0: from \intbl
    int list = 0;    // \ls
    int level = 0;
    int oldList = -1; // \pn numbering kind
    bool pageBreakBefore = false;
    TabStop::Kind tabKind = TabStop::Left;
    std::array<int, 4> borderColor{}; // colour-table indexes of the borders
};

struct GroupState {
    Dest dest = Dest::Text;
    CharState chr;
    ParaState para;
    int uc = 1;
    int styleNo = -1; // in a style-sheet entry
    bool charStyle = false;
    BorderTarget border = BorderTarget::None;
};

struct Font {
    QString name;
    int charset = 1;
    int codePage = 0;
};

struct StyleDef {
    CharState chr;
    ParaState para;
    bool character = false;
};

struct LevelDef {
    int nfc = 0;
    QString text;
};

struct ListDef {
    std::vector<LevelDef> levels;
};

struct Field {
    QString instruction;
    QString href;
};

struct CellDef {
    int right = 0;
    bool hMergeFirst = false;
    bool hMerged = false;
    bool vMergeFirst = false;
    bool vMerged = false;
    int vAlign = -1; // -1: the default; 0 top, 1 middle, 2 bottom
    int shading = 0;
    QColor background;
    std::array<BorderLine, 4> borders{}; // top, left, bottom, right
    std::array<int, 4> borderColor{};
};

struct RowDef {
    std::vector<CellDef> cells;
    CellDef pending;
    int left = 0;
    int gap = 108;
};

struct Span {
    QString text;
    QTextCharFormat format;
    bool image = false;
};

struct Table;

struct Paragraph {
    QTextBlockFormat format;
    CharState mark; // the paragraph mark's formatting, made a style only when shown
    std::vector<Span> spans;
    int list = 0; // 0: none
    int level = 0;
    QTextListFormat listFormat;
    bool empty() const { return spans.empty(); }
};

struct Block {
    Paragraph paragraph;
    std::unique_ptr<Table> table;
};

struct Cell {
    std::vector<Block> blocks;
};

struct Row {
    std::vector<Cell> cells;
    RowDef def;
};

struct Table {
    std::vector<Row> rows;
    Row current;
};

// Writes read blocks into a document through a cursor.
class Emitter {
public:
    using MarkFormat = std::function<QTextCharFormat(const CharState&)>;

    Emitter(QTextCursor cursor, bool fresh, bool setFormats, MarkFormat markFormat)
        : cursor_(std::move(cursor))
        , fresh_(fresh)
        , setFormats_(setFormats)
        , markFormat_(std::move(markFormat)) {}

    void paragraph(const Paragraph& p) {
        if (fresh_) {
            if (setFormats_)
                cursor_.setBlockFormat(p.format);
            if (p.empty())
                cursor_.setBlockCharFormat(markFormat_(p.mark));
            fresh_ = false;
            setFormats_ = true;
        } else {
            cursor_.insertBlock(p.format, p.empty() ? markFormat_(p.mark) : p.spans.front().format);
        }
        for (const Span& span : p.spans) {
            if (span.image)
                cursor_.insertImage(span.format.toImageFormat());
            else
                cursor_.insertText(span.text, span.format);
        }
        if (p.list != 0) {
            const auto key = std::make_pair(p.list, p.level);
            auto it = lists_.find(key);
            if (it != lists_.end() && it->second)
                it->second->add(cursor_.block());
            else
                lists_[key] = cursor_.createList(p.listFormat);
        }
    }

    void table(const Table& t, int& budget);

    void block(const Block& b, int& budget) {
        if (b.table)
            table(*b.table, budget);
        else
            paragraph(b.paragraph);
    }

private:
    QTextCursor cursor_;
    bool fresh_;
    bool setFormats_;
    MarkFormat markFormat_;
    std::map<std::pair<int, int>, QTextList*> lists_;
};

QTextFrameFormat::BorderStyle qtBorderStyle(BorderLine::Style s) {
    switch (s) {
    case BorderLine::Double:
        return QTextFrameFormat::BorderStyle_Double;
    case BorderLine::Dotted:
        return QTextFrameFormat::BorderStyle_Dotted;
    case BorderLine::Dashed:
        return QTextFrameFormat::BorderStyle_Dashed;
    default:
        return QTextFrameFormat::BorderStyle_Solid;
    }
}

void Emitter::table(const Table& t, int& budget) {
    // The column grid is the union of every row's cell edges.
    std::vector<int> edges;
    for (const Row& row : t.rows)
        for (const CellDef& c : row.def.cells)
            edges.push_back(c.right);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    struct Placed {
        int row, column, rowSpan, columnSpan;
        const Cell* cell;
        const CellDef* def;
    };
    std::vector<Placed> placed;
    std::vector<std::vector<int>> originAt; // [row][column] -> index into placed, or -1
    int columns = static_cast<int>(edges.size());
    int rows = 0;
    for (const Row& row : t.rows) {
        if (row.def.cells.empty() && row.cells.empty())
            continue;
        columns =
            std::max(columns, static_cast<int>(std::max(row.def.cells.size(), row.cells.size())));
    }
    if (columns == 0)
        return;
    for (const Row& row : t.rows) {
        const int n = static_cast<int>(std::max(row.def.cells.size(), row.cells.size()));
        if (n == 0)
            continue;
        if (static_cast<long long>(rows + 1) * columns > budget)
            break;
        originAt.emplace_back(static_cast<size_t>(columns), -1);
        int left = row.def.left;
        int column = 0;
        int previous = -1;
        static const CellDef kNoDef;
        for (int i = 0; i < n && column < columns; ++i) {
            const CellDef* def = i < static_cast<int>(row.def.cells.size())
                                     ? &row.def.cells[static_cast<size_t>(i)]
                                     : &kNoDef;
            const Cell* cell = i < static_cast<int>(row.cells.size())
                                   ? &row.cells[static_cast<size_t>(i)]
                                   : nullptr;
            int start = column;
            int end = column + 1;
            if (def != &kNoDef && def->right > left) {
                const auto first = std::upper_bound(edges.begin(), edges.end(), left);
                const auto last = std::lower_bound(edges.begin(), edges.end(), def->right);
                start = std::max(column, static_cast<int>(first - edges.begin()));
                end = std::max(start + 1, static_cast<int>(last - edges.begin()) + 1);
                left = def->right;
            }
            end = std::min(end, columns);
            if (start >= columns)
                break;
            // The rest of a cell merged across from the row above, as this writer writes it.
            if (def->hMerged && previous < 0 &&
                originAt[static_cast<size_t>(rows)][static_cast<size_t>(start)] >= 0) {
                column = end;
                continue;
            }
            if (def->hMerged && previous >= 0) {
                placed[static_cast<size_t>(previous)].columnSpan =
                    end - placed[static_cast<size_t>(previous)].column;
                column = end;
                continue;
            }
            if (def->vMerged && rows > 0) {
                const int above =
                    originAt[static_cast<size_t>(rows - 1)][static_cast<size_t>(start)];
                if (above >= 0) {
                    Placed& origin = placed[static_cast<size_t>(above)];
                    if (origin.column == start && origin.row + origin.rowSpan == rows) {
                        origin.rowSpan += 1;
                        for (int c = start; c < origin.column + origin.columnSpan; ++c)
                            originAt[static_cast<size_t>(rows)][static_cast<size_t>(c)] = above;
                        column = end;
                        previous = -1;
                        continue;
                    }
                }
            }
            placed.push_back({rows, start, 1, end - start, cell, def});
            previous = static_cast<int>(placed.size()) - 1;
            for (int c = start; c < end; ++c)
                originAt[static_cast<size_t>(rows)][static_cast<size_t>(c)] = previous;
            column = end;
        }
        ++rows;
    }
    if (rows == 0)
        return;
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    if (!t.rows.empty())
        format.setCellPadding(twipsToPx(t.rows.front().def.gap));
    if (!edges.empty() && static_cast<int>(edges.size()) == columns) {
        QList<QTextLength> widths;
        int left = t.rows.front().def.left;
        for (const int edge : edges) {
            widths.append(
                QTextLength(QTextLength::FixedLength, twipsToPx(std::max(0, edge - left))));
            left = edge;
        }
        format.setColumnWidthConstraints(widths);
        if (t.rows.front().def.left != 0)
            format.setLeftMargin(twipsToPx(t.rows.front().def.left));
    }

    QTextTable* qt = cursor_.insertTable(rows, columns, format);
    budget -= rows * columns;
    for (const Placed& p : placed) {
        if (p.rowSpan > 1 || p.columnSpan > 1)
            qt->mergeCells(p.row, p.column, p.rowSpan, p.columnSpan);
        QTextTableCell cell = qt->cellAt(p.row, p.column);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        if (p.def->vAlign == 0)
            cf.setVerticalAlignment(QTextCharFormat::AlignTop);
        else if (p.def->vAlign == 1)
            cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        else if (p.def->vAlign == 2)
            cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
        if (p.def->background.isValid())
            cf.setBackground(p.def->background);
        const auto& b = p.def->borders;
        if (b[0].widthTwips) {
            cf.setTopBorder(twipsToPx(b[0].widthTwips));
            cf.setTopBorderStyle(qtBorderStyle(b[0].style));
            cf.setTopBorderBrush(b[0].color.isValid() ? b[0].color : QColor(Qt::black));
        }
        if (b[1].widthTwips) {
            cf.setLeftBorder(twipsToPx(b[1].widthTwips));
            cf.setLeftBorderStyle(qtBorderStyle(b[1].style));
            cf.setLeftBorderBrush(b[1].color.isValid() ? b[1].color : QColor(Qt::black));
        }
        if (b[2].widthTwips) {
            cf.setBottomBorder(twipsToPx(b[2].widthTwips));
            cf.setBottomBorderStyle(qtBorderStyle(b[2].style));
            cf.setBottomBorderBrush(b[2].color.isValid() ? b[2].color : QColor(Qt::black));
        }
        if (b[3].widthTwips) {
            cf.setRightBorder(twipsToPx(b[3].widthTwips));
            cf.setRightBorderStyle(qtBorderStyle(b[3].style));
            cf.setRightBorderBrush(b[3].color.isValid() ? b[3].color : QColor(Qt::black));
        }
        cell.setFormat(cf);
        if (!p.cell)
            continue;
        Emitter inner(cell.firstCursorPosition(), true, true, markFormat_);
        for (const Block& b2 : p.cell->blocks)
            inner.block(b2, budget);
        // The cell's format is its first paragraph's mark format too: an empty first paragraph
        // wrote over it.
        QTextTableCellFormat marked = cell.format().toTableCellFormat();
        marked.merge(cf);
        cell.setFormat(marked);
    }
    cursor_ = qt->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    fresh_ = true;
}

enum Word : int {
    W_unknown,
    W_rtf,
    W_ansicpg,
    W_mac,
    W_pc,
    W_pca,
    W_deff,
    W_paperw,
    W_paperh,
    W_margl,
    W_margr,
    W_margt,
    W_margb,
    W_uc,
    W_u,
    W_fonttbl,
    W_colortbl,
    W_stylesheet,
    W_listtable,
    W_list,
    W_listlevel,
    W_leveltext,
    W_listoverridetable,
    W_listoverride,
    W_field,
    W_fldinst,
    W_fldrslt,
    W_pict,
    W_shpinst,
    W_shprslt,
    W_nesttableprops,
    W_pn,
    W_f,
    W_fcharset,
    W_cpg,
    W_red,
    W_green,
    W_blue,
    W_plain,
    W_b,
    W_i,
    W_ul,
    W_ulnone,
    W_uld,
    W_uldb,
    W_ulw,
    W_ulwave,
    W_uldash,
    W_ulth,
    W_strike,
    W_striked,
    W_hloverline,
    W_caps,
    W_v,
    W_sub,
    W_super,
    W_nosupersub,
    W_fs,
    W_cf,
    W_cb,
    W_highlight,
    W_chcbpat,
    W_cs,
    W_pard,
    W_ql,
    W_qc,
    W_qr,
    W_qj,
    W_li,
    W_ri,
    W_fi,
    W_sb,
    W_sa,
    W_sl,
    W_slmult,
    W_cbpat,
    W_brdrt,
    W_brdrl,
    W_brdrb,
    W_brdrr,
    W_brdrbox,
    W_brdrs,
    W_brdrth,
    W_brdrdb,
    W_brdrdot,
    W_brdrdash,
    W_brdrnone,
    W_brdrw,
    W_brdrcf,
    W_brsp,
    W_tx,
    W_tqc,
    W_tqr,
    W_tqdec,
    W_intbl,
    W_itap,
    W_ls,
    W_ilvl,
    W_pagebb,
    W_rtlpar,
    W_ltrpar,
    W_hlclear,
    W_hlpicflow,
    W_s,
    W_trowd,
    W_trgaph,
    W_trleft,
    W_cellx,
    W_clmgf,
    W_clmrg,
    W_clvmgf,
    W_clvmrg,
    W_clvertalt,
    W_clvertalc,
    W_clvertalb,
    W_clcbpat,
    W_clbrdrt,
    W_clbrdrl,
    W_clbrdrb,
    W_clbrdrr,
    W_cell,
    W_nestcell,
    W_row,
    W_nestrow,
    W_par,
    W_line,
    W_tab,
    W_page,
    W_sect,
    W_emdash,
    W_endash,
    W_bullet,
    W_lquote,
    W_rquote,
    W_ldblquote,
    W_rdblquote,
    W_emspace,
    W_enspace,
    W_qmspace,
    W_zwj,
    W_zwnj,
    W_ltrmark,
    W_rtlmark,
    W_bin,
    W_pngblip,
    W_jpegblip,
    W_emfblip,
    W_wmetafile,
    W_dibitmap,
    W_picw,
    W_pich,
    W_picwgoal,
    W_pichgoal,
    W_picscalex,
    W_picscaley,
    W_up,
    W_dn,
    W_shppict,
    W_listid,
    W_levelnfc,
    W_levelnfcn,
    W_pnlvlblt,
    W_pndec,
    W_pnucltr,
    W_pnlcltr,
    W_pnucrm,
    W_pnlcrm,
    W_skipdest,
    W_lin,
    W_rin,
};

const std::unordered_map<std::string_view, Word>& words() {
    static const std::unordered_map<std::string_view, Word> map = {
        {"rtf", W_rtf},
        {"ansicpg", W_ansicpg},
        {"mac", W_mac},
        {"pc", W_pc},
        {"pca", W_pca},
        {"deff", W_deff},
        {"paperw", W_paperw},
        {"paperh", W_paperh},
        {"margl", W_margl},
        {"margr", W_margr},
        {"margt", W_margt},
        {"margb", W_margb},
        {"uc", W_uc},
        {"u", W_u},
        {"fonttbl", W_fonttbl},
        {"colortbl", W_colortbl},
        {"stylesheet", W_stylesheet},
        {"listtable", W_listtable},
        {"list", W_list},
        {"listlevel", W_listlevel},
        {"leveltext", W_leveltext},
        {"listoverridetable", W_listoverridetable},
        {"listoverride", W_listoverride},
        {"field", W_field},
        {"fldinst", W_fldinst},
        {"fldrslt", W_fldrslt},
        {"pict", W_pict},
        {"shpinst", W_shpinst},
        {"shprslt", W_shprslt},
        {"nesttableprops", W_nesttableprops},
        {"pn", W_pn},
        {"f", W_f},
        {"fcharset", W_fcharset},
        {"cpg", W_cpg},
        {"red", W_red},
        {"green", W_green},
        {"blue", W_blue},
        {"plain", W_plain},
        {"b", W_b},
        {"i", W_i},
        {"ul", W_ul},
        {"ulnone", W_ulnone},
        {"uld", W_uld},
        {"uldb", W_uldb},
        {"ulw", W_ulw},
        {"ulwave", W_ulwave},
        {"uldash", W_uldash},
        {"ulth", W_ulth},
        {"strike", W_strike},
        {"striked", W_striked},
        // Our own word for overline: other readers skip it as unknown.
        {"hloverline", W_hloverline},
        {"caps", W_caps},
        {"v", W_v},
        {"sub", W_sub},
        {"super", W_super},
        {"nosupersub", W_nosupersub},
        {"fs", W_fs},
        {"cf", W_cf},
        {"cb", W_cb},
        {"highlight", W_highlight},
        {"chcbpat", W_chcbpat},
        {"cs", W_cs},
        {"pard", W_pard},
        {"ql", W_ql},
        {"qc", W_qc},
        {"qr", W_qr},
        {"qj", W_qj},
        {"li", W_li},
        {"ri", W_ri},
        {"fi", W_fi},
        {"lin", W_lin},
        {"rin", W_rin},
        {"sb", W_sb},
        {"sa", W_sa},
        {"sl", W_sl},
        {"slmult", W_slmult},
        {"cbpat", W_cbpat},
        {"brdrt", W_brdrt},
        {"brdrl", W_brdrl},
        {"brdrb", W_brdrb},
        {"brdrr", W_brdrr},
        {"brdrbox", W_brdrbox},
        {"brdrs", W_brdrs},
        {"brdrth", W_brdrth},
        {"brdrdb", W_brdrdb},
        {"brdrdot", W_brdrdot},
        {"brdrdash", W_brdrdash},
        {"brdrnone", W_brdrnone},
        {"brdrw", W_brdrw},
        {"brdrcf", W_brdrcf},
        {"brsp", W_brsp},
        {"tx", W_tx},
        {"tqc", W_tqc},
        {"tqr", W_tqr},
        {"tqdec", W_tqdec},
        {"intbl", W_intbl},
        {"itap", W_itap},
        {"ls", W_ls},
        {"ilvl", W_ilvl},
        {"pagebb", W_pagebb},
        {"rtlpar", W_rtlpar},
        {"ltrpar", W_ltrpar},
        {"hlclear", W_hlclear},
        {"hlpicflow", W_hlpicflow},
        {"s", W_s},
        {"trowd", W_trowd},
        {"trgaph", W_trgaph},
        {"trleft", W_trleft},
        {"cellx", W_cellx},
        {"clmgf", W_clmgf},
        {"clmrg", W_clmrg},
        {"clvmgf", W_clvmgf},
        {"clvmrg", W_clvmrg},
        {"clvertalt", W_clvertalt},
        {"clvertalc", W_clvertalc},
        {"clvertalb", W_clvertalb},
        {"clcbpat", W_clcbpat},
        {"clbrdrt", W_clbrdrt},
        {"clbrdrl", W_clbrdrl},
        {"clbrdrb", W_clbrdrb},
        {"clbrdrr", W_clbrdrr},
        {"cell", W_cell},
        {"nestcell", W_nestcell},
        {"row", W_row},
        {"nestrow", W_nestrow},
        {"par", W_par},
        {"line", W_line},
        {"tab", W_tab},
        {"page", W_page},
        {"sect", W_sect},
        {"emdash", W_emdash},
        {"endash", W_endash},
        {"bullet", W_bullet},
        {"lquote", W_lquote},
        {"rquote", W_rquote},
        {"ldblquote", W_ldblquote},
        {"rdblquote", W_rdblquote},
        {"emspace", W_emspace},
        {"enspace", W_enspace},
        {"qmspace", W_qmspace},
        {"zwj", W_zwj},
        {"zwnj", W_zwnj},
        {"ltrmark", W_ltrmark},
        {"rtlmark", W_rtlmark},
        {"bin", W_bin},
        {"pngblip", W_pngblip},
        {"jpegblip", W_jpegblip},
        {"emfblip", W_emfblip},
        {"wmetafile", W_wmetafile},
        {"dibitmap", W_dibitmap},
        {"picw", W_picw},
        {"pich", W_pich},
        {"picwgoal", W_picwgoal},
        {"pichgoal", W_pichgoal},
        {"picscalex", W_picscalex},
        {"picscaley", W_picscaley},
        {"up", W_up},
        {"dn", W_dn},
        // A picture group: its \pict is read like any other.
        {"shppict", W_shppict},
        {"listid", W_listid},
        {"levelnfc", W_levelnfc},
        {"levelnfcn", W_levelnfcn},
        {"pnlvlblt", W_pnlvlblt},
        {"pndec", W_pndec},
        {"pnucltr", W_pnucltr},
        {"pnlcltr", W_pnlcltr},
        {"pnucrm", W_pnucrm},
        {"pnlcrm", W_pnlcrm},
        // Destinations whose content is not part of the text.
        {"info", W_skipdest},
        {"header", W_skipdest},
        {"footer", W_skipdest},
        {"headerl", W_skipdest},
        {"headerr", W_skipdest},
        {"headerf", W_skipdest},
        {"footerl", W_skipdest},
        {"footerr", W_skipdest},
        {"footerf", W_skipdest},
        {"footnote", W_skipdest},
        {"annotation", W_skipdest},
        {"pntext", W_skipdest},
        {"listtext", W_skipdest},
        {"nonesttables", W_skipdest},
        {"nonshppict", W_skipdest},
        {"bkmkstart", W_skipdest},
        {"bkmkend", W_skipdest},
        {"xe", W_skipdest},
        {"tc", W_skipdest},
        {"txe", W_skipdest},
        {"ftnsep", W_skipdest},
        {"ftnsepc", W_skipdest},
        {"aftnsep", W_skipdest},
        {"aftnsepc", W_skipdest},
        {"pntxta", W_skipdest},
        {"pntxtb", W_skipdest},
        {"levelnumbers", W_skipdest},
        {"objdata", W_skipdest},
        {"template", W_skipdest},
        {"docvar", W_skipdest},
        {"userprops", W_skipdest},
        {"revtbl", W_skipdest},
        {"rsidtbl", W_skipdest},
        {"generator", W_skipdest},
        {"xmlnstbl", W_skipdest},
        {"themedata", W_skipdest},
        {"colorschememapping", W_skipdest},
        {"datastore", W_skipdest},
        {"latentstyles", W_skipdest},
        {"pgdsctbl", W_skipdest},
        {"mmathPr", W_skipdest},
        {"panose", W_skipdest},
        {"falt", W_skipdest},
        {"listpicture", W_skipdest},
        {"fldtype", W_skipdest},
        {"datafield", W_skipdest},
        {"formfield", W_skipdest},
        {"blipuid", W_skipdest},
        {"sn", W_skipdest},
        {"wgrffmtfilter", W_skipdest},
        {"pgptbl", W_skipdest},
        {"listname", W_skipdest},
        {"fname", W_skipdest},
        {"upr", W_skipdest},
        {"author", W_skipdest},
        {"title", W_skipdest},
    };
    return map;
}

QColor colorAt(const std::vector<QColor>& colors, int index) {
    if (index <= 0 || index >= static_cast<int>(colors.size()))
        return {};
    return colors[static_cast<size_t>(index)];
}

int clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

// Parses the instruction of a field; answers the link target of a HYPERLINK field.
QString hyperlinkTarget(const QString& instruction) {
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    QString rest = trimmed.mid(9).trimmed();
    QString target;
    QString anchor;
    while (!rest.isEmpty()) {
        QString argument;
        bool local = false;
        if (rest.startsWith(QLatin1String("\\l"))) {
            local = true;
            rest = rest.mid(2).trimmed();
        } else if (rest.startsWith(QLatin1Char('\\'))) {
            // Another switch (\o "tip", \t frame, \m, \n): its argument is not the target.
            const qsizetype space = rest.indexOf(QLatin1Char(' '));
            rest = space < 0 ? QString() : rest.mid(space + 1).trimmed();
            if (rest.startsWith(QLatin1Char('"'))) {
                const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
                rest = close < 0 ? QString() : rest.mid(close + 1).trimmed();
            }
            continue;
        }
        if (rest.startsWith(QLatin1Char('"'))) {
            // A quoted argument; a backslash takes the next character as it is.
            qsizetype i = 1;
            for (; i < rest.size() && rest[i] != QLatin1Char('"'); ++i) {
                if (rest[i] == QLatin1Char('\\') && i + 1 < rest.size())
                    ++i;
                argument += rest[i];
            }
            rest = rest.mid(i + 1).trimmed();
        } else {
            const qsizetype space = rest.indexOf(QLatin1Char(' '));
            argument = space < 0 ? rest : rest.left(space);
            rest = space < 0 ? QString() : rest.mid(space + 1).trimmed();
        }
        if (local)
            anchor = argument;
        else if (target.isEmpty())
            target = argument;
    }
    if (!anchor.isEmpty())
        target += QLatin1Char('#') + anchor;
    return target;
}

QTextListFormat::Style listStyleOf(int nfc, const QString& text) {
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        break;
    }
    // Bullets: the bullet character tells the shape.
    for (const QChar c : text) {
        if (c == QChar(u'o') || c == QChar(u'\u25E6') || c == QChar(u'\u25CB'))
            return QTextListFormat::ListCircle;
        if (c == QChar(u'\u25AA') || c == QChar(u'\u25A0') || c == QChar(u'\uF0A7') ||
            c == QChar(u'\u25FE'))
            return QTextListFormat::ListSquare;
    }
    return QTextListFormat::ListDisc;
}

class Reader {
public:
    Reader(StyleTable& table, QTextDocument& document)
        : table_(table)
        , document_(document) {}

    ReadResult run(std::string_view input, QTextCursor cursor, bool replacing);

private:
    // Text handling
    void flushBytes();
    void appendText(QStringView text);
    void appendChar(char16_t c) {
        const QChar ch(c);
        appendText(QStringView(&ch, 1));
    }
    int codePage() const;
    void flushFontName();

    void handleWord(const Token& t);
    void handleSymbol(char symbol);
    void pushGroup();
    void popGroup();

    void endParagraph(int endsCellDepth);
    void closeTablesDeeperThan(int depth);
    void finishRow(int depth);
    void endCell(int depth);
    void finishPicture();
    void emitTopLevel(Block&& block);
    void emitBlockSink(Block&& block, int depth);

    QTextCharFormat formatOf(const CharState& s);
    QTextBlockFormat blockFormatOf(const ParaState& p);
    BorderLine* borderFor(BorderTarget target, int* colorIndex[]);

    GroupState& state() { return stack_.back(); }

    StyleTable& table_;
    QTextDocument& document_;
    std::unique_ptr<Emitter> emitter_;
    Tokenizer* tokenizer_ = nullptr;

    std::vector<GroupState> stack_;
    int overflowDepth_ = 0;
    int skipBytes_ = 0; // fallback characters still to skip after \uN

    std::string bytes_; // 8-bit text not yet decoded
    int bytesCodePage_ = 1252;
    int ansiCodePage_ = 1252;
    int defaultFont_ = -1;

    std::map<int, Font> fonts_;
    int currentFont_ = -1;
    std::string fontNameBytes_;
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    std::map<int, StyleDef> styles_;
    QString fontName_;
    int pnTarget_ = -1;
    std::map<int, ListDef> listDefs_;
    int currentListId_ = 0;
    ListDef currentList_;
    LevelDef currentLevel_;
    std::map<int, int> overrides_; // \ls -> \listid
    int overrideList_ = 0;
    int overrideLs_ = 0;
    std::vector<Field> fields_;

    // Picture under way
    bool inPicture_ = false;
    PictureKind pictKind_ = PictureKind::None;
    QByteArray pictData_;
    int pictNibble_ = -1;
    int picw_ = 0, pich_ = 0, goalw_ = 0, goalh_ = 0, scalex_ = 100, scaley_ = 100;
    int picFlow_ = 0;
    bool shapeHadPicture_ = false;

    // The paragraph under way and the tables it may sit in.
    Paragraph para_;
    bool nextPageBreak_ = false;
    std::unordered_map<CharState, QTextCharFormat, CharStateHash> formatCache_;
    ParaStyle lastParaStyle_;
    QTextBlockFormat lastBlockFormat_;
    std::vector<Table> tables_;     // open tables, outermost first
    std::map<int, RowDef> rowDefs_; // by nesting depth
    int cellBudget_ = 0;

    ReadResult result_;
};

void Reader::flushFontName() {
    if (fontNameBytes_.empty())
        return;
    int cp = ansiCodePage_;
    if (const auto it = fonts_.find(currentFont_); it != fonts_.end()) {
        const int own =
            it->second.codePage > 0 ? it->second.codePage : codePageOfCharset(it->second.charset);
        if (own > 0)
            cp = own;
    }
    if (fontName_.size() < 256)
        appendDecoded(fontName_, fontNameBytes_, cp);
    fontNameBytes_.clear();
}

int Reader::codePage() const {
    const int font = stack_.back().chr.font;
    const auto it = fonts_.find(font);
    if (it != fonts_.end()) {
        if (it->second.codePage > 0)
            return it->second.codePage;
        const int cp = codePageOfCharset(it->second.charset);
        if (cp > 0)
            return cp;
    }
    return ansiCodePage_;
}

QTextCharFormat Reader::formatOf(const CharState& s) {
    auto it = formatCache_.find(s);
    if (it != formatCache_.end())
        return it->second;
    TextStyle style;
    const auto font = fonts_.find(s.font);
    if (font != fonts_.end()) {
        if (!font->second.name.isEmpty())
            style.fontName = font->second.name;
        if (font->second.charset != 0)
            style.charset = font->second.charset;
    }
    style.size = s.halfPoints / 2.0;
    style.bold = s.bold;
    style.italic = s.italic;
    style.underline = s.underline;
    style.strikeOut = s.strike;
    style.allCaps = s.caps;
    style.hidden = s.hidden;
    style.overline = s.overline;
    style.vertical = s.vertical;
    style.color = colorAt(colors_, s.fg);
    style.backColor = colorAt(colors_, s.bg);
    QString href;
    if (s.field >= 0 && s.field < static_cast<int>(fields_.size()))
        href = fields_[static_cast<size_t>(s.field)].href;
    style.jump = !href.isEmpty();
    const int no = table_.textStyleFor(style);
    QTextCharFormat format = charFormatFor(table_, no);
    if (!href.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(href);
    }
    formatCache_.emplace(s, format);
    return format;
}

QTextBlockFormat Reader::blockFormatOf(const ParaState& p) {
    ParaStyle style = p.style;
    style.name.clear();
    if (p.spacing != 0) {
        if (p.spacingMultiple) {
            style.lineSpacingKind = ParaStyle::Proportional;
            style.lineSpacing = clamp(p.spacing, -24000, 24000) * 100 / 240;
            if (style.lineSpacing <= 0)
                style.lineSpacing = 100;
        } else if (p.spacing > 0) {
            style.lineSpacingKind = ParaStyle::AtLeast;
            style.lineSpacing = p.spacing;
        } else {
            style.lineSpacingKind = ParaStyle::Exactly;
            style.lineSpacing = -p.spacing;
        }
    }
    style.background = colorAt(colors_, p.shading);
    BorderLine* sides[4] = {&style.borderTop, &style.borderLeft, &style.borderBottom,
                            &style.borderRight};
    for (int i = 0; i < 4; ++i)
        sides[i]->color = colorAt(colors_, p.borderColor[static_cast<size_t>(i)]);
    // Paragraphs in a row mostly share their format.
    if (!lastBlockFormat_.isValid() || !style.sameFormat(lastParaStyle_)) {
        lastBlockFormat_ = blockFormatFor(table_, table_.paraStyleFor(style));
        lastParaStyle_ = style;
    }
    QTextBlockFormat format = lastBlockFormat_;
    if (p.pageBreakBefore || nextPageBreak_)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

void Reader::flushBytes() {
    if (bytes_.empty())
        return;
    QString text;
    appendDecoded(text, bytes_, bytesCodePage_);
    bytes_.clear();
    appendText(text);
}

void Reader::appendText(QStringView text) {
    GroupState& s = state();
    switch (s.dest) {
    case Dest::Text: {
        if (inPicture_)
            return;
        const QTextCharFormat format = formatOf(s.chr);
        if (!para_.spans.empty() && !para_.spans.back().image &&
            para_.spans.back().format == format) {
            para_.spans.back().text.append(text);
        } else {
            para_.spans.push_back({text.toString(), format, false});
        }
        return;
    }
    case Dest::FieldInst:
        if (s.chr.field >= 0 && s.chr.field < static_cast<int>(fields_.size()) &&
            fields_[static_cast<size_t>(s.chr.field)].instruction.size() < 65536)
            fields_[static_cast<size_t>(s.chr.field)].instruction.append(text);
        return;
    case Dest::LevelText:
        if (currentLevel_.text.size() < 256)
            currentLevel_.text.append(text);
        return;
    default:
        return;
    }
}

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

void Reader::pushGroup() {
    flushBytes();
    if (static_cast<int>(stack_.size()) >= kMaxGroupDepth) {
        ++overflowDepth_;
        return;
    }
    skipBytes_ = 0;
    stack_.push_back(stack_.back());
    GroupState& s = stack_.back();
    if (s.dest == Dest::StyleSheet) {
        // Each style-sheet entry describes a style from the defaults up.
        s.dest = Dest::StyleEntry;
        s.chr = CharState{};
        s.chr.font = defaultFont_;
        s.para = ParaState{};
        s.styleNo = 0;
        s.charStyle = false;
    }
    s.border = BorderTarget::None;
}

void Reader::popGroup() {
    flushBytes();
    skipBytes_ = 0;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (stack_.size() <= 1)
        return;
    const GroupState closed = stack_.back();
    stack_.pop_back();
    const Dest outer = stack_.back().dest;
    switch (closed.dest) {
    case Dest::Picture:
        if (outer != Dest::Picture)
            finishPicture();
        break;
    case Dest::StyleEntry:
        if (outer == Dest::StyleSheet) {
            StyleDef def{closed.chr, closed.para, closed.charStyle};
            const int key = closed.charStyle ? -1 - closed.styleNo : closed.styleNo;
            styles_[key] = def;
        }
        break;
    case Dest::LevelText:
        break;
    case Dest::ListLevel:
        if (outer == Dest::List && currentList_.levels.size() < 9)
            currentList_.levels.push_back(currentLevel_);
        break;
    case Dest::List:
        if (outer == Dest::ListTable)
            listDefs_[currentListId_] = currentList_;
        break;
    case Dest::Override:
        if (outer == Dest::OverrideTable)
            overrides_[overrideLs_] = overrideList_;
        break;
    case Dest::FontTable:
        if (currentFont_ != INT32_MIN && fonts_[currentFont_].name.isEmpty()) {
            // An entry whose name lacked the closing semicolon.
            flushFontName();
            fonts_[currentFont_].name = fontName_.trimmed();
        }
        fontName_.clear();
        formatCache_.clear();
        break;
    case Dest::ColorTable:
        formatCache_.clear();
        break;
    default:
        break;
    }
}

void Reader::finishPicture() {
    inPicture_ = false;
    if (pictData_.isEmpty() || pictKind_ == PictureKind::None) {
        pictData_.clear();
        return;
    }
    QByteArray data = std::move(pictData_);
    pictData_ = QByteArray();
    if (pictKind_ == PictureKind::Bmp) {
        // RTF carries a device-independent bitmap without the file header.
        if (data.size() < 40) {
            return;
        }
        const auto u32 = [&data](int at) {
            return static_cast<quint32>(static_cast<unsigned char>(data[at])) |
                   static_cast<quint32>(static_cast<unsigned char>(data[at + 1])) << 8 |
                   static_cast<quint32>(static_cast<unsigned char>(data[at + 2])) << 16 |
                   static_cast<quint32>(static_cast<unsigned char>(data[at + 3])) << 24;
        };
        const quint32 headerSize = u32(0);
        const quint16 bits = static_cast<quint16>(static_cast<unsigned char>(data[14]) |
                                                  static_cast<unsigned char>(data[15]) << 8);
        quint32 colors = headerSize >= 40 ? u32(32) : 0;
        if (colors == 0 && bits <= 8)
            colors = 1u << bits;
        if (colors > 256)
            colors = 256;
        const quint32 offset = 14 + std::min<quint32>(headerSize, 1024) + colors * 4;
        QByteArray file("BM");
        const quint32 total = 14 + static_cast<quint32>(data.size());
        for (const quint32 v : {total, quint32{0}, offset})
            for (int i = 0; i < 4; ++i)
                file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        file.append(data);
        data = std::move(file);
    }
    if (pictKind_ == PictureKind::Png || pictKind_ == PictureKind::Jpeg) {
        // Trust the data's own signature over the control word.
        const PictureKind actual = pictureKindOf(data);
        if (actual != PictureKind::None)
            pictKind_ = actual;
    }
    // Size shown: the goal size scaled, else the picture's own size.
    const bool metafile = pictKind_ == PictureKind::Wmf || pictKind_ == PictureKind::Emf;
    double w = goalw_ > 0 ? twipsToPx(goalw_) : 0;
    double h = goalh_ > 0 ? twipsToPx(goalh_) : 0;
    if (w <= 0 && picw_ > 0)
        w = metafile ? picw_ * 96.0 / 2540.0 : picw_;
    if (h <= 0 && pich_ > 0)
        h = metafile ? pich_ * 96.0 / 2540.0 : pich_;
    if ((w <= 0 || h <= 0) && !metafile) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        const QSize own = QImageReader(&buffer).size();
        if (w <= 0)
            w = own.width();
        if (h <= 0)
            h = own.height();
    }
    w = w * clamp(scalex_, 1, 10000) / 100.0;
    h = h * clamp(scaley_, 1, 10000) / 100.0;
    w = std::min<double>(w, kMaxImagePx);
    h = std::min<double>(h, kMaxImagePx);

    const QString name = addPicture(document_, pictKind_, data,
                                    QSize(static_cast<int>(w + 0.5), static_cast<int>(h + 0.5)));
    QTextImageFormat image;
    image.merge(formatOf(state().chr));
    image.setName(name);
    if (w > 0)
        image.setWidth(w);
    if (h > 0)
        image.setHeight(h);
    if (picFlow_ != FlowInLine)
        image.setProperty(PictureFlowProperty, picFlow_);
    shapeHadPicture_ = true;
    para_.spans.push_back({QString(), image, true});
}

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
                        [](const Cell& c) { return !c.blocks.empty(); })) {
            t.current.def = rowDefs_[d];
            t.current.def.pending = CellDef{};
            t.rows.push_back(std::move(t.current));
            t.current = Row{};
        }
        Block block;
        block.table = std::make_unique<Table>(std::move(t));
        tables_.pop_back();
        if (!block.table->rows.empty())
            emitBlockSink(std::move(block), d - 1);
    }
}

void Reader::endParagraph(int cellDepth) {
    flushBytes();
    const ParaState& p = state().para;
    int depth = p.nesting > 0 ? p.nesting : (p.inTable ? 1 : 0);
    if (cellDepth > 0)
        depth = cellDepth;
    depth = std::min(depth, kMaxTableDepth);
    closeTablesDeeperThan(depth);
    while (static_cast<int>(tables_.size()) < depth) {
        tables_.emplace_back();
        tables_.back().current.cells.emplace_back();
    }

    if (para_.spans.empty() && p.style.borderBottom.widthTwips > 0 &&
        p.style.borderTop.widthTwips == 0 && p.style.borderLeft.widthTwips == 0 &&
        p.style.borderRight.widthTwips == 0) {
        // An empty paragraph with only a bottom border is how a horizontal line travels.
        ParaState line = p;
        line.style.borderBottom = BorderLine{};
        para_.format = blockFormatOf(line);
        para_.format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                                 QTextLength(QTextLength::PercentageLength, 100));
    } else {
        para_.format = blockFormatOf(p);
    }
    nextPageBreak_ = false;
    para_.mark = state().chr;
    if (p.list != 0 || p.oldList >= 0) {
        QTextListFormat lf;
        QString text;
        int nfc = p.oldList;
        int key = p.oldList >= 0 ? -1 - p.oldList : p.list;
        const auto o = overrides_.find(p.list);
        const int id = o != overrides_.end() ? o->second : p.list;
        const auto def = listDefs_.find(id);
        if (p.oldList < 0) {
            nfc = 23;
            if (def != listDefs_.end() && !def->second.levels.empty()) {
                const auto& levels = def->second.levels;
                const LevelDef& level = levels[static_cast<size_t>(
                    clamp(p.level, 0, static_cast<int>(levels.size()) - 1))];
                nfc = level.nfc;
                text = level.text;
            }
        }
        lf.setStyle(listStyleOf(nfc, text));
        lf.setIndent(clamp(p.level, 0, 8) + 1);
        if (nfc >= 0 && nfc <= 4 && !text.isEmpty()) {
            // The level text: a length, then the number's place holders among literal text.
            const QString body = text.mid(1);
            qsizetype first = -1, last = -1;
            for (qsizetype i = 0; i < body.size(); ++i)
                if (body[i].unicode() < 9) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            if (first >= 0) {
                lf.setNumberPrefix(body.left(first));
                QString suffix = body.mid(last + 1);
                if (suffix.endsWith(QLatin1Char(';')))
                    suffix.chop(1);
                lf.setNumberSuffix(suffix);
            }
        }
        para_.list = key;
        para_.level = clamp(p.level, 0, 8);
        para_.listFormat = lf;
    }
    Block block;
    block.paragraph = std::move(para_);
    para_ = Paragraph{};
    emitBlockSink(std::move(block), depth);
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
    t.current.def = rowDefs_[depth];
    t.current.def.pending = CellDef{};
    if (!t.current.cells.empty() || !t.current.def.cells.empty())
        t.rows.push_back(std::move(t.current));
    t.current = Row{};
    t.current.cells.emplace_back();
}

void Reader::handleSymbol(char symbol) {
    switch (symbol) {
    case '\\':
    case '{':
    case '}': {
        flushBytes();
        const QChar c(static_cast<char16_t>(static_cast<unsigned char>(symbol)));
        appendText(QStringView(&c, 1));
        return;
    }
    case '~':
        flushBytes();
        appendChar(u'\u00A0');
        return;
    case '-':
        flushBytes();
        appendChar(u'\u00AD');
        return;
    case '_':
        flushBytes();
        appendChar(u'\u2011');
        return;
    case '\t':
        flushBytes();
        appendChar(u'\t');
        return;
    default:
        return;
    }
}

void Reader::handleWord(const Token& t) {
    const auto found = words().find(t.text);
    const Word word = found == words().end() ? W_unknown : found->second;
    GroupState& s = state();
    CharState& c = s.chr;
    ParaState& p = s.para;
    const int n = t.param;
    const bool on = !t.hasParam || n != 0;

    // Words that start a destination take the group over.
    switch (word) {
    case W_fonttbl:
        s.dest = Dest::FontTable;
        currentFont_ = INT32_MIN;
        return;
    case W_colortbl:
        s.dest = Dest::ColorTable;
        colors_.clear();
        colorSet_ = false;
        red_ = green_ = blue_ = 0;
        return;
    case W_stylesheet:
        s.dest = Dest::StyleSheet;
        return;
    case W_listtable:
        s.dest = Dest::ListTable;
        return;
    case W_list:
        if (s.dest == Dest::ListTable) {
            s.dest = Dest::List;
            currentList_ = ListDef{};
            currentListId_ = 0;
        }
        return;
    case W_listlevel:
        if (s.dest == Dest::List) {
            s.dest = Dest::ListLevel;
            currentLevel_ = LevelDef{};
        }
        return;
    case W_leveltext:
        if (s.dest == Dest::ListLevel)
            s.dest = Dest::LevelText;
        else
            s.dest = Dest::Skip;
        return;
    case W_listoverridetable:
        s.dest = Dest::OverrideTable;
        return;
    case W_listoverride:
        if (s.dest == Dest::OverrideTable) {
            s.dest = Dest::Override;
            overrideList_ = overrideLs_ = 0;
        }
        return;
    case W_field:
        if (fields_.size() < 100000) {
            fields_.emplace_back();
            c.field = static_cast<int>(fields_.size()) - 1;
        }
        return;
    case W_fldinst:
        s.dest = Dest::FieldInst;
        return;
    case W_fldrslt:
        if (c.field >= 0 && c.field < static_cast<int>(fields_.size())) {
            Field& f = fields_[static_cast<size_t>(c.field)];
            f.href = hyperlinkTarget(f.instruction);
            if (f.href.isEmpty())
                c.field = -1; // other fields show their result as plain text
        }
        return;
    case W_pict:
        if (s.dest == Dest::Text || s.dest == Dest::ShapeInst) {
            flushBytes();
            s.dest = Dest::Picture;
            inPicture_ = true;
            pictKind_ = PictureKind::None;
            pictData_.clear();
            pictNibble_ = -1;
            picw_ = pich_ = goalw_ = goalh_ = picFlow_ = 0;
            scalex_ = scaley_ = 100;
        } else {
            s.dest = Dest::Skip;
        }
        return;
    case W_shpinst:
        if (s.dest == Dest::Text) {
            s.dest = Dest::ShapeInst;
            shapeHadPicture_ = false;
        }
        return;
    case W_shprslt:
        if (shapeHadPicture_)
            s.dest = Dest::Skip;
        return;
    case W_pn:
        if (s.dest == Dest::Text) {
            s.dest = Dest::OldList;
            // The numbering kind belongs to the paragraph, outside this group.
            pnTarget_ = static_cast<int>(stack_.size()) - 2;
            if (pnTarget_ >= 0)
                stack_[static_cast<size_t>(pnTarget_)].para.oldList = 23;
        }
        return;
    case W_skipdest:
        s.dest = Dest::Skip;
        return;
    default:
        break;
    }

    if (s.dest == Dest::Skip)
        return;

    switch (s.dest) {
    case Dest::FontTable:
        switch (word) {
        case W_f:
            currentFont_ = n;
            fonts_[n] = Font{};
            fontNameBytes_.clear();
            fontName_.clear();
            return;
        case W_fcharset:
            if (currentFont_ != INT32_MIN)
                fonts_[currentFont_].charset = n;
            return;
        case W_cpg:
            if (currentFont_ != INT32_MIN)
                fonts_[currentFont_].codePage = n;
            return;
        case W_u:
            // A Unicode character in a font name.
            flushFontName();
            if (fontName_.size() < 256)
                fontName_.append(QChar(static_cast<char16_t>(n < 0 ? n + 65536 : n)));
            skipBytes_ = s.uc;
            return;
        default:
            return;
        }
    case Dest::ColorTable:
        switch (word) {
        case W_red:
            red_ = clamp(n, 0, 255);
            colorSet_ = true;
            return;
        case W_green:
            green_ = clamp(n, 0, 255);
            colorSet_ = true;
            return;
        case W_blue:
            blue_ = clamp(n, 0, 255);
            colorSet_ = true;
            return;
        default:
            return;
        }
    case Dest::List:
        if (word == W_listid)
            currentListId_ = n;
        return;
    case Dest::ListLevel:
        if (word == W_levelnfc || word == W_levelnfcn)
            currentLevel_.nfc = n;
        return;
    case Dest::Override:
        if (word == W_listid)
            overrideList_ = n;
        else if (word == W_ls)
            overrideLs_ = n;
        return;
    case Dest::OldList:
        switch (word) {
        case W_pnlvlblt:
        case W_pndec:
        case W_pnucltr:
        case W_pnlcltr:
        case W_pnucrm:
        case W_pnlcrm: {
            const int kind = word == W_pnlvlblt  ? 23
                             : word == W_pndec   ? 0
                             : word == W_pnucltr ? 3
                             : word == W_pnlcltr ? 4
                             : word == W_pnucrm  ? 1
                                                 : 2;
            if (pnTarget_ >= 0 && pnTarget_ < static_cast<int>(stack_.size()))
                stack_[static_cast<size_t>(pnTarget_)].para.oldList = kind;
            return;
        }
        default:
            return;
        }
    case Dest::Picture:
        switch (word) {
        case W_pngblip:
            pictKind_ = PictureKind::Png;
            return;
        case W_jpegblip:
            pictKind_ = PictureKind::Jpeg;
            return;
        case W_emfblip:
            pictKind_ = PictureKind::Emf;
            return;
        case W_wmetafile:
            pictKind_ = PictureKind::Wmf;
            return;
        case W_dibitmap:
            pictKind_ = PictureKind::Bmp;
            return;
        case W_picw:
            picw_ = clamp(n, 0, 1 << 24);
            return;
        case W_pich:
            pich_ = clamp(n, 0, 1 << 24);
            return;
        case W_picwgoal:
            goalw_ = clamp(n, 0, 1 << 24);
            return;
        case W_pichgoal:
            goalh_ = clamp(n, 0, 1 << 24);
            return;
        case W_picscalex:
            scalex_ = n;
            return;
        case W_picscaley:
            scaley_ = n;
            return;
        case W_hlpicflow:
            picFlow_ = clamp(n, 0, 2);
            return;
        case W_bin: {
            const std::string_view data = tokenizer_->binary(n);
            pictData_.append(data.data(), static_cast<qsizetype>(data.size()));
            return;
        }
        default:
            return;
        }
    default:
        break;
    }

    switch (word) {
    case W_rtf:
        result_.rtfHeader = true;
        return;
    case W_ansicpg:
        if (n > 0)
            ansiCodePage_ = n;
        return;
    case W_mac:
        ansiCodePage_ = 10000;
        return;
    case W_pc:
        ansiCodePage_ = 437;
        return;
    case W_pca:
        ansiCodePage_ = 850;
        return;
    case W_deff:
        defaultFont_ = n;
        for (GroupState& g : stack_)
            if (g.chr.font < 0)
                g.chr.font = n;
        return;
    case W_paperw:
        result_.parameters.paperWidth = clamp(n, 1, 1 << 22);
        result_.parametersRead = true;
        return;
    case W_paperh:
        result_.parameters.paperHeight = clamp(n, 1, 1 << 22);
        result_.parametersRead = true;
        return;
    case W_margl:
        result_.parameters.marginLeft = clamp(n, 0, 1 << 22);
        result_.parametersRead = true;
        return;
    case W_margr:
        result_.parameters.marginRight = clamp(n, 0, 1 << 22);
        result_.parametersRead = true;
        return;
    case W_margt:
        result_.parameters.marginTop = clamp(n, 0, 1 << 22);
        result_.parametersRead = true;
        return;
    case W_margb:
        result_.parameters.marginBottom = clamp(n, 0, 1 << 22);
        result_.parametersRead = true;
        return;
    case W_uc:
        s.uc = clamp(n, 0, 16);
        return;
    case W_u:
        flushBytes();
        appendChar(static_cast<char16_t>(n < 0 ? n + 65536 : n));
        skipBytes_ = s.uc;
        return;
    case W_f:
        c.font = n;
        return;
    case W_plain: {
        const int field = c.field;
        c = CharState{};
        c.font = defaultFont_;
        c.field = field;
        return;
    }
    case W_b:
        c.bold = on;
        return;
    case W_i:
        c.italic = on;
        return;
    case W_ul:
        c.underline = on ? TextStyle::SingleUnderline : TextStyle::NoUnderline;
        return;
    case W_ulnone:
        c.underline = TextStyle::NoUnderline;
        return;
    case W_uld:
        c.underline = on ? TextStyle::DottedUnderline : TextStyle::NoUnderline;
        return;
    case W_uldb:
        c.underline = on ? TextStyle::DoubleUnderline : TextStyle::NoUnderline;
        return;
    case W_ulw:
        c.underline = on ? TextStyle::WordUnderline : TextStyle::NoUnderline;
        return;
    case W_ulwave:
        c.underline = on ? TextStyle::WaveUnderline : TextStyle::NoUnderline;
        return;
    case W_uldash:
        c.underline = on ? TextStyle::DashedUnderline : TextStyle::NoUnderline;
        return;
    case W_ulth:
        c.underline = on ? TextStyle::ThickUnderline : TextStyle::NoUnderline;
        return;
    case W_strike:
    case W_striked:
        c.strike = on;
        return;
    case W_hloverline:
        c.overline = on;
        return;
    case W_caps:
        c.caps = on;
        return;
    case W_v:
        c.hidden = on;
        return;
    case W_sub:
        c.vertical = on ? TextStyle::Subscript : TextStyle::Baseline;
        return;
    case W_super:
        c.vertical = on ? TextStyle::Superscript : TextStyle::Baseline;
        return;
    case W_up:
        c.vertical = on ? TextStyle::Superscript : TextStyle::Baseline;
        return;
    case W_dn:
        c.vertical = on ? TextStyle::Subscript : TextStyle::Baseline;
        return;
    case W_nosupersub:
        c.vertical = TextStyle::Baseline;
        return;
    case W_fs:
        c.halfPoints = t.hasParam ? clamp(n, 2, 3276) : 24;
        return;
    case W_cf:
        c.fg = clamp(n, 0, 65535);
        return;
    case W_cb:
    case W_highlight:
    case W_chcbpat:
        c.bg = clamp(n, 0, 65535);
        return;
    case W_cs:
        if (s.dest == Dest::StyleEntry) {
            s.styleNo = n;
            s.charStyle = true;
        } else if (const auto it = styles_.find(-1 - n); it != styles_.end()) {
            const int field = c.field;
            c = it->second.chr;
            c.field = field;
        }
        return;
    case W_s:
        if (s.dest == Dest::StyleEntry) {
            s.styleNo = n;
            s.charStyle = false;
        } else if (const auto it = styles_.find(n); it != styles_.end()) {
            const ParaState kept = p;
            p = it->second.para;
            // Tab stops written with the paragraph add to the style's: take them from there.
            p.style.tabs = kept.style.tabs;
            p.pageBreakBefore = kept.pageBreakBefore;
            p.oldList = kept.oldList;
            p.inTable = kept.inTable;
            p.nesting = kept.nesting;
            p.list = kept.list;
            p.level = kept.level;
            const int field = c.field;
            c = it->second.chr;
            c.field = field;
        }
        return;
    case W_pard:
        p = ParaState{};
        return;
    case W_ql:
        p.style.alignment = Qt::AlignLeft;
        return;
    case W_qc:
        p.style.alignment = Qt::AlignHCenter;
        return;
    case W_qr:
        p.style.alignment = Qt::AlignRight;
        return;
    case W_qj:
        p.style.alignment = Qt::AlignJustify;
        return;
    case W_li:
    case W_lin:
        p.style.leftIndent = clamp(n, -31680, 31680);
        return;
    case W_ri:
    case W_rin:
        p.style.rightIndent = clamp(n, -31680, 31680);
        return;
    case W_fi:
        p.style.firstIndent = clamp(n, -31680, 31680);
        return;
    case W_sb:
        p.style.spaceBefore = clamp(n, 0, 31680);
        return;
    case W_sa:
        p.style.spaceAfter = clamp(n, 0, 31680);
        return;
    case W_sl:
        p.spacing = clamp(n, -31680, 31680);
        return;
    case W_slmult:
        p.spacingMultiple = on;
        return;
    case W_cbpat:
        p.shading = clamp(n, 0, 65535);
        return;
    case W_brdrt:
        s.border = BorderTarget::ParaTop;
        p.style.borderTop = BorderLine{};
        p.style.borderTop.widthTwips = 15;
        return;
    case W_brdrl:
        s.border = BorderTarget::ParaLeft;
        p.style.borderLeft = BorderLine{};
        p.style.borderLeft.widthTwips = 15;
        return;
    case W_brdrb:
        s.border = BorderTarget::ParaBottom;
        p.style.borderBottom = BorderLine{};
        p.style.borderBottom.widthTwips = 15;
        return;
    case W_brdrr:
        s.border = BorderTarget::ParaRight;
        p.style.borderRight = BorderLine{};
        p.style.borderRight.widthTwips = 15;
        return;
    case W_brdrbox:
        s.border = BorderTarget::ParaBox;
        for (BorderLine* b : {&p.style.borderTop, &p.style.borderLeft, &p.style.borderBottom,
                              &p.style.borderRight}) {
            *b = BorderLine{};
            b->widthTwips = 15;
        }
        return;
    case W_clbrdrt:
    case W_clbrdrl:
    case W_clbrdrb:
    case W_clbrdrr: {
        s.border = word == W_clbrdrt   ? BorderTarget::CellTop
                   : word == W_clbrdrl ? BorderTarget::CellLeft
                   : word == W_clbrdrb ? BorderTarget::CellBottom
                                       : BorderTarget::CellRight;
        int* colorIndex = nullptr;
        if (BorderLine* b = borderFor(s.border, &colorIndex)) {
            *b = BorderLine{};
            b->widthTwips = 15;
        }
        return;
    }
    case W_brdrs:
    case W_brdrth:
    case W_brdrdb:
    case W_brdrdot:
    case W_brdrdash:
    case W_brdrnone:
    case W_brdrw:
    case W_brdrcf:
    case W_brsp: {
        std::vector<BorderTarget> targets{s.border};
        if (s.border == BorderTarget::ParaBox)
            targets = {BorderTarget::ParaTop, BorderTarget::ParaLeft, BorderTarget::ParaBottom,
                       BorderTarget::ParaRight};
        for (const BorderTarget target : targets) {
            int* colorIndex = nullptr;
            BorderLine* b = borderFor(target, &colorIndex);
            if (!b)
                continue;
            switch (word) {
            case W_brdrs:
                b->style = BorderLine::Single;
                break;
            case W_brdrth:
                b->style = BorderLine::Thick;
                break;
            case W_brdrdb:
                b->style = BorderLine::Double;
                break;
            case W_brdrdot:
                b->style = BorderLine::Dotted;
                break;
            case W_brdrdash:
                b->style = BorderLine::Dashed;
                break;
            case W_brdrnone:
                b->widthTwips = 0;
                break;
            case W_brdrw:
                if (b->widthTwips != 0)
                    b->widthTwips = clamp(n, 1, 255);
                break;
            case W_brdrcf:
                *colorIndex = clamp(n, 0, 65535);
                break;
            default:
                b->spaceTwips = clamp(n, 0, 31680);
                break;
            }
        }
        return;
    }
    case W_tqc:
        p.tabKind = TabStop::Center;
        return;
    case W_tqr:
        p.tabKind = TabStop::Right;
        return;
    case W_tqdec:
        p.tabKind = TabStop::Decimal;
        return;
    case W_tx:
        if (p.style.tabs.size() < 64)
            p.style.tabs.append(TabStop{clamp(n, 0, 31680 * 4), p.tabKind});
        p.tabKind = TabStop::Left;
        return;
    case W_intbl:
        p.inTable = true;
        return;
    case W_itap:
        p.nesting = clamp(n, 0, kMaxTableDepth);
        if (p.nesting > 0)
            p.inTable = true;
        return;
    case W_ls:
        p.list = n;
        return;
    case W_ilvl:
        p.level = clamp(n, 0, 8);
        return;
    case W_pagebb:
        p.pageBreakBefore = on;
        return;
    case W_rtlpar:
        p.style.rightToLeft = true;
        return;
    case W_ltrpar:
        p.style.rightToLeft = false;
        return;
    case W_hlclear:
        p.style.clear = static_cast<ParaStyle::Clear>(clamp(n, 0, 3));
        return;
    case W_trowd: {
        const int depth = std::max(1, std::min(p.nesting > 0 ? p.nesting : 1, kMaxTableDepth));
        rowDefs_[depth] = RowDef{};
        return;
    }
    case W_trgaph:
    case W_trleft:
    case W_cellx:
    case W_clmgf:
    case W_clmrg:
    case W_clvmgf:
    case W_clvmrg:
    case W_clvertalt:
    case W_clvertalc:
    case W_clvertalb:
    case W_clcbpat: {
        const int depth = std::max(1, std::min(p.nesting > 0 ? p.nesting : 1, kMaxTableDepth));
        RowDef& row = rowDefs_[depth];
        CellDef& cell = row.pending;
        switch (word) {
        case W_trgaph:
            row.gap = clamp(n, 0, 31680);
            break;
        case W_trleft:
            row.left = clamp(n, -31680, 31680);
            break;
        case W_cellx:
            cell.right = clamp(n, -31680, 31680 * 8);
            cell.background = colorAt(colors_, cell.shading);
            if (static_cast<int>(row.cells.size()) < kMaxCellsPerRow) {
                for (size_t i = 0; i < 4; ++i)
                    cell.borders[i].color = colorAt(colors_, cell.borderColor[i]);
                row.cells.push_back(cell);
            }
            cell = CellDef{};
            break;
        case W_clmgf:
            cell.hMergeFirst = true;
            break;
        case W_clmrg:
            cell.hMerged = true;
            break;
        case W_clvmgf:
            cell.vMergeFirst = true;
            break;
        case W_clvmrg:
            cell.vMerged = true;
            break;
        case W_clvertalt:
            cell.vAlign = 0;
            break;
        case W_clvertalc:
            cell.vAlign = 1;
            break;
        case W_clvertalb:
            cell.vAlign = 2;
            break;
        default:
            cell.shading = clamp(n, 0, 65535);
            break;
        }
        return;
    }
    case W_cell:
        if (s.dest == Dest::Text && !inPicture_)
            endCell(1);
        return;
    case W_nestcell:
        if (s.dest == Dest::Text && !inPicture_)
            endCell(std::max(2, std::min(p.nesting, kMaxTableDepth)));
        return;
    case W_row:
        if (s.dest == Dest::Text && !inPicture_)
            finishRow(1);
        return;
    case W_nestrow:
        if (s.dest == Dest::Text && !inPicture_)
            finishRow(std::max(2, std::min(p.nesting, kMaxTableDepth)));
        return;
    case W_par:
    case W_sect:
        if (s.dest == Dest::Text && !inPicture_)
            endParagraph(0);
        return;
    case W_page:
        if (s.dest == Dest::Text && !inPicture_) {
            flushBytes();
            if (!para_.spans.empty())
                endParagraph(0);
            nextPageBreak_ = true;
        }
        return;
    case W_line:
        flushBytes();
        appendChar(u'\u2028');
        return;
    case W_tab:
        flushBytes();
        appendChar(u'\t');
        return;
    case W_emdash:
        flushBytes();
        appendChar(u'\u2014');
        return;
    case W_endash:
        flushBytes();
        appendChar(u'\u2013');
        return;
    case W_bullet:
        flushBytes();
        appendChar(u'\u2022');
        return;
    case W_lquote:
        flushBytes();
        appendChar(u'\u2018');
        return;
    case W_rquote:
        flushBytes();
        appendChar(u'\u2019');
        return;
    case W_ldblquote:
        flushBytes();
        appendChar(u'\u201C');
        return;
    case W_rdblquote:
        flushBytes();
        appendChar(u'\u201D');
        return;
    case W_emspace:
        flushBytes();
        appendChar(u'\u2003');
        return;
    case W_enspace:
        flushBytes();
        appendChar(u'\u2002');
        return;
    case W_qmspace:
        flushBytes();
        appendChar(u'\u2005');
        return;
    case W_zwj:
        flushBytes();
        appendChar(u'\u200D');
        return;
    case W_zwnj:
        flushBytes();
        appendChar(u'\u200C');
        return;
    case W_ltrmark:
        flushBytes();
        appendChar(u'\u200E');
        return;
    case W_rtlmark:
        flushBytes();
        appendChar(u'\u200F');
        return;
    default:
        return;
    }
}

ReadResult Reader::run(std::string_view input, QTextCursor cursor, bool replacing) {
    emitter_ = std::make_unique<Emitter>(cursor, true, replacing,
                                         [this](const CharState& s) { return formatOf(s); });
    cellBudget_ = static_cast<int>(std::min<size_t>(input.size() / 2 + 10000, 50'000'000));
    stack_.reserve(64);
    stack_.emplace_back();
    Tokenizer tokenizer(input);
    tokenizer_ = &tokenizer;
    bool pendingStar = false;
    for (Token t = tokenizer.next(); t.kind != Token::End; t = tokenizer.next()) {
        // The characters after \uN that stand in for it.
        if (skipBytes_ > 0) {
            if (t.kind == Token::Text) {
                const size_t skip =
                    std::min<size_t>(static_cast<size_t>(skipBytes_), t.text.size());
                skipBytes_ -= static_cast<int>(skip);
                t.text.remove_prefix(skip);
                if (t.text.empty())
                    continue;
            } else if (t.kind == Token::HexByte || t.kind == Token::ControlSymbol ||
                       (t.kind == Token::ControlWord && t.text != "u")) {
                --skipBytes_;
                if (t.kind == Token::ControlWord && t.text == "bin")
                    tokenizer.binary(t.param);
                continue;
            }
        }
        switch (t.kind) {
        case Token::GroupStart:
            pendingStar = false;
            pushGroup();
            break;
        case Token::GroupEnd:
            pendingStar = false;
            popGroup();
            break;
        case Token::ControlSymbol:
            if (t.symbol == '*') {
                pendingStar = true;
                break;
            }
            handleSymbol(t.symbol);
            break;
        case Token::ControlWord:
            if (t.text == "bin" && state().dest != Dest::Picture) {
                // Binary data is skipped wherever it is not a picture's, also in skipped groups.
                tokenizer.binary(t.param);
                break;
            }
            if (state().dest == Dest::Skip)
                break;
            if (pendingStar) {
                pendingStar = false;
                if (words().find(t.text) == words().end()) {
                    state().dest = Dest::Skip;
                    break;
                }
            }
            if (t.text != "u" && t.text != "par" && !bytes_.empty())
                flushBytes();
            handleWord(t);
            break;
        case Token::HexByte:
            if (state().dest == Dest::Picture) {
                pictData_.append(t.symbol);
            } else if (state().dest == Dest::FontTable) {
                if (fontNameBytes_.size() < 1024)
                    fontNameBytes_.push_back(t.symbol);
            } else if (state().dest == Dest::ColorTable || state().dest == Dest::Skip) {
            } else {
                const int cp = codePage();
                if (!bytes_.empty() && cp != bytesCodePage_)
                    flushBytes();
                bytesCodePage_ = cp;
                bytes_.push_back(t.symbol);
            }
            break;
        case Token::Text: {
            const Dest dest = state().dest;
            if (dest == Dest::Picture) {
                // Hex digits, with any white space between them.
                static const auto hex = [] {
                    std::array<signed char, 256> table{};
                    table.fill(-1);
                    for (int i = 0; i < 10; ++i)
                        table[static_cast<size_t>('0' + i)] = static_cast<signed char>(i);
                    for (int i = 0; i < 6; ++i) {
                        table[static_cast<size_t>('a' + i)] = static_cast<signed char>(10 + i);
                        table[static_cast<size_t>('A' + i)] = static_cast<signed char>(10 + i);
                    }
                    return table;
                }();
                const qsizetype at = pictData_.size();
                pictData_.resize(at + static_cast<qsizetype>(t.text.size() / 2 + 1));
                char* out = pictData_.data() + at;
                for (const char ch : t.text) {
                    const int v = hex[static_cast<unsigned char>(ch)];
                    if (v < 0)
                        continue;
                    if (pictNibble_ < 0) {
                        pictNibble_ = v;
                    } else {
                        *out++ = static_cast<char>(pictNibble_ << 4 | v);
                        pictNibble_ = -1;
                    }
                }
                pictData_.resize(out - pictData_.constData());
                break;
            }
            if (dest == Dest::FontTable) {
                for (const char ch : t.text) {
                    if (ch == ';') {
                        flushFontName();
                        if (currentFont_ != INT32_MIN)
                            fonts_[currentFont_].name = fontName_.trimmed();
                        fontName_.clear();
                    } else if (fontNameBytes_.size() < 1024) {
                        fontNameBytes_.push_back(ch);
                    }
                }
                break;
            }
            if (dest == Dest::ColorTable) {
                for (const char ch : t.text) {
                    if (ch != ';')
                        continue;
                    colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                    if (colors_.size() > 65536)
                        colors_.pop_back();
                    red_ = green_ = blue_ = 0;
                    colorSet_ = false;
                }
                break;
            }
            if (dest != Dest::Text && dest != Dest::FieldInst && dest != Dest::LevelText)
                break;
            // Plain ASCII goes straight in; 8-bit bytes wait for decoding.
            const int cp = codePage();
            std::string_view rest = t.text;
            while (!rest.empty()) {
                size_t ascii = 0;
                if (bytes_.empty())
                    while (ascii < rest.size() && static_cast<unsigned char>(rest[ascii]) < 0x80)
                        ++ascii;
                if (ascii > 0) {
                    appendText(QString::fromLatin1(rest.data(), static_cast<qsizetype>(ascii)));
                    rest.remove_prefix(ascii);
                    continue;
                }
                if (!bytes_.empty() && cp != bytesCodePage_)
                    flushBytes();
                bytesCodePage_ = cp;
                bytes_.append(rest.data(), rest.size());
                rest = {};
            }
            break;
        }
        case Token::End:
            break;
        }
    }
    flushBytes();
    if (!para_.spans.empty() || !tables_.empty()) {
        if (!para_.spans.empty())
            endParagraph(tables_.empty() ? 0 : static_cast<int>(tables_.size()));
        closeTablesDeeperThan(0);
    }
    return result_;
}

} // namespace

ReadResult readRtf(QByteArrayView rtf, QTextDocument& document, StyleTable& table) {
    document.clear();
    // A document read whole has nothing to undo; recording every insertion would only cost.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    Reader reader(table, document);
    QTextCursor cursor(&document);
    // One edit block: the layout hears of the change once.
    cursor.beginEditBlock();
    ReadResult result =
        reader.run(std::string_view(rtf.data(), static_cast<size_t>(rtf.size())), cursor, true);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    setDocumentParameters(document, result.parameters);
    return result;
}

ReadResult insertRtf(QByteArrayView rtf, QTextCursor& cursor, StyleTable& table) {
    Reader reader(table, *cursor.document());
    cursor.beginEditBlock();
    ReadResult result =
        reader.run(std::string_view(rtf.data(), static_cast<size_t>(rtf.size())), cursor, false);
    cursor.endEditBlock();
    return result;
}

} // namespace hl::rtf
