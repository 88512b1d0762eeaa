// Shared by the settings tests: a scratch directory that removes itself, a log that
// remembers its lines, and a raw SQLite look at a store from outside.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pp::test {

struct LogLines {
    std::vector<std::string> lines;
    auto sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    int countContaining(const std::string& part) const {
        int count = 0;
        for (const auto& line : lines)
            count += line.find(part) != std::string::npos;
        return count;
    }
};

/// Runs a query on the file with a connection of its own; the first column of each row.
inline std::vector<std::string> rawQuery(const std::filesystem::path& file, const char* sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                rows.emplace_back(text ? text : "<null>");
            }
        } else {
            rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
    } else {
        rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    return rows;
}

} // namespace pp::test
