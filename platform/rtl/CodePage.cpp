/*
 * Converts text between UTF-8 and Windows-1252 and cases, measures and cuts UTF-8 text. DecodeUtf8
 * is the strict decoder behind most of the walks: it answers 0 for a malformed sequence, and the
 * walk then steps one byte on, so it always reaches the end. AnsiByteOf and CharOfAnsiByte look up
 * the same table in opposite directions. Conversion and casing share ForEachCodePageChar and
 * differ in what they do with characters that have no byte. No state is kept between calls.
 */
#include "platform/rtl/CodePage.h"

#include <cstdint>

namespace CodePage {

namespace {

// Characters of bytes 0x80..0x9F; the other bytes equal their code point.
constexpr char32_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one well-formed UTF-8 sequence at s[i]; returns its length or 0.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t &c)
{
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    std::size_t len;
    char32_t min;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this length, kept for the overlong check at
        // the end.
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte (0x80..0xBF) or 0xF8..0xFF cannot start a sequence.
        return 0;
    }
    // The text ends inside the sequence. c already holds the lead's bits here, so callers must
    // look at the length before they use c.
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: "µ" is C2 B5, so c goes from 2 to (2 << 6) | 0x35
        // = 0xB5.
        c = (c << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 gives 0, below min 0x80), values past the end of Unicode and
    // UTF-16 surrogates (ED A0 80 gives 0xD800).
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

int AnsiByteOf(char32_t c)
{
    // Code points 0x80..0x9F must not pass here: their bytes carry other characters. U+0080 ends
    // as -1, while U+0081 is found in the table at its own number.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == c)
            return 0x80 + i;
    return -1;
}

char32_t CharOfAnsiByte(unsigned char b)
{
    // The exact inverse of AnsiByteOf for all 256 bytes, because the table's entries are distinct
    // and none falls in the ranges that map to themselves.
    return b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char32_t(b);
}

void AppendUtf8(std::string &out, char32_t c)
{
    // Expects a valid code point, as nothing is checked here. For U+20AC the three-byte branch
    // gives E0 | 2, 80 | 2 and 80 | 2C, that is E2 82 AC.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    // A lower bound only: a byte above 0x7F becomes two or three bytes.
    out.reserve(ansi.size());
    for (char ch : ansi) {
        const auto b = static_cast<std::uint8_t>(ch);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char32_t(b));
    }
    return out;
}

namespace {

// Walks UTF-8 text one character at a time and hands each to Take with the code page's
// byte for it: -1 when the code page has no such character, -2 for a byte that starts no
// well-formed sequence (handed on alone, so nothing is lost).
template <typename Take>
void ForEachCodePageChar(std::string_view utf8, Take take)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        const std::size_t len = DecodeUtf8(utf8, i, c);
        if (len == 0) {
            take(utf8.substr(i, 1), -2);
            // Only the bad byte is passed over, so a good character right behind it is still
            // found: C3 41 gives C3 with -2, then "A".
            ++i;
            continue;
        }
        take(utf8.substr(i, len), AnsiByteOf(c));
        i += len;
    }
}

} // namespace

std::string Utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    ForEachCodePageChar(utf8, [&out](std::string_view seq, int b) {
        // A stray byte is copied as it stands, so a lone E9 stays E9, the code page's "é". Every
        // sequence yields one byte, so the result is never longer than the input.
        if (b == -2)
            out += seq;
        else
            out += b < 0 ? '?' : static_cast<char>(b);
    });
    return out;
}

std::string AnsiCharToUtf8(char b)
{
    std::string out;
    AppendUtf8(out, CharOfAnsiByte(static_cast<unsigned char>(b)));
    return out;
}

char AnsiUpperCase(char b)
{
    // Where char is signed, bytes from 0x80 up would be negative and miss every range below.
    const auto u = static_cast<unsigned char>(b);
    if (u >= 'a' && u <= 'z')
        return static_cast<char>(u - 32);
    // Small letters lie 32 above their capitals here (E9 to C9). F7 is the division sign, not a
    // letter, and FF is left out because 32 less would give DF, "ß".
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<char>(u - 32);
    switch (u) {
    case 0x9A: return static_cast<char>(0x8A); // š
    case 0x9C: return static_cast<char>(0x8C); // œ
    case 0x9E: return static_cast<char>(0x8E); // ž
    case 0xFF: return static_cast<char>(0x9F); // ÿ
    default: return b;
    }
}

