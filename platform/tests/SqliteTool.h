// The sqlite3 command-line tool on a database file of the program, for tests that check
// what anyone looking into the file finds there, independently of the program's own reader.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace SqliteTool {

// What the tool printed, with its exit status.
struct TRun {
    std::string out;
    int status = -1;
};

inline bool Installed() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

// A text in single quotes for the shell.
inline std::string ShellQuoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The query run by the tool on the file opened read-only; rows one a line, values split by "|".
inline TRun Query(const std::string &File, const std::string &Sql)
{
    TRun r;
    const std::string command = "sqlite3 -readonly " + ShellQuoted(File) + " " + ShellQuoted(Sql);
    FILE *p = ::popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    r.status = ::pclose(p);
    return r;
}

} // namespace SqliteTool
