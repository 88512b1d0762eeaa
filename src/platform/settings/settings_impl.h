// Private to the settings module: the state behind pp::Settings, shared by the file that
// opens and checks the store (settings_open.cpp) and the one that reads, writes and
// commits (settings.cpp). Nothing outside this folder includes it.
#pragma once

#include "platform/settings/settings.h"

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <unordered_map>
#include <variant>

namespace pp {

struct Settings::Impl {
    struct DbCloser {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
    using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
    /// Why a store could not be opened.
    struct Failure {
        bool badFile = false; // true: the file is not a usable store; false: the environment
        std::string reason;
    };

    using Value = std::variant<std::monostate, int, float, std::string>; // monostate: removed
    struct Entry {
        Value value;
        bool dirty = false; // listed in `dirty`, to be written at the next commit
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
    using Node = Cache::value_type;

    LogFn log;
    std::filesystem::path file; // empty: in memory
    DbPtr db;                   // declared before the statements so that it is closed after them
    StmtPtr begin, commit, rollback, upsert, erase, eraseAll, insertEvent, selectEvents, trimEvents;

    // The cache is the truth the game sees; the file catches up at each commit. Nodes of an
    // unordered_map never move, so `dirty` can point at them until they are erased.
    Cache cache;
    std::vector<Node*> dirty;
    bool cleared = false; // clear() called since the last commit
    std::vector<OutboxEvent> pendingEvents;
    std::int64_t lastEventId = 0;
    std::int64_t outboxRows = 0; // committed rows, after the last commit
    std::int64_t outboxCap = Settings::kOutboxCap;
    bool outboxFullLogged = false;

    // A failing disk fails every frame: log the first failure and changes of the error only.
    int failedCommits = 0; // in a row
    std::string lastError, lastLoggedError;

    void say(const std::string& line) const {
        if (log) {
            log(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }

    bool hasPending() const { return cleared || !dirty.empty() || !pendingEvents.empty(); }

    void markDirty(Node& node) {
        if (!node.second.dirty) {
            node.second.dirty = true;
            dirty.push_back(&node);
        }
    }

    Node& node(std::string_view key) {
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(std::string(key), Entry{}).first;
        return *it;
    }

    const Value* find(std::string_view key) const {
        const auto it = cache.find(key);
        return it == cache.end() ? nullptr : &it->second.value;
    }

    std::string errorText() const { return db ? sqlite3_errmsg(db.get()) : "no database"; }

    std::optional<Failure> exec(const char* sql) const;
    std::optional<Failure> prepare(StmtPtr& stmt, const char* sql) const;
    std::optional<Failure> firstColumn(sqlite3_stmt* stmt, std::vector<std::string>& rows) const;
    std::optional<Failure> quickCheck() const;
    std::optional<Failure> checkSchema() const;
    std::optional<Failure> setUp(bool onDisk);
    std::optional<Failure> openFile();
    std::optional<Failure> loadCache();
    void close();
    void open(const std::filesystem::path& directory);
    std::optional<std::filesystem::path> moveAside();
    bool writePending();
    void finishCommit();
};

} // namespace pp
