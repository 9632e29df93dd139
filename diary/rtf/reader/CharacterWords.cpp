// Character formatting and the words that stand for a single character.
#include "diary/rtf/reader/Reader.h"

namespace hl::rtf::detail {

namespace {

// Words that insert one character, wherever text goes.
constexpr std::pair<std::string_view, char16_t> kSpecialCharacters[] = {
    {"line", u'\u2028'},    {"tab", u'\t'},           {"emdash", u'\u2014'},
    {"endash", u'\u2013'},  {"bullet", u'\u2022'},    {"lquote", u'\u2018'},
    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'},
    {"emspace", u'\u2003'}, {"enspace", u'\u2002'},   {"qmspace", u'\u2005'},
    {"zwj", u'\u200D'},     {"zwnj", u'\u200C'},      {"ltrmark", u'\u200E'},
    {"rtlmark", u'\u200F'},
};

} // namespace

// Builds the rows for character formatting and single-character words. Each row holds a word, its
// scope, a handler taking the reader, the token and an int, and that int where the row gives one.
// Rows for kSpecialCharacters are appended after the fixed rows.
std::vector<WordRow> Reader::characterWords() {
    static constexpr auto underline = [](Reader& r, const Token& t, int kind) {
        r.chr().underline =
            isOn(t) ? static_cast<TextStyle::Underline>(kind) : TextStyle::NoUnderline;
    };
    static constexpr auto vertical = [](Reader& r, const Token& t, int kind) {
        r.chr().vertical = isOn(t) ? static_cast<TextStyle::Vertical>(kind) : TextStyle::Baseline;
    };
    // \cb, \highlight and \chcbpat all set the same background index, clamped to 0..65535. The
    // row's int is unused.
    static constexpr auto background = [](Reader& r, const Token& t, int) {
        r.chr().bg = clamp(t.param, 0, 65535);
    };
    // Pending bytes are flushed first, so the inserted character lands after the text that came
    // before the word, not ahead of it.
    static constexpr auto special = [](Reader& r, const Token&, int c) {
        r.flushBytes();
        r.appendChar(static_cast<char16_t>(c));
    };
    std::vector<WordRow> rows = {
        {"f", Scope::Body, [](Reader& r, const Token& t, int) { r.chr().font = t.param; }},
        {"plain", Scope::Body,
         [](Reader& r, const Token&, int) {
             // Resets every character property but keeps the field index, so text inside a field
             // result still belongs to that field after \plain. The font goes back to the document
             // default that \deff set.
             CharState& c = r.chr();
             const int field = c.field;
             c = CharState{};
             c.font = r.defaultFont_;
             c.field = field;
         }},
        {"b", Scope::Body, [](Reader& r, const Token& t, int) { r.chr().bold = isOn(t); }},
        {"i", Scope::Body, [](Reader& r, const Token& t, int) { r.chr().italic = isOn(t); }},
        {"ul", Scope::Body, underline, TextStyle::SingleUnderline},
        {"ulnone", Scope::Body,
         [](Reader& r, const Token&, int) { r.chr().underline = TextStyle::NoUnderline; }},
        {"uld", Scope::Body, underline, TextStyle::DottedUnderline},
        {"uldb", Scope::Body, underline, TextStyle::DoubleUnderline},
        {"ulw", Scope::Body, underline, TextStyle::WordUnderline},
        {"ulwave", Scope::Body, underline, TextStyle::WaveUnderline},
        {"uldash", Scope::Body, underline, TextStyle::DashedUnderline},
        {"ulth", Scope::Body, underline, TextStyle::ThickUnderline},
        {"strike", Scope::Body, [](Reader& r, const Token& t, int) { r.chr().strike = isOn(t); }},
        {"striked", Scope::Body, [](Reader& r, const Token& t, int) { r.chr().strike = isOn(t); }},
        // Our own word for overline: other readers skip it as unknown.
        {"hloverline", Scope::Body,
         [](Reader& r, const Token& t, int) { r.chr().overline = isOn(t); }},
        {"caps", Scope::Body, [](Reader& r, const Token& t, int) { r.chr().caps = isOn(t); }},
        {"v", Scope::Body, [](Reader& r, const Token& t, int) { r.chr().hidden = isOn(t); }},
        {"sub", Scope::Body, vertical, TextStyle::Subscript},
        {"super", Scope::Body, vertical, TextStyle::Superscript},
        {"up", Scope::Body, vertical, TextStyle::Superscript},
        {"dn", Scope::Body, vertical, TextStyle::Subscript},
        {"nosupersub", Scope::Body,
         [](Reader& r, const Token&, int) { r.chr().vertical = TextStyle::Baseline; }},
        {"fs", Scope::Body,
         [](Reader& r, const Token& t, int) {
             // Without a parameter this means 24 half-points. A given parameter is clamped to
             // 2..3276, so \fs0 becomes 2 and \fs40000 becomes 3276.
             r.chr().halfPoints = t.hasParam ? clamp(t.param, 2, 3276) : 24;
         }},
        {"cf", Scope::Body,
         [](Reader& r, const Token& t, int) { r.chr().fg = clamp(t.param, 0, 65535); }},
        {"cb", Scope::Body, background},
        {"highlight", Scope::Body, background},
        {"chcbpat", Scope::Body, background},
    };
    // Each special character becomes a Body row whose int carries the UTF-16 code unit that the
    // special handler appends.
    for (const auto& [word, c] : kSpecialCharacters)
        rows.push_back({word, Scope::Body, special, c});
    return rows;
}

} // namespace hl::rtf::detail
