#pragma once

#include <QString>
#include <string_view>

namespace hl::rtf {

// The Windows code page of an RTF character set (\fcharsetN), or 0 for "the document's".
int codePageOfCharset(int charset);

// Appends bytes in a Windows code page to a string. Unknown code pages read as 1252; bytes
// that the code page cannot decode become U+FFFD.
void appendDecoded(QString& out, std::string_view bytes, int codePage);

// The byte of a character in code page 1252, or '?' where it has none.
char ansiFallback(char16_t c);

} // namespace hl::rtf
