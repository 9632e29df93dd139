// The document's own words: its header, page, code pages, the font and colour tables, the
// style sheet and the destinations whose content is not part of the text.
#include "diary/rtf/CodePage.h"
#include "diary/rtf/reader/Reader.h"

#include <climits>

namespace hl::rtf::detail {

// Decodes the bytes gathered for the current font's name and appends them to fontName_. The code
// page is the font's own \cpg if positive, else the one its \fcharset maps to if positive, else
// the document's ANSI code page. It must run before a Unicode character or a ';' is handled, so
// bytes and characters keep their order.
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
    // A name already 256 units long is not grown, but its pending bytes are still discarded below.
    if (fontName_.size() < 256)
        appendDecoded(fontName_, fontNameBytes_, cp);
    fontNameBytes_.clear();
}

// Handles font table text. Bytes up to each ';' make one font's name; on ';' the name is decoded,
// trimmed and stored on the font the last \f opened. A name ended before any \f is dropped. Bytes
// past 1024 per name are ignored.
void Reader::fontTableText(std::string_view text) {
    for (const char ch : text) {
        if (ch == ';') {
            flushFontName();
            if (currentFont_ != INT32_MIN)
                fonts_[currentFont_].name = fontName_.trimmed();
            fontName_.clear();
        } else if (fontNameBytes_.size() < 1024) {
            fontNameBytes_.push_back(ch);
        }
    }
}

// Handles colour table text. Each ';' ends one entry: the colour built from \red, \green and
// \blue, or an invalid QColor when no component word came since the last ';'. Entries past 65536
// are dropped, matching the 0..65535 clamp on \cf and \cb.
void Reader::colorTableText(std::string_view text) {
    for (const char ch : text) {
        if (ch != ';')
            continue;
        colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
        if (colors_.size() > 65536)
            colors_.pop_back();
        // Components reset, so a later entry that gives only \red has green and blue of 0.
        red_ = green_ = blue_ = 0;
        colorSet_ = false;
    }
}

