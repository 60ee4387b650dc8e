/*
 * Opening the book reads the name and key of each row in the records table into hash maps split
 * over mutex-guarded shards, and lookups are then answered from those maps without touching the
 * database. Open does its database work in one transaction on a connection of its own: ReadKeys
 * first takes in the rows that have a key, then gives keys to those without, and hands rows that
 * must change their name to Merge. Both reach the maps through a callback that keeps the first
 * spelling it is given for a key. Open has to succeed before lookups, or a stored key would count
 * as new.
 */
#include "NameBook.h"

#include <sqlite3.h>

#include <functional>
#include <vector>

#include "NameKey.h"
#include "SqliteRecordStore.h"

namespace records {
namespace {

// Milliseconds that SQLite goes on retrying a lock held by another connection before the call
// fails.
constexpr int kLockWaitMs = 5000;

// Owns one prepared statement and finalizes it on scope exit, which does nothing for a null
// handle. Copying is barred because two owners would finalize the same handle. Prepare is meant to
// be called once per object, since it overwrites the handle.
struct Statement {
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
    bool Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) == SQLITE_OK; }
    sqlite3_stmt* handle = nullptr;
};

// Parameters count from 1, columns in Column from 0. SQLITE_TRANSIENT makes SQLite copy the text,
// so the string may change or go away before the step.
void Bind(sqlite3_stmt* statement, int at, const std::string& text) {
    sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* statement, int at) {
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form. SQL
    // NULL comes back as an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, at));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, at)));
}

// Returns false whatever happens, so callers can return its result directly. SQLite's message is
// that of the latest failed call on db, so call this before using the connection again.
bool Fail(sqlite3* db, const std::string& what, std::string* error) {
    if (error) *error = what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    return false;
}

bool Exists(sqlite3* db, const char* table) {
    Statement s;
    if (!s.Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1")) return false;
    sqlite3_bind_text(s.handle, 1, table, -1, SQLITE_STATIC);
    return sqlite3_step(s.handle) == SQLITE_ROW;
}

struct Row {
    std::string name;
    std::int64_t points;
    std::int64_t reached;
};

// The rows of one key, to become one row under `shown`.
struct Group {
    std::string shown;
    std::vector<Row> rows;
};

// Each group's rows become one: under its shown spelling, with the group's
// best score and when that was reached.
bool Merge(sqlite3* db, std::unordered_map<std::string, Group>& groups, std::string* error) {
    Statement target, remove, insert;
    if (!target.Prepare(db, "SELECT points, reached FROM records WHERE name = ?1") ||
        !remove.Prepare(db, "DELETE FROM records WHERE name = ?1") ||
        !insert.Prepare(db, "INSERT INTO records(name, points, reached, key) VALUES(?1, ?2, ?3, ?4)"))
        return Fail(db, "cannot merge names that look alike", error);
    for (auto& [key, group] : groups) {
        // The shown spelling's own row, if it has one and is not among them.
        bool listed = false;
        // When the shown spelling has a row outside the group, that row joins it, so its score
        // competes and its old row is deleted before the insert.
        for (const Row& row : group.rows) listed = listed || row.name == group.shown;
        Bind(target.handle, 1, group.shown);
        if (!listed && sqlite3_step(target.handle) == SQLITE_ROW)
            group.rows.push_back(
                {group.shown, sqlite3_column_int64(target.handle, 0), sqlite3_column_int64(target.handle, 1)});
        sqlite3_reset(target.handle);
        // Taken only after the push_back above, which may move the rows and leave a pointer
        // dangling.
        const Row* best = &group.rows.front();
        for (const Row& row : group.rows) {
            // More points win, and on a tie the earlier time. From (90, 500), (120, 800) and (120,
            // 700) the last is kept.
            if (row.points > best->points || (row.points == best->points && row.reached < best->reached)) best = &row;
            Bind(remove.handle, 1, row.name);
            const int removed = sqlite3_step(remove.handle);
            sqlite3_reset(remove.handle);
            if (removed != SQLITE_DONE) return Fail(db, "cannot merge names that look alike", error);
        }
        Bind(insert.handle, 1, group.shown);
        sqlite3_bind_int64(insert.handle, 2, best->points);
        sqlite3_bind_int64(insert.handle, 3, best->reached);
        Bind(insert.handle, 4, key);
        const int inserted = sqlite3_step(insert.handle);
        sqlite3_reset(insert.handle);
        if (inserted != SQLITE_DONE) return Fail(db, "cannot merge names that look alike", error);
    }
    return true;
}

// Reads every row's key, and gives one to the rows that have none (a file
// from before keys, or rows an older server wrote), in the order they
// reached their scores: the first spelling of a key is the one shown, and
// later rows of that key merge into its row.
// firstOf(key, spelling): the spelling kept for key, spelling when new.
using FirstOf = std::function<std::string(const std::string& key, const std::string& spelling)>;

bool ReadKeys(sqlite3* db, const FirstOf& firstOf, std::string* error) {
    Statement keyed, unkeyed, setKey;
    if (!keyed.Prepare(db, "SELECT key, name FROM records WHERE key IS NOT NULL") ||
        !unkeyed.Prepare(db, "SELECT name, points, reached FROM records WHERE key IS NULL ORDER BY reached") ||
        !setKey.Prepare(db, "UPDATE records SET key = ?2 WHERE name = ?1"))
        return Fail(db, "cannot read the names", error);
    // Keyed rows go first, so a spelling already shown wins over that of any unkeyed row, even one
    // that reached its score earlier.
    int step;
    while ((step = sqlite3_step(keyed.handle)) == SQLITE_ROW) firstOf(Column(keyed.handle, 0), Column(keyed.handle, 1));
    if (step != SQLITE_DONE) return Fail(db, "cannot read the names", error);
    // Deletes and inserts wait here until the scan below has ended, so it never meets rows that
    // Merge wrote.
    std::unordered_map<std::string, Group> groups;
    while ((step = sqlite3_step(unkeyed.handle)) == SQLITE_ROW) {
        Row row{Column(unkeyed.handle, 0), sqlite3_column_int64(unkeyed.handle, 1),
                sqlite3_column_int64(unkeyed.handle, 2)};
        const std::string normal = names::Normal(row.name);
        const std::string key = names::Skeleton(normal);
        // A row no submission could make today keeps its own spelling.
        if (key.empty()) continue;
        // The first spelling of a key, in its normal form (José decomposed
        // is shown composed).
        const std::string first = firstOf(key, normal);
        // The row already bears the shown spelling and only needs its key. Any other row is
        // grouped, even when alone: Merge then simply renames it, as with a decomposed name.
        if (first == row.name) {
            Bind(setKey.handle, 1, row.name);
            Bind(setKey.handle, 2, key);
            const int set = sqlite3_step(setKey.handle);
            sqlite3_reset(setKey.handle);
            if (set != SQLITE_DONE) return Fail(db, "cannot write the names", error);
            continue;
        }
        Group& group = groups[key];
        group.shown = first;
        group.rows.push_back(std::move(row));
    }
    if (step != SQLITE_DONE) return Fail(db, "cannot read the names", error);
    return Merge(db, groups, error);
}

}  // namespace

