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

// The Windows-1252 byte of one character, or -1 when the code page has none.
int AnsiByteOf(char32_t c);
// The character of one Windows-1252 byte (as AnsiToUtf8 maps it).
char32_t CharOfAnsiByte(unsigned char b);

// The character one Windows-1252 byte stands for, as UTF-8 text.
std::string AnsiCharToUtf8(char b);
// Upper and lower case of a Windows-1252 byte, for the letters the code page has both
// cases of ("é" and "É"); every other byte stays.
char AnsiUpperCase(char b);
char AnsiLowerCase(char b);
// UTF-8 text with its letters cased as AnsiUpperCase or AnsiLowerCase do.
std::string Utf8UpperCaseAnsi(std::string_view utf8);
std::string Utf8LowerCaseAnsi(std::string_view utf8);

// Positions in UTF-8 text counted as the text widgets count them, in UTF-16 units: the
// length of the text, and the byte offset of position Pos (the end for a position past
// it, the start for a negative one).
int Utf16Length(std::string_view utf8);
std::size_t Utf8OffsetOf(std::string_view utf8, int Pos);
// The byte offset where the text's last character starts (0 for an empty text).
std::size_t Utf8LastCharStart(std::string_view utf8);
// The longest start of the text that takes at most MaxBytes bytes and ends between two
// characters, for a field of a fixed number of bytes: a "µ" is kept whole or left out, never
// halved. Bytes that form no character count as one each.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t MaxBytes);

// The first well-formed UTF-8 character of the text that Windows-1252 lacks (Utf8ToAnsi
// would write it as '?'), as UTF-8 text; empty when there is none. Bytes that form no
// character are written as they are, so they lose nothing.
std::string FirstCharacterWithoutAnsiByte(std::string_view utf8);

// Appends the UTF-8 encoding of code point c.
void AppendUtf8(std::string &out, char32_t c);

} // namespace CodePage
