#include "NameBook.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <limits>
#include <vector>

#include "NameKey.h"
#include "SqliteRecordStore.h"

namespace records {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS names (key TEXT PRIMARY KEY NOT NULL, shown TEXT NOT NULL) WITHOUT ROWID";

constexpr const char* kRead = "SELECT shown FROM names WHERE key = ?1";
constexpr const char* kAdd = "INSERT OR IGNORE INTO names(key, shown) VALUES(?1, ?2)";
constexpr std::size_t kKnownKeys = std::size_t(1) << 16;
constexpr int kLockWaitMs = 5000;
// Ten bits a key, for at least 2M keys (as many names as the store keeps in
// memory) or twice the keys at start: one new name in a hundred is read.
constexpr std::size_t kFilterKeys = std::size_t(1) << 21;
constexpr int kFilterHashes = 7;

struct Statement {
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
    bool Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) == SQLITE_OK; }
    sqlite3_stmt* handle = nullptr;
};

void Bind(sqlite3_stmt* statement, int at, const std::string& text) {
    sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* statement, int at) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, at));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, at)));
}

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
        !insert.Prepare(db, "INSERT INTO records(name, points, reached) VALUES(?1, ?2, ?3)"))
        return Fail(db, "cannot merge names that look alike", error);
    for (auto& [key, group] : groups) {
        // The shown spelling's own row, if it has one and is not among them.
        bool listed = false;
        for (const Row& row : group.rows) listed = listed || row.name == group.shown;
        Bind(target.handle, 1, group.shown);
        if (!listed && sqlite3_step(target.handle) == SQLITE_ROW)
            group.rows.push_back({group.shown, sqlite3_column_int64(target.handle, 0), sqlite3_column_int64(target.handle, 1)});
        sqlite3_reset(target.handle);
        const Row* best = &group.rows.front();
        for (const Row& row : group.rows) {
            if (row.points > best->points || (row.points == best->points && row.reached < best->reached)) best = &row;
            Bind(remove.handle, 1, row.name);
            const int removed = sqlite3_step(remove.handle);
            sqlite3_reset(remove.handle);
            if (removed != SQLITE_DONE) return Fail(db, "cannot merge names that look alike", error);
        }
        Bind(insert.handle, 1, group.shown);
        sqlite3_bind_int64(insert.handle, 2, best->points);
        sqlite3_bind_int64(insert.handle, 3, best->reached);
        const int inserted = sqlite3_step(insert.handle);
        sqlite3_reset(insert.handle);
        if (inserted != SQLITE_DONE) return Fail(db, "cannot merge names that look alike", error);
    }
    return true;
}

// Gives every row a key, in the order the rows reached their scores, and
// merges rows that share one: a file from before names had keys.
bool GiveKeys(sqlite3* db, std::string* error) {
    Statement rows, read, add;
    if (!rows.Prepare(db, "SELECT name, points, reached FROM records ORDER BY reached") ||
        !read.Prepare(db, kRead) || !add.Prepare(db, kAdd))
        return Fail(db, "cannot read the names", error);
    std::unordered_map<std::string, Group> groups;
    int step;
    while ((step = sqlite3_step(rows.handle)) == SQLITE_ROW) {
        Row row{Column(rows.handle, 0), sqlite3_column_int64(rows.handle, 1), sqlite3_column_int64(rows.handle, 2)};
        const std::string normal = names::Normal(row.name);
        const std::string key = names::Skeleton(normal);
        // A row no submission could make today keeps its own spelling.
        if (key.empty()) continue;
        std::string shown;
        Bind(read.handle, 1, key);
        const int found = sqlite3_step(read.handle);
        if (found == SQLITE_ROW) shown = Column(read.handle, 0);
        sqlite3_reset(read.handle);
        if (found != SQLITE_ROW && found != SQLITE_DONE) return Fail(db, "cannot read the names", error);
        if (found == SQLITE_DONE) {
            // The first spelling of a key, in its normal form (José
            // decomposed is shown composed).
            shown = normal;
            Bind(add.handle, 1, key);
            Bind(add.handle, 2, shown);
            const int added = sqlite3_step(add.handle);
            sqlite3_reset(add.handle);
            if (added != SQLITE_DONE) return Fail(db, "cannot write the names", error);
        }
        if (shown == row.name) continue;
        Group& group = groups[key];
        group.shown = shown;
        group.rows.push_back(std::move(row));
    }
    if (step != SQLITE_DONE) return Fail(db, "cannot read the names", error);
    return Merge(db, groups, error);
}

}  // namespace