std::vector<WordRow> Reader::documentWords() {
    // The page's size and margins, in twips.
    static constexpr auto page = [](Reader& r, const Token& t, int field) {
        // The row's int picks the field: 0 and 1 are paper width and height, 2 to 5 the margins.
        // Paper sizes are clamped to at least 1 twip and margins to at least 0, all to at most 1
        // << 22. For example, \margl-100 becomes 0.
        DocumentParameters& d = r.result_.parameters;
        int* const fields[] = {&d.paperWidth,  &d.paperHeight, &d.marginLeft,
                               &d.marginRight, &d.marginTop,   &d.marginBottom};
        *fields[field] = clamp(t.param, field < 2 ? 1 : 0, 1 << 22);
        // Records that at least one page parameter was read.
        r.result_.parametersRead = true;
    };
    // \mac, \pc and \pca set the ANSI code page to their row's fixed value, unlike \ansicpg, which
    // reads its parameter.
    static constexpr auto codePage = [](Reader& r, const Token&, int cp) { r.ansiCodePage_ = cp; };
    // Marks the group just opened as skipped, so nothing in it reaches the text.
    static constexpr auto skipGroup = [](Reader& r, const Token&, int) {
        r.state().dest = Dest::Skip;
    };
    // The row's int selects red, green or blue; each is clamped to 0..255. colorSet_ tells
    // colorTableText that the entry was given explicitly.
    static constexpr auto color = [](Reader& r, const Token& t, int component) {
        int* const components[] = {&r.red_, &r.green_, &r.blue_};
        *components[component] = clamp(t.param, 0, 255);
        r.colorSet_ = true;
    };
    return {
        {"fonttbl", Scope::Start,
         [](Reader& r, const Token&, int) {
             // No font is current until an \f inside the table names one, so charset, code page
             // and name words before it are ignored.
             r.state().dest = Dest::FontTable;
             r.currentFont_ = INT32_MIN;
         }},
        {"colortbl", Scope::Start,
         [](Reader& r, const Token&, int) {
             // A new colour table replaces any earlier one, and its first entry starts from a
             // reset state.
             r.state().dest = Dest::ColorTable;
             r.colors_.clear();
             r.colorSet_ = false;
             r.red_ = r.green_ = r.blue_ = 0;
         }},
        {"stylesheet", Scope::Start,
         [](Reader& r, const Token&, int) { r.state().dest = Dest::StyleSheet; }},
        {"info", Scope::Start, skipGroup},
        {"header", Scope::Start, skipGroup},
        {"footer", Scope::Start, skipGroup},
        {"headerl", Scope::Start, skipGroup},
        {"headerr", Scope::Start, skipGroup},
        {"headerf", Scope::Start, skipGroup},
        {"footerl", Scope::Start, skipGroup},
        {"footerr", Scope::Start, skipGroup},
        {"footerf", Scope::Start, skipGroup},
        {"footnote", Scope::Start, skipGroup},
        {"annotation", Scope::Start, skipGroup},
        {"pntext", Scope::Start, skipGroup},
        {"listtext", Scope::Start, skipGroup},
        {"nonesttables", Scope::Start, skipGroup},
        {"nonshppict", Scope::Start, skipGroup},
        {"bkmkstart", Scope::Start, skipGroup},
        {"bkmkend", Scope::Start, skipGroup},
        {"xe", Scope::Start, skipGroup},
        {"tc", Scope::Start, skipGroup},
        {"txe", Scope::Start, skipGroup},
        {"ftnsep", Scope::Start, skipGroup},
        {"ftnsepc", Scope::Start, skipGroup},
        {"aftnsep", Scope::Start, skipGroup},
        {"aftnsepc", Scope::Start, skipGroup},
        {"pntxta", Scope::Start, skipGroup},
        {"pntxtb", Scope::Start, skipGroup},
        {"levelnumbers", Scope::Start, skipGroup},
        {"objdata", Scope::Start, skipGroup},
        {"template", Scope::Start, skipGroup},
        {"docvar", Scope::Start, skipGroup},
        {"userprops", Scope::Start, skipGroup},
        {"revtbl", Scope::Start, skipGroup},
        {"rsidtbl", Scope::Start, skipGroup},
        {"generator", Scope::Start, skipGroup},
        {"xmlnstbl", Scope::Start, skipGroup},
        {"themedata", Scope::Start, skipGroup},
        {"colorschememapping", Scope::Start, skipGroup},
        {"datastore", Scope::Start, skipGroup},
        {"latentstyles", Scope::Start, skipGroup},
        {"pgdsctbl", Scope::Start, skipGroup},
        {"mmathPr", Scope::Start, skipGroup},
        {"panose", Scope::Start, skipGroup},
        {"falt", Scope::Start, skipGroup},
        {"listpicture", Scope::Start, skipGroup},
        {"fldtype", Scope::Start, skipGroup},
        {"datafield", Scope::Start, skipGroup},
        {"formfield", Scope::Start, skipGroup},
        {"blipuid", Scope::Start, skipGroup},
        {"sn", Scope::Start, skipGroup},
        {"wgrffmtfilter", Scope::Start, skipGroup},
        {"pgptbl", Scope::Start, skipGroup},
        {"listname", Scope::Start, skipGroup},
        {"fname", Scope::Start, skipGroup},
        {"upr", Scope::Start, skipGroup},
        {"author", Scope::Start, skipGroup},
        {"title", Scope::Start, skipGroup},

        {"rtf", Scope::Body, [](Reader& r, const Token&, int) { r.result_.rtfHeader = true; }},
        {"ansicpg", Scope::Body,
         [](Reader& r, const Token& t, int) {
             // A parameter of zero or less keeps the code page already in force.
             if (t.param > 0)
                 r.ansiCodePage_ = t.param;
         }},
        {"mac", Scope::Body, codePage, 10000},
        {"pc", Scope::Body, codePage, 437},
        {"pca", Scope::Body, codePage, 850},
        {"deff", Scope::Body,
         [](Reader& r, const Token& t, int) {
             // Open groups whose font is still unset (negative) take the default too, so text
             // before \deff is not left without a font. \plain later resets to defaultFont_.
             r.defaultFont_ = t.param;
             for (GroupState& g : r.stack_)
                 if (g.chr.font < 0)
                     g.chr.font = t.param;
         }},
        {"paperw", Scope::Body, page, 0},
        {"paperh", Scope::Body, page, 1},
        {"margl", Scope::Body, page, 2},
        {"margr", Scope::Body, page, 3},
        {"margt", Scope::Body, page, 4},
        {"margb", Scope::Body, page, 5},
        {"uc", Scope::Body,
         [](Reader& r, const Token& t, int) { r.state().uc = clamp(t.param, 0, 16); }},
        {"u", Scope::Body,
         [](Reader& r, const Token& t, int) {
             // Flushes pending bytes first, so the Unicode character follows the text before it.
             r.flushBytes();
             r.appendChar(static_cast<char16_t>(t.param < 0 ? t.param + 65536 : t.param));
             r.skipBytes_ = r.state().uc;
         }},
        // A style's number: in the style sheet it names the entry, in the text it applies it.
        {"cs", Scope::Body,
         [](Reader& r, const Token& t, int) {
             // In a style-sheet entry this records the entry's number and marks it a character
             // style. In the text it looks the style up under -1 - param (\cs10 under -11), a key
             // that no \s number of zero or more reaches. It then copies the style's character
             // formatting but keeps the field index.
             GroupState& s = r.state();
             if (s.dest == Dest::StyleEntry) {
                 s.styleNo = t.param;
                 s.charStyle = true;
             } else if (const auto it = r.styles_.find(-1 - t.param); it != r.styles_.end()) {
                 const int field = s.chr.field;
                 s.chr = it->second.chr;
                 s.chr.field = field;
             }
         }},
        {"s", Scope::Body,
         [](Reader& r, const Token& t, int) {
             // In a style-sheet entry this records a paragraph style's number. In the text it
             // replaces the paragraph and character formatting with the style's own. Properties
             // the paragraph set itself are carried over: tabs, page break before, old-style
             // numbering, table membership, nesting, list and level.
             GroupState& s = r.state();
             if (s.dest == Dest::StyleEntry) {
                 s.styleNo = t.param;
                 s.charStyle = false;
             } else if (const auto it = r.styles_.find(t.param); it != r.styles_.end()) {
                 ParaState& p = s.para;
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
                 const int field = s.chr.field;
                 s.chr = it->second.chr;
                 s.chr.field = field;
             }
         }},

        {"f", Scope::FontTable,
         [](Reader& r, const Token& t, int) {
             // Opens a new font entry, replacing any earlier entry with the same number, and drops
             // any half-gathered name.
             r.currentFont_ = t.param;
             r.fonts_[t.param] = Font{};
             r.fontNameBytes_.clear();
             r.fontName_.clear();
         }},
        {"fcharset", Scope::FontTable,
         [](Reader& r, const Token& t, int) {
             // Ignored before the first \f in the table, so no entry is made for INT32_MIN.
             if (r.currentFont_ != INT32_MIN)
                 r.fonts_[r.currentFont_].charset = t.param;
         }},
        {"cpg", Scope::FontTable,
         [](Reader& r, const Token& t, int) {
             if (r.currentFont_ != INT32_MIN)
                 r.fonts_[r.currentFont_].codePage = t.param;
         }},
        // A Unicode character in a font name.
        {"u", Scope::FontTable,
         [](Reader& r, const Token& t, int) {
             // Flushes pending name bytes first, so the Unicode character keeps its place. The
             // same 256-unit cap applies, and the fallback characters are skipped as in the text.
             r.flushFontName();
             if (r.fontName_.size() < 256)
                 r.fontName_.append(
                     QChar(static_cast<char16_t>(t.param < 0 ? t.param + 65536 : t.param)));
             r.skipBytes_ = r.state().uc;
         }},

        {"red", Scope::ColorTable, color, 0},
        {"green", Scope::ColorTable, color, 1},
        {"blue", Scope::ColorTable, color, 2},
    };
}

} // namespace hl::rtf::detail
