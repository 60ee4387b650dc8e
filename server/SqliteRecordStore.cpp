#include "SqliteRecordStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "SqliteCheckpointer.h"

namespace records {
namespace {

constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS records ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " points INTEGER NOT NULL,"
    " reached INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS records_rank ON records(points DESC, reached ASC);";

// A WAL left by a burst is cut back to this size once it has been merged.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=67108864";

// "reached" is when the best was reached, in microseconds since the epoch.
// Each commit touches two pages (row and rank index); a stored counter would
// add a third and an index on it a fourth.
constexpr const char* kUpsert =
    "INSERT INTO records(name, points, reached) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(name) DO UPDATE SET points = excluded.points, reached = excluded.reached"
    " WHERE excluded.points > records.points";

constexpr const char* kBest =
    "SELECT name, points FROM records ORDER BY points DESC, reached ASC LIMIT ?1";

// Resets a statement on every path out of a call so the next call starts clean
// and no read transaction is left open.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementReset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

SqliteRecordStore::SqliteRecordStore(std::string path) : path_(std::move(path)) {}

SqliteRecordStore::~SqliteRecordStore() { Close(); }

bool SqliteRecordStore::Open(std::string* error) {
    bool opened = false;
    executor_.Run([&] { opened = OpenHere(error); });
    return opened;
}

bool SqliteRecordStore::Submit(std::string_view name, std::int64_t points, std::string* error) {
    bool stored = false;
    executor_.Run([&] { stored = SubmitHere(name, points, error); });
    return stored;
}

bool SqliteRecordStore::Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) {
    bool read = false;
    executor_.Run([&] { read = BestHere(limit, out, error); });
    return read;
}

bool SqliteRecordStore::SubmitAndRank(std::string_view name, std::int64_t points, std::size_t limit,
                                      std::vector<RankedEntry>* out, std::string* error) {
    bool done = false;
    executor_.Run([&] { done = SubmitHere(name, points, error) && BestHere(limit, out, error); });
    return done;
}

void SqliteRecordStore::Close() {
    executor_.Run([&] { CloseHere(); });
}

bool SqliteRecordStore::OpenHere(std::string* error) {
    CloseHere();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        Fail("cannot open records database '" + path_ + "'", error);
        CloseHere();
        return false;
    }
    checkpointer_ = std::make_unique<SqliteCheckpointer>(path_);
    if (!Configure(error) || !checkpointer_->Start(error)) {
        CloseHere();
        return false;
    }
    checkpointer_->Watch(db_);
    return true;
}

bool SqliteRecordStore::Configure(std::string* error) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return Execute("PRAGMA journal_mode=WAL", error) &&
           Execute("PRAGMA synchronous=NORMAL", error) && Execute(kJournalSizeLimit, error) &&
           Execute(kSchema, error) &&
           Prepare(kUpsert, &upsert_, error) && Prepare(kBest, &best_, error);
}

bool SqliteRecordStore::SubmitHere(std::string_view name, std::int64_t points, std::string* error) {
    if (!db_) return Fail("records database is closed", error);
    StatementReset reset(upsert_);
    sqlite3_bind_text(upsert_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 2, points);
    sqlite3_bind_int64(upsert_, 3, NextReached());
    if (sqlite3_step(upsert_) != SQLITE_DONE) return Fail("cannot store the score", error);
    return true;
}

bool SqliteRecordStore::BestHere(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) {
    if (!db_) return Fail("records database is closed", error);
    StatementReset reset(best_);
    const auto maxLimit = static_cast<std::size_t>(std::numeric_limits<sqlite3_int64>::max());
    sqlite3_bind_int64(best_, 1, static_cast<sqlite3_int64>(std::min(limit, maxLimit)));
    out->clear();
    int step;
    while ((step = sqlite3_step(best_)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(best_, 0));
        const int bytes = sqlite3_column_bytes(best_, 0);
        out->push_back({std::string(text ? text : "", static_cast<std::size_t>(bytes)),
                        sqlite3_column_int64(best_, 1)});
    }
    if (step != SQLITE_DONE) return Fail("cannot read the best scores", error);
    return true;
}

std::int64_t SqliteRecordStore::NextReached() {
    // Strictly increasing within this process even if the clock steps back,
    // so two submissions here never tie.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    lastReached_ = std::max<std::int64_t>(now.count(), lastReached_ + 1);
    return lastReached_;
}

void SqliteRecordStore::CloseHere() {
    // The checkpointer goes first: closing the last connection merges the WAL.
    if (checkpointer_) checkpointer_->Stop();
    checkpointer_.reset();
    sqlite3_finalize(upsert_);
    sqlite3_finalize(best_);
    upsert_ = best_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteRecordStore::Execute(const char* sql, std::string* error) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail("cannot prepare records database '" + path_ + "'", error);
    return true;
}

bool SqliteRecordStore::Prepare(const char* sql, sqlite3_stmt** statement, std::string* error) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK)
        return Fail("cannot prepare a statement on '" + path_ + "'", error);
    return true;
}

bool SqliteRecordStore::Fail(const std::string& what, std::string* error) const {
    if (error) *error = what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
}

}  // namespace records
