#pragma once
// The RTF reader's own parts, shared by its files: the state of the groups, the blocks read
// and the reader itself. Each control word's meaning lives with its kind of content in
// diary/rtf/reader/*Words.cpp; RtfReader.cpp drives them.

#include "diary/Pictures.h"
#include "diary/rtf/RtfReader.h"
#include "diary/rtf/Tokenizer.h"

#include <QTextCursor>
#include <QTextList>
#include <QTextListFormat>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QTextDocument;

namespace hl::rtf::detail {

// Limits that keep hostile input from using memory or stack without bound.
constexpr int kMaxGroupDepth = 4096;
constexpr int kMaxTableDepth = 16;
constexpr int kMaxCellsPerRow = 256;
// A row takes the cells its definition declares, so a few bytes can ask for many cells: the
// cells of a document are bounded by its bytes (far fewer than any writer spends on a cell)
// and by what a page lays out without stalling.
constexpr int kInputBytesPerCell = 16;
constexpr int kMaxTableCells = 100'000;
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
    // The preferred width (\clwWidth) and its unit (\clftsWidth): 2 is a share of the text
    // width in 50ths of a percent.
    int widthUnit = 0;
    int preferredWidth = 0;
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

inline QColor colorAt(const std::vector<QColor>& colors, int index) {
    if (index <= 0 || index >= static_cast<int>(colors.size()))
        return {};
    return colors[static_cast<size_t>(index)];
}

inline int clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

class Reader;

// What a control word does, by where it is met. `arg` is the row's value (a character, a
// style, a kind), so that words alike share one handler.
using WordHandler = void (*)(Reader& reader, const Token& token, int arg);

enum class Scope {
    Start,      // begins or marks a destination; met anywhere outside skipped groups
    Body,       // text, fields, style sheet: the formatting words
    FontTable,  // the only words a font table knows
    ColorTable, // ... a colour table
    Lists,      // ... list definitions, overrides and old-style numbering
    Picture,    // ... a picture
};
constexpr size_t kScopeCount = 6;

struct WordRow {
    std::string_view word;
    Scope scope;
    WordHandler handler;
    int arg = 0;
};

struct WordSlot {
    WordHandler handler = nullptr;
    int arg = 0;
};
using WordTable = std::unordered_map<std::string_view, std::array<WordSlot, kScopeCount>>;

// The words that do nothing but must be known: behind \* an unknown word skips its group.
void ignoreWord(Reader&, const Token&, int);

inline bool isOn(const Token& t) {
    return !t.hasParam || t.param != 0;
}

class Reader {
public:
    Reader(StyleTable& table, QTextDocument& document)
        : table_(table)
        , document_(document) {}

    ReadResult run(std::string_view input, QTextCursor cursor, bool replacing);

private:
    // Every known control word, from the tables of each kind of content.
    static const WordTable& words();
    static std::vector<WordRow> documentWords();
    static std::vector<WordRow> characterWords();
    static std::vector<WordRow> paragraphWords();
    static std::vector<WordRow> tableWords();
    static std::vector<WordRow> pictureWords();
    static std::vector<WordRow> fieldWords();
    static std::vector<WordRow> listWords();

    // Text handling
    void flushBytes();
    void appendText(QStringView text);
    void appendChar(char16_t c) {
        const QChar ch(c);
        appendText(QStringView(&ch, 1));
    }
    int codePage() const;
    void flushFontName();
    void fontTableText(std::string_view text);
    void colorTableText(std::string_view text);
    void pictureText(std::string_view text);
    void bodyText(std::string_view text);

    void handleWord(const Token& t);
    void handleSymbol(char symbol);
    void pushGroup();
    void popGroup();

    void endParagraph(int endsCellDepth);
    void applyList(const ParaState& p);
    void closeTablesDeeperThan(int depth);
    void finishRow(int depth);
    void keepRow(Table& t, int depth);
    void endCell(int depth);
    void startPicture();
    void finishPicture();
    void emitTopLevel(Block&& block);
    void emitBlockSink(Block&& block, int depth);
    RowDef& rowDef();
    bool inText() { return state().dest == Dest::Text && !inPicture_; }

    QTextCharFormat formatOf(const CharState& s);
    QTextBlockFormat blockFormatOf(const ParaState& p);
    BorderLine* borderFor(BorderTarget target, int* colorIndex[]);
    void beginBorder(BorderTarget target);

    GroupState& state() { return stack_.back(); }
    CharState& chr() { return stack_.back().chr; }
    ParaState& para() { return stack_.back().para; }

    StyleTable& table_;
    QTextDocument& document_;
    std::unique_ptr<Emitter> emitter_;
    Tokenizer* tokenizer_ = nullptr;

    std::vector<GroupState> stack_;
    int overflowDepth_ = 0;
    // The body text taken in so far, against kMaxDocumentCharacters.
    qsizetype textTaken_ = 0;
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
    // The cells rows may still bring into the reader's tables, against the same budget.
    qint64 cellsToKeep_ = 0;

    ReadResult result_;
};

} // namespace hl::rtf::detail