char AnsiLowerCase(char b)
{
    const auto u = static_cast<unsigned char>(b);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u + 32);
    // The mirror of the range in AnsiUpperCase: D7 is the multiplication sign, and DF, "ß", has no
    // capital in the code page.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return static_cast<char>(u + 32);
    switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return b;
    }
}

namespace {

std::string CodePageCased(std::string_view utf8, char (*cased)(char))
{
    std::string out;
    out.reserve(utf8.size());
    ForEachCodePageChar(utf8, [&out, cased](std::string_view seq, int b) {
        // Takes both -1 and -2: characters outside the code page stay as they are instead of
        // becoming '?'. The letters that change case keep their encoded length, so byte offsets
        // into the text hold for the result too.
        if (b < 0)
            out += seq;
        else
            AppendUtf8(out, CharOfAnsiByte(static_cast<unsigned char>(cased(static_cast<char>(b)))));
    });
    return out;
}

} // namespace

std::string Utf8UpperCaseAnsi(std::string_view utf8) { return CodePageCased(utf8, AnsiUpperCase); }
std::string Utf8LowerCaseAnsi(std::string_view utf8) { return CodePageCased(utf8, AnsiLowerCase); }

int Utf16Length(std::string_view utf8)
{
    int n = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        const std::size_t len = DecodeUtf8(utf8, i, c);
        // Four-byte sequences are the code points above U+FFFF, which take two UTF-16 units; a
        // malformed byte counts as one. Utf8OffsetOf must count in the same way, or positions and
        // lengths would disagree.
        n += len == 4 ? 2 : 1;
        i += len == 0 ? 1 : len;
    }
    return n;
}

std::size_t Utf8OffsetOf(std::string_view utf8, int Pos)
{
    std::size_t i = 0;
    int n = 0;
    // A position between the two units of one character gives the offset behind it: with a
    // four-byte character first, Pos 1 returns 4.
    while (i < utf8.size() && n < Pos) {
        char32_t c = 0;
        const std::size_t len = DecodeUtf8(utf8, i, c);
        n += len == 4 ? 2 : 1;
        i += len == 0 ? 1 : len;
    }
    return i;
}

std::size_t Utf8LastCharStart(std::string_view utf8)
{
    // Walks from the start so that malformed bytes are split as in the other functions: after "a",
    // a cut-off E2 82 counts as two characters and the answer is 2.
    std::size_t last = 0, i = 0;
    while (i < utf8.size()) {
        last = i;
        char32_t c = 0;
        const std::size_t len = DecodeUtf8(utf8, i, c);
        i += len == 0 ? 1 : len;
    }
    return last;
}

std::string_view Utf8Prefix(std::string_view utf8, std::size_t MaxBytes)
{
    if (utf8.size() <= MaxBytes)
        return utf8;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        const std::size_t len = DecodeUtf8(utf8, i, c);
        // With "5µm" and MaxBytes 2, "5" ends at 1 and "µ" would end at 3, so the result is "5".
        // The text is longer than MaxBytes here, so the break is always reached. The view returned
        // points into the caller's text.
        const std::size_t next = i + (len == 0 ? 1 : len);
        if (next > MaxBytes)
            break;
        i = next;
    }
    return utf8.substr(0, i);
}

std::string FirstCharacterWithoutAnsiByte(std::string_view utf8)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length =
            lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool formed = true;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            formed = formed && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Skips the lead byte alone, since the byte that broke the sequence may start a character
        // itself.
        if (!formed) {
            ++i;
            continue;
        }
        if (AnsiByteOf(c) < 0)
            return std::string(utf8.substr(i, length));
        i += length;
    }
    return std::string();
}

} // namespace CodePage
