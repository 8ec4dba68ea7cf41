// Conversion between the UTF-8 strings the program keeps in memory and the
// Windows-1252 bytes of its binary files.
#pragma once

#include <string>
#include <string_view>

namespace CodePage {

// Every byte maps to one character; the five bytes that Windows-1252 leaves
// undefined map to the C1 control of the same number, so no byte is lost.
std::string AnsiToUtf8(std::string_view ansi);

// Characters without a Windows-1252 byte become '?'. Malformed UTF-8 sequences
// are taken byte by byte as Windows-1252, so text of unknown origin survives.
std::string Utf8ToAnsi(std::string_view utf8);

// Appends the UTF-8 encoding of code point c.
void AppendUtf8(std::string &out, char32_t c);

} // namespace CodePage
