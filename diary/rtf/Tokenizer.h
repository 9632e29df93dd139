#pragma once

#include <cstdint>
#include <string_view>

namespace hl::rtf {

struct Token {
    enum Kind : uint8_t {
        End,
        GroupStart,
        GroupEnd,
        ControlWord,   // text: the word; param/hasParam
        ControlSymbol, // symbol: the character after the backslash
        Text,          // text: a run of plain bytes, line breaks removed
        HexByte,       // symbol: the byte of \'hh
    };
    Kind kind = End;
    bool hasParam = false;
    char symbol = 0;
    int32_t param = 0;
    std::string_view text;
};

// Splits RTF into tokens in one pass without copying. Never reads past the end of its input;
// numbers beyond the 32-bit range are clamped.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view input)
        : p_(input.data())
        , end_(input.data() + input.size())
        , begin_(input.data()) {}

    Token next();
    // The bytes of \binN that follow the control word: at most what is left of the input.
    std::string_view binary(int64_t length);
    size_t offset() const { return static_cast<size_t>(p_ - begin_); }

private:
    const char* p_;
    const char* end_;
    const char* begin_;
};

} // namespace hl::rtf
