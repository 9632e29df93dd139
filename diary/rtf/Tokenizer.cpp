/*
 * Turns RTF bytes into tokens one at a time. next() skips line breaks, then returns a brace, a run
 * of plain text, a control word with an optional clamped parameter, a control symbol or a decoded
 * \'hh byte, and returns End once the input runs out. Text views point into the input, so the
 * input must outlive the tokens. After a \binN word the caller takes the raw bytes with binary(),
 * since next() would split them as text.
 */
#include "diary/rtf/Tokenizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace hl::rtf {

namespace {

inline bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns -1 for any non-hex character, which is how next() spots a broken \'hh escape.
inline int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// RTF limits control words to 32 letters and parameters to a signed 16-bit range in
// principle; longer runs are read on and ignored so that nothing overflows.
constexpr int kMaxWord = 32;

} // namespace

Token Tokenizer::next() {
    for (;;) {
        Token t;
        while (p_ < end_ && (*p_ == '\r' || *p_ == '\n'))
            ++p_;
        if (p_ >= end_)
            return t;

        const char c = *p_;
        if (c == '{') {
            ++p_;
            t.kind = Token::GroupStart;
            return t;
        }
        if (c == '}') {
            ++p_;
            t.kind = Token::GroupEnd;
            return t;
        }
        if (c != '\\') {
            const char* start = p_;
            while (p_ < end_ && *p_ != '\\' && *p_ != '{' && *p_ != '}' && *p_ != '\r' &&
                   *p_ != '\n')
                ++p_;
            t.kind = Token::Text;
            t.text = std::string_view(start, static_cast<size_t>(p_ - start));
            return t;
        }

        ++p_; // the backslash
        // A lone backslash at the very end comes out as the control symbol backslash.
        if (p_ >= end_) {
            t.kind = Token::ControlSymbol;
            t.symbol = '\\';
            return t;
        }
        if (!isLetter(*p_)) {
            const char symbol = *p_++;
            if (symbol == '\'') {
                const int hi = p_ < end_ ? hexValue(*p_) : -1;
                const int lo = p_ + 1 < end_ ? hexValue(p_[1]) : -1;
                // For \'4z, hi is 4 and lo is -1, so the 4 is skipped and the loop goes on,
                // reading the z as text.
                if (hi < 0 || lo < 0) {
                    // A broken hex escape: skip the digits that are there and yield nothing.
                    if (hi >= 0)
                        ++p_;
                    continue;
                }
                p_ += 2;
                t.kind = Token::HexByte;
                t.symbol = static_cast<char>(hi * 16 + lo);
                return t;
            }
            if (symbol == '\r' || symbol == '\n') {
                // A backslash before a line break is a paragraph mark.
                t.kind = Token::ControlWord;
                t.text = "par";
                return t;
            }
            t.kind = Token::ControlSymbol;
            t.symbol = symbol;
            return t;
        }

        const char* start = p_;
        while (p_ < end_ && isLetter(*p_))
            ++p_;
        t.kind = Token::ControlWord;
        // A word longer than kMaxWord letters is still consumed in full, but only its first 32
        // letters are kept.
        t.text = std::string_view(
            start, static_cast<size_t>(std::min<std::ptrdiff_t>(p_ - start, kMaxWord)));
        // A '-' with no digits after it leaves hasParam false and param 0.
        if (p_ < end_ && (*p_ == '-' || isDigit(*p_))) {
            bool negative = false;
            if (*p_ == '-') {
                negative = true;
                ++p_;
            }
            int64_t value = 0;
            bool digits = false;
            while (p_ < end_ && isDigit(*p_)) {
                digits = true;
                // Accumulation stops once the value reaches 2^40, so a long digit run cannot
                // overflow int64_t before the clamp below.
                if (value < (int64_t{1} << 40))
                    value = value * 10 + (*p_ - '0');
                ++p_;
            }
            if (negative)
                value = -value;
            if (value > INT32_MAX)
                value = INT32_MAX;
            // The lower bound is INT32_MIN + 1, so negating param stays in range; -99999999999
            // becomes -2147483647.
            if (value < INT32_MIN + 1)
                value = INT32_MIN + 1;
            t.hasParam = digits;
            t.param = static_cast<int32_t>(value);
        }
        // One space after a control word is its delimiter and is consumed with the word.
        if (p_ < end_ && *p_ == ' ')
            ++p_;
        return t;
    }
}

std::string_view Tokenizer::binary(int64_t length) {
    // A negative length gives an empty view, and a length past the end is cut to what remains.
    const int64_t left = end_ - p_;
    if (length < 0)
        length = 0;
    if (length > left)
        length = left;
    std::string_view data(p_, static_cast<size_t>(length));
    p_ += length;
    return data;
}

} // namespace hl::rtf