SqliteNameBook::~SqliteNameBook() { Close(); }

void SqliteNameBook::MayHold(const std::string& key) {
    if (filter_.empty()) return;
    const std::uint64_t hash = std::hash<std::string>{}(key);
    const std::uint64_t bits = filter_.size() * 64;
    // Double hashing: the i-th probe is h1 + i h2.
    const std::uint64_t h1 = hash, h2 = (hash >> 33 | hash << 31) | 1;
    for (int i = 0; i < kFilterHashes; ++i) {
        const std::uint64_t bit = (h1 + static_cast<std::uint64_t>(i) * h2) % bits;
        filter_[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
}

bool SqliteNameBook::MightHold(const std::string& key) const {
    if (filter_.empty()) return true;  // closed: the read says so
    const std::uint64_t hash = std::hash<std::string>{}(key);
    const std::uint64_t bits = filter_.size() * 64;
    const std::uint64_t h1 = hash, h2 = (hash >> 33 | hash << 31) | 1;
    for (int i = 0; i < kFilterHashes; ++i) {
        const std::uint64_t bit = (h1 + static_cast<std::uint64_t>(i) * h2) % bits;
        if (!(filter_[bit / 64] >> (bit % 64) & 1)) return false;
    }
    return true;
}

void SqliteNameBook::WriteAlongWith(SqliteRecordStore& store) {
    store.SetWriteAlong({[this](sqlite3* db) { return WritePending(db); },
                         [this](bool committed) { Written(committed); }});
}

bool SqliteNameBook::Open(std::string* error) {
    Close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    auto fail = [&](const std::string& what) {
        Fail(db, what + " '" + path_ + "'", error);
        if (db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        Close();
        return false;
    };
    if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) return fail("cannot open records database");
    // Said as the store says it: better not to start than to refuse every score.
    if (sqlite3_db_readonly(db, "main") == 1) {
        if (error) *error = "records database '" + path_ + "' cannot be written (read-only file or folder)";
        sqlite3_close(db);
        Close();
        return false;
    }
    sqlite3_busy_timeout(db, kLockWaitMs);
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot prepare the names of");
    const bool hadNames = Exists(db, "names");
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("cannot prepare the names of");
    // Keys are written with their rows from then on: only a file that had
    // no names table needs them given.
    if (!hadNames && Exists(db, "records") && !GiveKeys(db, error)) return fail("cannot give keys to the names of");
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("cannot write the names of");
    Statement keys, count;
    if (!count.Prepare(db, "SELECT count(*) FROM names") || sqlite3_step(count.handle) != SQLITE_ROW ||
        !keys.Prepare(db, "SELECT key FROM names"))
        return fail("cannot read the names of");
    const auto held = static_cast<std::size_t>(sqlite3_column_int64(count.handle, 0));
    {
        std::lock_guard lock(mutex_);
        filter_.assign(std::max(kFilterKeys, 2 * held) * 10 / 64 + 1, 0);
        while (sqlite3_step(keys.handle) == SQLITE_ROW) MayHold(Column(keys.handle, 0));
    }
    sqlite3_finalize(keys.handle);
    keys.handle = nullptr;
    sqlite3_finalize(count.handle);
    count.handle = nullptr;
    sqlite3_close(db);
    db = nullptr;
    for (Reader& reader : readers_) {
        std::lock_guard held(reader.mutex);
        if (sqlite3_open_v2(path_.c_str(), &reader.db, flags, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(reader.db, kRead, -1, SQLITE_PREPARE_PERSISTENT, &reader.read, nullptr) != SQLITE_OK) {
            Fail(reader.db, "cannot read the names of '" + path_ + "'", error);
            return false;
        }
        sqlite3_busy_timeout(reader.db, kLockWaitMs);
    }
    return true;
}

int SqliteNameBook::Read(const std::string& key, std::string* shown, std::string* error) {
    // Any free reader, else one by this thread.
    Reader* reader = nullptr;
    for (Reader& candidate : readers_) {
        if (candidate.mutex.try_lock()) {
            reader = &candidate;
            break;
        }
    }
    if (!reader) {
        reader = &readers_[std::hash<std::thread::id>{}(std::this_thread::get_id()) % kReaders];
        reader->mutex.lock();
    }
    std::lock_guard held(reader->mutex, std::adopt_lock);
    if (!reader->read) {
        Fail(nullptr, "the names are closed", error);
        return -1;
    }
    sqlite3_bind_text(reader->read, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int found = sqlite3_step(reader->read);
    if (found == SQLITE_ROW) *shown = Column(reader->read, 0);
    if (found != SQLITE_ROW && found != SQLITE_DONE) Fail(reader->db, "cannot read the names", error);
    sqlite3_reset(reader->read);
    sqlite3_clear_bindings(reader->read);
    return found == SQLITE_ROW ? 1 : found == SQLITE_DONE ? 0 : -1;
}

bool SqliteNameBook::Shown(const std::string& key, const std::string& spelling, std::string* shown,
                           std::string* error) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (const auto at = pending_.find(key); at != pending_.end()) {
            *shown = at->second;
            return true;
        }
        if (const auto at = known_.find(key); at != known_.end()) {
            *shown = at->second;
            return true;
        }
        if (!MightHold(key)) break;
        // The file is read without the lock, so that readers do not wait
        // for each other; a write of keys in the meantime (which takes
        // them out of pending_) means reading again.
        const std::uint64_t writes = writes_;
        lock.unlock();
        std::string read;
        const int found = Read(key, &read, error);
        lock.lock();
        if (found < 0) return false;
        if (writes != writes_) continue;
        if (found == 1) {
            if (known_.size() >= kKnownKeys) known_.clear();
            *shown = known_.emplace(key, std::move(read)).first->second;
            return true;
        }
        break;
    }
    // A new key: this spelling is its own from now on.
    *shown = pending_.emplace(key, spelling).first->second;
    MayHold(key);
    return true;
}

bool SqliteNameBook::WritePending(sqlite3* db) {
    {
        std::lock_guard lock(mutex_);
        writing_.assign(pending_.begin(), pending_.end());
    }
    if (writing_.empty()) return true;
    Statement add;
    if (!add.Prepare(db, kAdd)) return false;
    for (const auto& [key, shown] : writing_) {
        Bind(add.handle, 1, key);
        Bind(add.handle, 2, shown);
        const int added = sqlite3_step(add.handle);
        sqlite3_reset(add.handle);
        if (added != SQLITE_DONE) return false;
    }
    return true;
}

void SqliteNameBook::Written(bool committed) {
    std::lock_guard lock(mutex_);
    // Rolled back: they stay waiting, for the next batch.
    if (committed && !writing_.empty()) {
        ++writes_;
        for (auto& [key, shown] : writing_) {
            pending_.erase(key);
            if (known_.size() >= kKnownKeys) known_.clear();
            known_.emplace(std::move(key), std::move(shown));
        }
    }
    writing_.clear();
}

void SqliteNameBook::Close() {
    for (Reader& reader : readers_) {
        std::lock_guard held(reader.mutex);
        sqlite3_finalize(reader.read);
        reader.read = nullptr;
        if (reader.db) sqlite3_close(reader.db);
        reader.db = nullptr;
    }
    std::lock_guard lock(mutex_);
    pending_.clear();
    known_.clear();
    filter_.clear();
}

}  // namespace records
