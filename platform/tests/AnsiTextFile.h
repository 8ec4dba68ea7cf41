// A text file of the program as iconv reads it from the ANSI code page (Windows-1252), for
// tests that check what another program makes of the file's bytes, independently of the
// program's own code page conversion.
#pragma once

#include <cstdio>
#include <string>

namespace AnsiTextFile {

// What iconv printed reading the file as Windows-1252, in UTF-8; the status is iconv's exit
// status (0 when every byte was a character of the code page).
struct TDecoded {
    std::string text;
    int status = -1;
};

inline TDecoded Decode(const std::string &File)
{
    TDecoded d;
    std::string quoted = "'";
    for (char c : File)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command = "iconv -f WINDOWS-1252 -t UTF-8 " + quoted;
    FILE *p = ::popen(command.c_str(), "r");
    if (!p)
        return d;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        d.text.append(buf, n);
    d.status = ::pclose(p);
    return d;
}

} // namespace AnsiTextFile
