// Opening the store: the directory, the file, its journal, its check and schema, loading
// the cache; a store that fails is moved aside and replaced, and if no file can be used the
// settings live in an in-memory database for the session.
#include "platform/settings/settings_impl.h"

#include <ctime>
#include <limits>

namespace pp {

namespace fs = std::filesystem;

namespace {

bool isBadFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path withSuffix(fs::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

// The files SQLite keeps beside a database; they belong to it and move with it.
constexpr std::string_view companionSuffixes[] = {"-wal", "-shm", "-journal"};

} // namespace

auto Settings::Impl::exec(const char* sql) const -> std::optional<Failure> {
    char* message = nullptr;
    const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return std::nullopt;
    Failure failure{isBadFile(rc), message ? message : sqlite3_errstr(rc)};
    sqlite3_free(message);
    return failure;
}

auto Settings::Impl::prepare(StmtPtr& stmt, const char* sql) const -> std::optional<Failure> {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    stmt.reset(raw);
    if (rc == SQLITE_OK) return std::nullopt;
    return Failure{isBadFile(rc), errorText()};
}

auto Settings::Impl::firstColumn(sqlite3_stmt* stmt, std::vector<std::string>& rows) const
    -> std::optional<Failure> {
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows.emplace_back(text ? text : "", sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    return Failure{isBadFile(rc), errorText()};
}

auto Settings::Impl::quickCheck() const -> std::optional<Failure> {
    StmtPtr stmt;
    std::vector<std::string> verdict;
    if (auto failure = prepare(stmt, "PRAGMA quick_check")) return failure;
    if (auto failure = firstColumn(stmt.get(), verdict)) return failure;
    if (verdict != std::vector<std::string>{"ok"}) {
        return Failure{true, "quick_check: " + (verdict.empty() ? "no answer" : verdict.front())};
    }
    return std::nullopt;
}

// An empty database is a new store. Otherwise each of our tables that exists must have our
// columns, and at least one must exist: a database of some other program is not ours to
// add tables to.
auto Settings::Impl::checkSchema() const -> std::optional<Failure> {
    struct Expected {
        const char* table;
        std::vector<std::string> columns;
    };
    const Expected expected[] = {{"settings", {"key", "type", "value"}},
                                 {"outbox", {"id", "time", "name", "payload"}}};
    StmtPtr tables, columns;
    std::vector<std::string> tableNames;
    if (auto failure = prepare(tables, "SELECT name FROM sqlite_schema")) return failure;
    if (auto failure = firstColumn(tables.get(), tableNames)) return failure;
    if (tableNames.empty()) return std::nullopt;

    if (auto failure = prepare(columns, "SELECT name FROM pragma_table_info(?1) ORDER BY cid"))
        return failure;
    int ours = 0;
    for (const Expected& table : expected) {
        sqlite3_bind_text(columns.get(), 1, table.table, -1, SQLITE_STATIC);
        std::vector<std::string> found;
        if (auto failure = firstColumn(columns.get(), found)) return failure;
        if (found.empty()) continue;
        if (found != table.columns) {
            return Failure{true, std::string("table '") + table.table + "' has unexpected columns"};
        }
        ++ours;
    }
    if (ours == 0) return Failure{true, "it holds no settings tables"};
    return std::nullopt;
}

auto Settings::Impl::setUp(bool onDisk) -> std::optional<Failure> {
    sqlite3_extended_result_codes(db.get(), 1);
    // Opening may have to wait out another program's commit; a frame never waits (below).
    sqlite3_busy_timeout(db.get(), 1000);
    if (onDisk) {
        // Reading the journal mode is the first read of the header: a file that is not a
        // database fails here.
        StmtPtr mode;
        if (auto failure = prepare(mode, "PRAGMA journal_mode=WAL")) return failure;
        const int rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return Failure{isBadFile(rc), errorText()};
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
        if (std::string_view(text ? text : "") != "wal") {
            say("settings: " + file.string() + " cannot use a WAL journal here; using '" +
                (text ? text : "") + "' (still atomic, slower commits)");
        }
        // synchronous=NORMAL: with a WAL, a COMMIT has written its frames to the WAL file
        // when it returns, so a crash or kill of the game keeps every committed frame; only
        // a power cut or an OS crash can lose the last few commits, and even then the store
        // rolls back whole transactions, never tears. FULL would add an fsync to every
        // frame that changed a setting: a flash-write stall on a phone, for a risk the
        // player does not meet in practice.
        if (auto failure = exec("PRAGMA synchronous=NORMAL")) return failure;
        if (auto failure = quickCheck()) return failure;
        if (auto failure = checkSchema()) return failure;
    }
    if (auto failure = exec("CREATE TABLE IF NOT EXISTS settings("
                            "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
                            "CREATE TABLE IF NOT EXISTS outbox("
                            "id INTEGER PRIMARY KEY, time REAL NOT NULL, name TEXT NOT NULL,"
                            " payload TEXT NOT NULL);")) {
        return failure;
    }
    const std::pair<StmtPtr*, const char*> statements[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&upsert, "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&erase, "DELETE FROM settings WHERE key = ?1"},
        {&eraseAll, "DELETE FROM settings"},
        {&insertEvent, "INSERT INTO outbox(time, name, payload) VALUES(?1, ?2, ?3)"},
        {&selectEvents, "SELECT id, time, name, payload FROM outbox ORDER BY id"},
        {&trimEvents, "DELETE FROM outbox WHERE id IN "
                      "(SELECT id FROM outbox ORDER BY id DESC LIMIT -1 OFFSET ?1)"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (auto failure = prepare(*stmt, sql)) return failure;
    }
    if (auto failure = loadCache()) return failure;
    sqlite3_busy_timeout(db.get(), 0);
    return std::nullopt;
}

auto Settings::Impl::loadCache() -> std::optional<Failure> {
    StmtPtr rows, maxId;
    if (auto failure = prepare(rows, "SELECT key, type, value FROM settings")) return failure;
    if (auto failure = prepare(maxId, "SELECT coalesce(max(id), 0), count(*) FROM outbox"))
        return failure;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        const std::string key(keyText ? keyText : "", sqlite3_column_bytes(row, 0));
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        const std::string_view type = typeText ? typeText : "";
        const int storage = sqlite3_column_type(row, 2);
        Value value;
        if (type == "int" && storage == SQLITE_INTEGER) {
            const std::int64_t number = sqlite3_column_int64(row, 2);
            if (number >= std::numeric_limits<int>::min() &&
                number <= std::numeric_limits<int>::max()) {
                value = static_cast<int>(number);
            }
        } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            value = static_cast<float>(sqlite3_column_double(row, 2));
        } else if (type == "string" && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            value = std::string(text ? text : "", sqlite3_column_bytes(row, 2));
        }
        if (std::holds_alternative<std::monostate>(value)) {
            // Left in the file untouched, so that nothing stored is lost.
            say("settings: key '" + key + "' in " + file.string() +
                " does not hold a valid value of its type '" + std::string(type) +
                "'; it reads as missing");
            continue;
        }
        cache.emplace(key, Entry{std::move(value)});
    }
    if (rc != SQLITE_DONE) return Failure{isBadFile(rc), errorText()};
    rc = sqlite3_step(maxId.get());
    if (rc != SQLITE_ROW) return Failure{isBadFile(rc), errorText()};
    lastEventId = sqlite3_column_int64(maxId.get(), 0);
    outboxRows = sqlite3_column_int64(maxId.get(), 1);
    return std::nullopt;
}

void Settings::Impl::close() {
    cache.clear();
    lastEventId = 0;
    outboxRows = 0;
    for (StmtPtr* stmt : {&begin, &commit, &rollback, &upsert, &erase, &eraseAll, &insertEvent,
                          &selectEvents, &trimEvents})
        stmt->reset(); // statements go before the connection closes
    db.reset();
}

auto Settings::Impl::openFile() -> std::optional<Failure> {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw); // a failed open still hands back a handle to close
    // Closing a connection checkpoints and deletes the WAL, even beside a main file that
    // turned out not to be a database: keep it for the copy moved aside until the store
    // has proven sound.
    if (raw) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (rc != SQLITE_OK) {
        // The file exists but cannot be opened (a directory, no permission): not usable.
        return Failure{pathExists(file), raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    }
    if (sqlite3_db_readonly(db.get(), "main") == 1) return Failure{true, "it cannot be written"};
    auto failure = setUp(true);
    if (!failure) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return failure;
}

std::optional<fs::path> Settings::Impl::moveAside() {
    const std::string stamp = utcStamp();
    // Never overwrite an earlier copy: two bad stores within a second get distinct names.
    fs::path target;
    for (int n = 0;; ++n) {
        std::string name = ".corrupt-" + stamp;
        if (n > 0) name += '-' + std::to_string(n);
        target = withSuffix(file, name);
        bool taken = pathExists(target);
        for (std::string_view suffix : companionSuffixes)
            taken = taken || pathExists(withSuffix(target, suffix));
        if (!taken) break;
        if (n == 1000) return std::nullopt;
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return std::nullopt;
    for (std::string_view suffix : companionSuffixes) {
        const fs::path companion = withSuffix(file, suffix);
        if (!pathExists(companion)) continue;
        fs::rename(companion, withSuffix(target, suffix), ec);
        // A stale journal left beside the fresh store would be replayed into it.
        if (ec && !fs::remove(companion, ec)) return std::nullopt;
    }
    return target;
}

void Settings::Impl::open(const fs::path& directory) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (!ec && !fs::is_directory(directory, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    std::string memoryReason;
    if (ec) {
        memoryReason = "cannot use directory '" + directory.string() + "' (" + ec.message() + ")";
    } else {
        file = directory / "settings.db";
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto failure = openFile();
            if (!failure) return;
            close();
            if (!failure->badFile || attempt == 1) {
                memoryReason = "cannot use " + file.string() + " (" + failure->reason + ")";
                break;
            }
            const auto movedTo = moveAside();
            if (!movedTo) {
                memoryReason = file.string() + " is not a usable settings store (" +
                               failure->reason + ") and cannot be moved aside";
                break;
            }
            say("settings: " + file.string() + " is not a usable settings store (" +
                failure->reason + "); moved it aside as " + movedTo->string() +
                " and started a fresh store");
        }
    }
    file.clear();
    // an empty folder asks for memory on purpose (the content tools): nothing to report
    if (!directory.empty())
        say("settings: " + memoryReason + "; settings are kept in memory only for this session");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open(":memory:", &raw);
    db.reset(raw);
    if (rc != SQLITE_OK || setUp(false)) {
        // Only when memory itself is short; reads and writes still work on the cache.
        say("settings: cannot open an in-memory store either; settings live in the cache only");
        close();
    }
}

} // namespace pp
