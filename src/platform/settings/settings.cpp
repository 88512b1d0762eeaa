// Stored settings: reads and writes through the cache, and the commit of each frame's
// changes in one transaction. Opening and recovery are in settings_open.cpp.
#include "platform/settings/settings_impl.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace pp {

namespace fs = std::filesystem;

namespace {

// The type column holds words rather than numbers so that a store opened in the sqlite3
// shell explains itself.
constexpr const char* typeWord(SettingType type) {
    switch (type) {
    case SettingType::Int:
        return "int";
    case SettingType::Float:
        return "float";
    case SettingType::String:
        return "string";
    case SettingType::Missing:
        break;
    }
    // Missing has no word because it is never stored: writePending() deletes the row of such an
    // entry instead.
    return "";
}

// Runs a statement that returns no rows and leaves it ready for reuse. The result is taken before
// the reset. A reset keeps the old bindings, so callers bind the parameters again before each
// step.
bool stepDone(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC: the text lives in the cache or the pending list until the step is done.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

} // namespace

// [SECTION] Committing

bool Settings::Impl::writePending() {
    // Opens the transaction that holds the whole batch. If that fails there is nothing to roll
    // back, and the pending state is untouched, so the next commit tries all of it again.
    if (sqlite3_step(begin.get()) != SQLITE_DONE) {
        lastError = errorText(); // SQLite's reason, read before the reset
        sqlite3_reset(begin.get());
        return false;
    }
    sqlite3_reset(begin.get());
    // The erase comes before the writes, so values set after a clear() survive it: clear()
    // followed by setInt("a", 1) leaves a single row.
    bool ok = !cleared || stepDone(eraseAll.get());
    for (const Node* entry : dirty) {
        if (!ok) break;
        const Value& value = entry->second.value;
        // An entry holding monostate is a removed key. Its delete needs only the key; the other
        // types bind a type word and a value as well.
        sqlite3_stmt* stmt =
            std::holds_alternative<std::monostate>(value) ? erase.get() : upsert.get();
        bindText(stmt, 1, entry->first);
        if (const int* number = std::get_if<int>(&value)) {
            sqlite3_bind_text(stmt, 2, typeWord(SettingType::Int), -1, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 3, *number);
        } else if (const float* real = std::get_if<float>(&value)) {
            sqlite3_bind_text(stmt, 2, typeWord(SettingType::Float), -1, SQLITE_STATIC);
            // Widening a float to double is exact, so narrowing it on the way back gives the same
            // float.
            sqlite3_bind_double(stmt, 3, *real);
        } else if (const std::string* text = std::get_if<std::string>(&value)) {
            sqlite3_bind_text(stmt, 2, typeWord(SettingType::String), -1, SQLITE_STATIC);
            bindText(stmt, 3, *text);
        }
        ok = stepDone(stmt);
    }
    for (const OutboxEvent& event : pendingEvents) {
        if (!ok) break;
        sqlite3_bind_double(insertEvent.get(), 1, event.time);
        bindText(insertEvent.get(), 2, event.name);
        bindText(insertEvent.get(), 3, event.payloadJson);
        ok = stepDone(insertEvent.get());
    }
    // The row count is kept in memory, which saves a query per commit. With a cap of 100, 98 rows
    // and 5 new events, 103 exceeds the cap and the trim runs with 100; finishCommit() then
    // records 100.
    const auto rows = outboxRows + static_cast<std::int64_t>(pendingEvents.size());
    if (ok && rows > outboxCap) {
        sqlite3_bind_int64(trimEvents.get(), 1, outboxCap);
        ok = stepDone(trimEvents.get());
        if (ok && !outboxFullLogged) {
            say("settings: the analytics outbox holds more than " + std::to_string(outboxCap) +
                " events; the oldest are dropped from now on");
            outboxFullLogged = true;
        }
    }
    // Reached with ok false after any failed step, in which case the commit is skipped and the
    // batch is undone below.
    if (ok && stepDone(commit.get())) return true;
    lastError = errorText(); // read before the rollback replaces it
    // SQLite ends the transaction by itself on some errors, such as a full disk. Autocommit is
    // then on again and a rollback would only fail.
    if (!sqlite3_get_autocommit(db.get())) stepDone(rollback.get());
    return false;
}

// Brings the memory state in line with the file. Call it only after writePending() returned true,
// since it forgets everything that was waiting to be written.
void Settings::Impl::finishCommit() {
    for (Node* entry : dirty) {
        if (std::holds_alternative<std::monostate>(entry->second.value)) {
            cache.erase(cache.find(entry->first)); // not by key: the key lives in the node
        } else {
            entry->second.dirty = false;
        }
    }
    // The list may now point at erased nodes, so it is emptied before anything else can follow it.
    dirty.clear();
    cleared = false;
    // Only valid when events were written: they are inserted after the settings, so the last row
    // id is theirs. Without events it could belong to a settings row.
    if (!pendingEvents.empty()) lastEventId = sqlite3_last_insert_rowid(db.get());
    outboxRows = std::min(outboxCap, outboxRows + static_cast<std::int64_t>(pendingEvents.size()));
    pendingEvents.clear();
}

// [SECTION] Public API

Settings::Settings(const fs::path& directory, LogFn log) : impl_(std::make_unique<Impl>()) {
    // Set before open(), so that messages from opening the store have somewhere to go.
    impl_->log = std::move(log);
    impl_->open(directory);
    file_ = impl_->file;
}

Settings::~Settings() {
    // The last attempt to write. Whatever is still pending afterwards goes away with the cache,
    // hence the message.
    commitFrame();
    if (impl_->hasPending() && impl_->db) {
        impl_->say("settings: closing with " + std::to_string(impl_->dirty.size()) +
                   " changes and " + std::to_string(impl_->pendingEvents.size()) +
                   " events that could not be written to " + impl_->file.string());
    }
}

int Settings::getInt(std::string_view key) const {
    const auto* value = impl_->find(key);
    // Nothing is converted: a key holding the float 2.5 reads as 0 here, just like a missing key.
    // typeOf() tells the cases apart.
    const int* number = value ? std::get_if<int>(value) : nullptr;
    return number ? *number : 0;
}

float Settings::getFloat(std::string_view key) const {
    const auto* value = impl_->find(key);
    const float* real = value ? std::get_if<float>(value) : nullptr;
    return real ? *real : 0.0f;
}

std::string Settings::getString(std::string_view key) const {
    const auto* value = impl_->find(key);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string();
}

SettingType Settings::typeOf(std::string_view key) const {
    const auto* value = impl_->find(key);
    if (!value) return SettingType::Missing;
    // Indexed by the variant's alternative, so the order must match the one in Value. Index 0 is
    // monostate, which a removed key holds until the commit.
    constexpr SettingType byIndex[] = {SettingType::Missing, SettingType::Int, SettingType::Float,
                                       SettingType::String};
    return byIndex[value->index()];
}

void Settings::setInt(std::string_view key, int value) {
    Impl::Node& entry = impl_->node(key);
    const int* old = std::get_if<int>(&entry.second.value);
    // An unchanged value costs no write. A missing key or one of another type has no old int, so
    // setting 0 on a new key still stores a row.
    if (old && *old == value) return;
    entry.second.value = value;
    impl_->markDirty(entry);
}

void Settings::setFloat(std::string_view key, float value) {
    // Checked before node() is called, so a refused value leaves no entry behind. SQLite would
    // store a NaN as NULL.
    if (std::isnan(value)) {
        impl_->say("settings: refusing NaN for float key '" + std::string(key) +
                   "'; the key keeps its value");
        return;
    }
    Impl::Node& entry = impl_->node(key);
    const float* old = std::get_if<float>(&entry.second.value);
    // Bitwise, so that -0 replaces 0.
    if (old && std::bit_cast<std::uint32_t>(*old) == std::bit_cast<std::uint32_t>(value)) return;
    entry.second.value = value;
    impl_->markDirty(entry);
}

void Settings::setString(std::string_view key, std::string_view value) {
    Impl::Node& entry = impl_->node(key);
    if (std::string* old = std::get_if<std::string>(&entry.second.value)) {
        if (*old == value) return;
        old->assign(value); // keeps its capacity: a steady frame does not allocate
    } else {
        entry.second.value.emplace<std::string>(value);
    }
    impl_->markDirty(entry);
}

void Settings::remove(std::string_view key) {
    // Also for a key the cache does not hold: the file may keep a row that did not load.
    Impl::Node& entry = impl_->node(key);
    // The deletion is already queued. A monostate entry that is not dirty goes on, because its row
    // may still be in the file.
    if (entry.second.dirty && std::holds_alternative<std::monostate>(entry.second.value)) return;
    entry.second.value = std::monostate{};
    impl_->markDirty(entry);
}

void Settings::clear() {
    // The dirty list points into the cache, so it goes first. Unwritten changes are dropped with
    // it, while pending events stay queued; the rows are erased at the next commit.
    impl_->dirty.clear();
    impl_->cache.clear();
    impl_->cleared = true;
}

// Writes what has gathered since the last successful commit, or returns at once when there is
// nothing to write or no database. A failure keeps everything for the next call.
void Settings::commitFrame() {
    Impl& m = *impl_;
    if (!m.hasPending() || !m.db) return;
    if (m.writePending()) {
        if (m.failedCommits > 0) {
            m.say("settings: committed to " + m.file.string() + " again after " +
                  std::to_string(m.failedCommits) + " failed attempts; nothing was lost");
        }
        m.failedCommits = 0;
        m.finishCommit();
        return;
    }
    const std::string error = m.lastError;
    // Logs the first failure of a run and then only a changed reason, so a store that fails every
    // frame does not flood the log.
    if (m.failedCommits == 0 || error != m.lastLoggedError) {
        const std::string where = m.file.empty() ? "the in-memory store" : m.file.string();
        m.say("settings: could not commit " + std::to_string(m.dirty.size()) + " changes" +
              (m.cleared ? ", a clear" : "") + " and " + std::to_string(m.pendingEvents.size()) +
              " events to " + where + " (" + error +
              "); they are kept and retried at the next commit");
        m.lastLoggedError = error;
    }
    ++m.failedCommits;
}

void Settings::appendEvent(double time, std::string_view name, std::string_view payloadJson) {
    Impl& m = *impl_;
    // Predicts the row id, since the insert binds none: with 7 the last stored id and two events
    // waiting as 8 and 9, the next is 10. This relies on rows being numbered in list order.
    const std::int64_t id = m.lastEventId + 1 + static_cast<std::int64_t>(m.pendingEvents.size());
    m.pendingEvents.push_back(OutboxEvent{id, time, std::string(name), std::string(payloadJson)});
}

std::int64_t Settings::outboxCap() const {
    return impl_->outboxCap;
}

void Settings::setOutboxCap(std::int64_t cap) {
    // A cap of 0 or less becomes 1. Lowering it deletes nothing here; the surplus goes when the
    // next commit with something to write trims the outbox.
    impl_->outboxCap = std::max<std::int64_t>(1, cap);
}

std::vector<OutboxEvent> Settings::events() const {
    const Impl& m = *impl_;
    std::vector<OutboxEvent> all;
    if (m.db) {
        sqlite3_stmt* stmt = m.selectEvents.get();
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            // Asked for after the text, so that it counts the bytes of that form. The explicit
            // length keeps embedded zero bytes, and a NULL column gives an empty string.
            const int nameBytes = sqlite3_column_bytes(stmt, 2);
            const auto* payload = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
            const int payloadBytes = sqlite3_column_bytes(stmt, 3);
            all.push_back(OutboxEvent{sqlite3_column_int64(stmt, 0), sqlite3_column_double(stmt, 1),
                                      std::string(name ? name : "", nameBytes),
                                      std::string(payload ? payload : "", payloadBytes)});
        }
        // The rows read before the error are still returned.
        if (rc != SQLITE_DONE) m.say("settings: cannot read the outbox (" + m.errorText() + ")");
        // Ends the read, which would otherwise stay open on the database after a failure.
        sqlite3_reset(stmt);
    }
    // Pending events are not in the file yet, so nothing appears twice. Without a database they
    // are the whole answer.
    all.insert(all.end(), m.pendingEvents.begin(), m.pendingEvents.end());
    return all;
}

} // namespace pp