bool SqliteNameBook::Open(std::string* error) {
    sqlite3* db = nullptr;
    std::string why;
    // A reason already in why is kept, and what is ignored. ROLLBACK merely returns an ignored
    // error when no transaction is open.
    auto fail = [&](const std::string& what) {
        if (why.empty()) Fail(db, what + " '" + path_ + "'", &why);
        if (error) *error = why;
        if (db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        return false;
    };
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail("cannot open records database");
    // Said as the store says it: better not to start than to refuse every score.
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "records database '" + path_ + "' cannot be written (read-only file or folder)";
        return fail("");
    }
    sqlite3_busy_timeout(db, kLockWaitMs);
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        shard.shown.clear();
    }
    const FirstOf firstOf = [this](const std::string& key, const std::string& spelling) {
        Shard& shard = ShardOf(key);
        std::lock_guard lock(shard.mutex);
        // try_emplace leaves an existing entry alone, so this yields the stored spelling, copied
        // while the lock is held.
        return shard.shown.try_emplace(key, spelling).first->second;
    };
    if (Exists(db, "records")) {
        // IMMEDIATE takes the write lock at once, so no other connection can change rows between
        // the reading and the rewriting.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot read the names of");
        // Must precede ReadKeys, whose queries name the key column.
        if (!SqliteKeyColumn(db)) return fail("cannot add the names' keys to");
        Statement count;
        if (!count.Prepare(db, "SELECT count(*) FROM records") || sqlite3_step(count.handle) != SQLITE_ROW)
            return fail("cannot read the names of");
        const auto rows = static_cast<std::size_t>(sqlite3_column_int64(count.handle, 0));
        sqlite3_reset(count.handle);
        for (Shard& shard : shards_) {
            std::lock_guard lock(shard.mutex);
            // Assumes an even spread: 6400 rows reserve 101 entries in each of the 64 shards,
            // which saves rehashing during the load.
            shard.shown.reserve(rows / kShards + 1);
        }
        if (!ReadKeys(db, firstOf, &why)) return fail("");
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot write the names of");
    }
    sqlite3_close(db);
    return true;
}

// Takes no lock: the caller locks the returned shard before touching its map.
SqliteNameBook::Shard& SqliteNameBook::ShardOf(const std::string& key) {
    return shards_[std::hash<std::string>{}(key) % kShards];
}

bool SqliteNameBook::Shown(const std::string& key, const std::string& spelling, std::string* shown,
                           std::string*) {
    Shard& shard = ShardOf(key);
    // Lookup and insertion share one lock, so two threads bringing different spellings of a new
    // key both get the one entered first. A new entry is made in memory only.
    std::lock_guard lock(shard.mutex);
    *shown = shard.shown.try_emplace(key, spelling).first->second;
    return true;
}

}  // namespace records
