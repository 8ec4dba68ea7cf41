// A query on a database file as another SQLite tool would run it, for tests that check what
// such a tool finds in the program's files.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace SqlQuery {

using Rows = std::vector<std::vector<std::string>>;

// The rows of the query on the file opened read-only, each value as SQLite's text of it
// ("NULL" for a null).
inline Rows Run(const std::string &file, const std::string &sql)
{
    Rows out;
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row.push_back(sqlite3_column_type(st, c) == SQLITE_NULL
                              ? "NULL"
                              : reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace SqlQuery
