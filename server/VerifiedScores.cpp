/*
 * Keeps one SQLite row per name key, with the highest points proved for it and its owner's digest.
 * Open has to come first: it connects, creates the table and moves an older table's rows over.
 * That move and live claims write through the same upsert, so one statement holds the merge rules
 * and SQLite settles rival claims. Open, Best, Owner and Claim hold mutex_ throughout, because
 * they share the connection and its last error.
 */
#include "VerifiedScores.h"

#include <sqlite3.h>

#include "NameKey.h"

namespace records {
namespace {

// How long a statement waits for another connection's lock before failing. mutex_ is held
// meanwhile, so other callers of this object wait too.
constexpr int kLockWaitMs = 5000;

// The primary key is what kClaim's ON CONFLICT relies on; a NULL owner means nobody has claimed
// the name.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS verified_names ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " points INTEGER NOT NULL,"
    " owner TEXT) WITHOUT ROWID";

// The WHERE leaves a name another owner holds untouched: no row changes,
// which is how a claim learns it lost.
constexpr const char* kClaim =
    "INSERT INTO verified_names(key, points, owner) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET points = max(points, excluded.points),"
    " owner = coalesce(owner, excluded.owner)"
    " WHERE owner IS NULL OR owner = excluded.owner";

// Shared by Best, which reads column 0, and Owner, which reads column 1, so the column order
// matters.
constexpr const char* kRead = "SELECT points, owner FROM verified_names WHERE key = ?1";

// Finalizes on every return path; a null handle is a no-op. Don't copy one: both copies would
// finalize the same statement.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

}  // namespace

SqliteVerifiedScores::SqliteVerifiedScores(std::string path) : path_(std::move(path)) {}

// Statements are local to the methods, so none is left open to make the close fail.
SqliteVerifiedScores::~SqliteVerifiedScores() {
    if (db_) sqlite3_close(db_);
}

bool SqliteVerifiedScores::Open(std::string* error) {
    std::lock_guard lock(mutex_);
    if (db_) return true;
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return Fail("cannot open the verified scores in '" + path_ + "'", error);
    // Set before the first statement that may need a lock; without it a busy file fails at once.
    sqlite3_busy_timeout(db_, kLockWaitMs);
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail("cannot prepare the verified scores in '" + path_ + "'", error);
    return MoveOldTable(error);
}

// Runs under Open's lock and must not take mutex_ itself, as it is not recursive.
bool SqliteVerifiedScores::MoveOldTable(std::string* error) {
    Statement old;
    if (sqlite3_prepare_v2(db_, "SELECT name, points FROM verified", -1, &old.handle, nullptr) != SQLITE_OK)
        return true;  // no such table: nothing to move
    // Takes the write lock before the first row is read, so no other connection can change the old
    // table between the copy and the drop.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail("cannot move the verified scores", error);
    Statement claim;
    bool moved = sqlite3_prepare_v2(db_, kClaim, -1, &claim.handle, nullptr) == SQLITE_OK;
    // Old names that share a key merge: 300 and 500 become one row with 500.
    while (moved && sqlite3_step(old.handle) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(old.handle, 0));
        const std::string key =
            names::Key(std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(old.handle, 0))));
        if (key.empty()) continue;
        // Nobody owned a name then: the first install to verify a game claims it.
        sqlite3_bind_text(claim.handle, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(claim.handle, 2, sqlite3_column_int64(old.handle, 1));
        sqlite3_bind_null(claim.handle, 3);
        moved = sqlite3_step(claim.handle) == SQLITE_DONE;
        sqlite3_reset(claim.handle);
    }
    // SQLite refuses to drop a table that a statement is still reading. The null keeps the
    // destructor from finalizing it twice.
    sqlite3_finalize(old.handle);
    old.handle = nullptr;
    if (!moved || sqlite3_exec(db_, "DROP TABLE verified; COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message is built before the rollback, which would replace the connection's last
        // error.
        const bool failed = Fail("cannot move the verified scores", error);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
    }
    return true;
}

bool SqliteVerifiedScores::Best(std::string_view key, std::int64_t* points, std::string* error) {
    std::lock_guard lock(mutex_);
    if (!db_) return Fail("the verified scores are closed", error);
    Statement s;
    if (sqlite3_prepare_v2(db_, kRead, -1, &s.handle, nullptr) != SQLITE_OK) return Fail("cannot read", error);
    sqlite3_bind_text64(s.handle, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(s.handle);
    if (rc == SQLITE_ROW) *points = sqlite3_column_int64(s.handle, 0);
    else if (rc == SQLITE_DONE) *points = 0;
    else return Fail("cannot read the verified scores", error);
    return true;
}

bool SqliteVerifiedScores::Owner(std::string_view key, std::string* digest, std::string* error) {
    std::lock_guard lock(mutex_);
    if (!db_) return Fail("the verified scores are closed", error);
    Statement s;
    if (sqlite3_prepare_v2(db_, kRead, -1, &s.handle, nullptr) != SQLITE_OK) return Fail("cannot read", error);
    sqlite3_bind_text64(s.handle, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(s.handle);
    // Cleared first, so an unknown name and an unowned one both come back empty.
    digest->clear();
    if (rc == SQLITE_ROW) {
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.handle, 1))) *digest = text;
    } else if (rc != SQLITE_DONE) {
        return Fail("cannot read the verified scores", error);
    }
    return true;
}

bool SqliteVerifiedScores::Claim(std::string_view key, std::string_view digest, std::int64_t points, bool* taken,
                                 std::string* error) {
    std::lock_guard lock(mutex_);
    if (!db_) return Fail("the verified scores are closed", error);
    Statement s;
    if (sqlite3_prepare_v2(db_, kClaim, -1, &s.handle, nullptr) != SQLITE_OK) return Fail("cannot write", error);
    sqlite3_bind_text64(s.handle, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(s.handle, 2, points);
    // No digest claims nothing: it only raises the best of a name nobody owns.
    if (digest.empty()) sqlite3_bind_null(s.handle, 3);
    else sqlite3_bind_text64(s.handle, 3, digest.data(), digest.size(), SQLITE_STATIC, SQLITE_UTF8);
    // An owner's lower score still counts as a changed row: with 500 stored for A, A claiming 300
    // keeps 500 and is not taken, while B claiming 900 changes nothing and is.
    if (sqlite3_step(s.handle) != SQLITE_DONE) return Fail("cannot store a verified score", error);
    *taken = sqlite3_changes(db_) == 0;
    return true;
}

// Call it right after the failing call, with mutex_ held, since sqlite3_errmsg describes the
// connection's latest one. It returns false so that callers can return its result.
bool SqliteVerifiedScores::Fail(const std::string& what, std::string* error) const {
    if (error) *error = what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
}

}  // namespace records
