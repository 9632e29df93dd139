/*
 * Decodes the 8-bit bytes of RTF text into UTF-16, and maps characters back to single 1252 bytes
 * for writing. appendDecoded picks a path by code page. Symbol fonts go to the private-use area
 * byte by byte. Double-byte code pages go through a cached iconv converter that keeps its state
 * across one call. Every other code page goes through a 256-entry table, built once per code page
 * by converting each byte alone. Both caches live in one function-local Converters object that
 * every call shares.
 */
#include "diary/rtf/CodePage.h"

#include <array>
#include <iconv.h>
#include <map>
#include <memory>
#include <vector>

namespace hl::rtf {

namespace {

constexpr int kSymbol = 42; // symbol fonts: bytes map to the private-use area at U+F000

// Only these code pages take the stateful converter path in appendDecoded; every other code page
// is decoded through a per-byte table.
bool isDoubleByte(int cp) {
    return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361;
}

// Tries "CP<n>" first (or "MACINTOSH" for 10000), then "WINDOWS-<n>". It returns the first
// converter iconv opens, or (iconv_t)-1 when neither name is known.
iconv_t openConverter(int cp) {
    const std::string names[] = {cp == 10000 ? std::string("MACINTOSH") : "CP" + std::to_string(cp),
                                 "WINDOWS-" + std::to_string(cp)};
    for (const std::string& name : names) {
        iconv_t cd = iconv_open("UTF-16LE", name.c_str());
        if (cd != reinterpret_cast<iconv_t>(-1))
            return cd;
    }
    return reinterpret_cast<iconv_t>(-1);
}

// Converts with iconv, replacing each undecodable byte with U+FFFD.
void convert(iconv_t cd, QString& out, std::string_view bytes) {
    // Resets the converter's shift state so nothing from a previous call carries into this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    // When the buffer fills, the loop appends what was produced and calls iconv again from where
    // it stopped.
    std::vector<char16_t> buffer(bytes.size() + 4);
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(buffer.data());
        size_t outLeft = buffer.size() * sizeof(char16_t);
        const size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        const auto produced = (buffer.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
        out.append(reinterpret_cast<const QChar*>(buffer.data()), static_cast<qsizetype>(produced));
        // On a failure with input left, the byte at the stop point becomes U+FFFD and is stepped
        // over, and the state is reset before going on. A lone lead byte at the end, for example,
        // ends as one U+FFFD.
        if (r == static_cast<size_t>(-1) && inLeft > 0) {
            out.append(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
}

struct SingleByteTable {
    std::array<char16_t, 256> map{};
};

class Converters {
public:
    // Builds and stores the table on first use. A code page iconv cannot open reads with the 1252
    // table; nullptr comes back only when 1252 itself cannot be opened.
    const SingleByteTable* table(int cp) {
        auto it = tables_.find(cp);
        if (it != tables_.end())
            return it->second.get();
        auto table = std::make_unique<SingleByteTable>();
        iconv_t cd = openConverter(cp);
        if (cd == reinterpret_cast<iconv_t>(-1))
            return cp == 1252 ? nullptr : this->table(1252);
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            QString one;
            convert(cd, one, std::string_view(&byte, 1));
            // A byte that decodes to anything but exactly one UTF-16 unit maps to U+FFFD, so the
            // table gives one character per byte.
            table->map[static_cast<size_t>(b)] = one.size() == 1 ? one.at(0).unicode() : 0xFFFD;
        }
        iconv_close(cd);
        return tables_.emplace(cp, std::move(table)).first->second.get();
    }

    // The result of openConverter is stored even when it is (iconv_t)-1, so a code page that
    // failed is not tried again; callers check for that value.
    iconv_t multi(int cp) {
        auto it = multi_.find(cp);
        if (it != multi_.end())
            return it->second;
        return multi_.emplace(cp, openConverter(cp)).first->second;
    }

    // Only the double-byte converters stay open; a table's converter is closed as soon as the
    // table is built.
    ~Converters() {
        for (auto& [cp, cd] : multi_)
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }

private:
    std::map<int, std::unique_ptr<SingleByteTable>> tables_;
    std::map<int, iconv_t> multi_;
};

Converters& converters() {
    static Converters instance;
    return instance;
}

} // namespace

// Unknown character sets, 0 included, give 0, which Reader::codePage reads as "use the document's
// code page".
int codePageOfCharset(int charset) {
    switch (charset) {
    case 2:
        return kSymbol;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

void appendDecoded(QString& out, std::string_view bytes, int cp) {
    // Byte b becomes U+F000 | b, so 0x41 gives U+F041.
    if (cp == kSymbol) {
        for (const char b : bytes)
            out.append(QChar(static_cast<char16_t>(0xF000 | static_cast<unsigned char>(b))));
        return;
    }
    if (isDoubleByte(cp)) {
        iconv_t cd = converters().multi(cp);
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            convert(cd, out, bytes);
            return;
        }
        // With no converter for this double-byte code page, its bytes are read one by one as 1252.
        cp = 1252;
    }
    const SingleByteTable* table = converters().table(cp);
    if (!table) {
        out.append(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return;
    }
    // One character per byte, so the string grows by the byte count and the table entries are
    // written in place.
    const qsizetype at = out.size();
    out.resize(at + static_cast<qsizetype>(bytes.size()));
    QChar* dst = out.data() + at;
    for (const char b : bytes)
        *dst++ = QChar(table->map[static_cast<unsigned char>(b)]);
}

char ansiFallback(char16_t c) {
    // Below 0x80, and from 0xA0 to 0xFF, the 1252 byte equals the code point, so U+00E9 gives
    // 0xE9. The table covers the characters 1252 places in 0x80–0x9F; anything else, C1 controls
    // included, becomes '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    static const std::map<char16_t, char> high = {
        {0x20AC, '\x80'}, {0x201A, '\x82'}, {0x0192, '\x83'}, {0x201E, '\x84'}, {0x2026, '\x85'},
        {0x2020, '\x86'}, {0x2021, '\x87'}, {0x02C6, '\x88'}, {0x2030, '\x89'}, {0x0160, '\x8A'},
        {0x2039, '\x8B'}, {0x0152, '\x8C'}, {0x017D, '\x8E'}, {0x2018, '\x91'}, {0x2019, '\x92'},
        {0x201C, '\x93'}, {0x201D, '\x94'}, {0x2022, '\x95'}, {0x2013, '\x96'}, {0x2014, '\x97'},
        {0x02DC, '\x98'}, {0x2122, '\x99'}, {0x0161, '\x9A'}, {0x203A, '\x9B'}, {0x0153, '\x9C'},
        {0x017E, '\x9E'}, {0x0178, '\x9F'}};
    const auto it = high.find(c);
    return it == high.end() ? '?' : it->second;
}

} // namespace hl::rtf
