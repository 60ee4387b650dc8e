/*
 * Keeps one row per name in a SQLite table and lets its points only rise. Open makes the
 * connection and the table; until there is a connection, Best and Raise refuse. These three
 * methods hold mutex_ from start to end, so threads sharing the object take turns on the single
 * connection, and they report failures through Fail.
 */
#include "VerifiedScores.h"

#include <sqlite3.h>

namespace records {
namespace {

constexpr int kLockWaitMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS verified ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " points INTEGER NOT NULL) WITHOUT ROWID";

// With 500 stored, raising to 300 changes nothing and raising to 700 replaces it. Both end in
// SQLITE_DONE, so Raise returns true either way. The comparison sits inside the statement, so
// another connection cannot write between the check and the update.
constexpr const char* kRaise =
    "INSERT INTO verified(name, points) VALUES(?1, ?2)"
    " ON CONFLICT(name) DO UPDATE SET points = excluded.points WHERE excluded.points > verified.points";

constexpr const char* kBest = "SELECT points FROM verified WHERE name = ?1";

struct Statement {
    sqlite3_stmt* handle = nullptr;
    // Finalizing null does nothing, so this also holds after a failed prepare. Declared after the
    // lock guard, a Statement is finalized before the mutex is released.
    ~Statement() { sqlite3_finalize(handle); }
};

}  // namespace

SqliteVerifiedScores::SqliteVerifiedScores(std::string path) : path_(std::move(path)) {}

SqliteVerifiedScores::~SqliteVerifiedScores() {
    if (db_) sqlite3_close(db_);
}

bool SqliteVerifiedScores::Open(std::string* error) {
    std::lock_guard lock(mutex_);
    if (db_) return true;
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return Fail("cannot open the verified scores in '" + path_ + "'", error);
    // Set before the schema runs, so creating the table also waits for a lock held by another
    // connection.
    sqlite3_busy_timeout(db_, kLockWaitMs);
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail("cannot prepare the verified scores in '" + path_ + "'", error);
    return true;
}

bool SqliteVerifiedScores::Best(std::string_view name, std::int64_t* points, std::string* error) {
    std::lock_guard lock(mutex_);
    if (!db_) return Fail("the verified scores are closed", error);
    Statement s;
    if (sqlite3_prepare_v2(db_, kBest, -1, &s.handle, nullptr) != SQLITE_OK) return Fail("cannot read", error);
    // SQLITE_STATIC makes no copy: the bytes behind name must stay put until the statement is
    // finalized, which happens before this method returns.
    sqlite3_bind_text64(s.handle, 1, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(s.handle);
    // No row is a valid answer of 0, not an error. On failure *points is left untouched.
    if (rc == SQLITE_ROW) *points = sqlite3_column_int64(s.handle, 0);
    else if (rc == SQLITE_DONE) *points = 0;
    else return Fail("cannot read the verified scores", error);
    return true;
}

bool SqliteVerifiedScores::Raise(std::string_view name, std::int64_t points, std::string* error) {
    std::lock_guard lock(mutex_);
    if (!db_) return Fail("the verified scores are closed", error);
    Statement s;
    if (sqlite3_prepare_v2(db_, kRaise, -1, &s.handle, nullptr) != SQLITE_OK) return Fail("cannot write", error);
    sqlite3_bind_text64(s.handle, 1, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(s.handle, 2, points);
    if (sqlite3_step(s.handle) != SQLITE_DONE) return Fail("cannot store a verified score", error);
    return true;
}

// Callers hold mutex_ and call this before their Statement is finalized, so the message still
// belongs to the call that failed. A null error drops the text.
bool SqliteVerifiedScores::Fail(const std::string& what, std::string* error) const {
    if (error) *error = what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
}

}  // namespace records
