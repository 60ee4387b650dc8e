/*
 * Reads of the records table run on SQLite connections kept for reuse, each lent to one call at a
 * time. A call takes a Lease, which pops an idle Reader or opens a new one, and the Lease's
 * destructor puts it back, on failure too. The mutex guards only the idle list, so opening and
 * querying go on in parallel. Failures are returned with a message in error, when the caller gave
 * one.
 */
#include "SqliteReaderPool.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace records {
namespace {

// Readers wait only while the database is being recovered or a checkpoint
// restarts the log, both short.
constexpr int kReaderBusyMs = 1000;

// Among equal points the lower reached value ranks first, then the name, so the order does not
// vary between reads.
constexpr const char* kBest =
    "SELECT name, points FROM records ORDER BY points DESC, reached ASC, name ASC LIMIT ?1";
constexpr const char* kPoints = "SELECT points FROM records WHERE name = ?1";
constexpr const char* kAll = "SELECT name, points, reached FROM records";
constexpr const char* kAny = "SELECT 1 FROM records LIMIT 1";

// Resets a statement on every path out so no read transaction stays open.
class Reset {
public:
    explicit Reset(sqlite3_stmt* statement) : statement_(statement) {}
    ~Reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

// One connection with the two statements prepared on it. The others are prepared for each call
// that needs them.
struct SqliteReaderPool::Reader {
    sqlite3* db = nullptr;
    sqlite3_stmt* best = nullptr;
    sqlite3_stmt* points = nullptr;

    // Statements go before the connection: sqlite3_close refuses while any is left unfinalized.
    // Null pointers are fine here, so a half-opened Reader cleans up the same way.
    ~Reader() {
        sqlite3_finalize(best);
        sqlite3_finalize(points);
        sqlite3_close(db);
    }
    // Always returns false, so callers can return it directly. It must run before another call on
    // this connection replaces SQLite's message.
    bool Fail(const char* what, std::string* error) const {
        if (error) *error = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        return false;
    }
};

// A reader borrowed for one call and handed back on every path.
class SqliteReaderPool::Lease {
public:
    // Acquire may give null, with error filled in; callers test the lease before using it.
    Lease(SqliteReaderPool& pool, std::string* error) : pool_(pool), reader_(pool.Acquire(error)) {}
    ~Lease() {
        if (reader_) pool_.Release(std::move(reader_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Reader* operator->() const { return reader_.get(); }
    explicit operator bool() const { return reader_ != nullptr; }

private:
    SqliteReaderPool& pool_;
    std::unique_ptr<Reader> reader_;
};

SqliteReaderPool::SqliteReaderPool(std::string path) : path_(std::move(path)) {}

SqliteReaderPool::~SqliteReaderPool() = default;

std::unique_ptr<SqliteReaderPool::Reader> SqliteReaderPool::Acquire(std::string* error) {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto reader = std::move(idle_.back());
            idle_.pop_back();
            return reader;
        }
    }
    // The lock is released by now, so a slow open does not hold up threads borrowing or returning
    // other readers.
    auto reader = std::make_unique<Reader>();
    // NOMUTEX leaves out SQLite's own locking of the connection, which holds only while no two
    // threads use one Reader at once. Without the CREATE flag a missing file is an error, not a
    // new empty database.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &reader->db, flags, nullptr) != SQLITE_OK) {
        reader->Fail("cannot open the records database for reading", error);
        return nullptr;
    }
    sqlite3_busy_timeout(reader->db, kReaderBusyMs);
    if (sqlite3_prepare_v3(reader->db, kBest, -1, SQLITE_PREPARE_PERSISTENT, &reader->best, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(reader->db, kPoints, -1, SQLITE_PREPARE_PERSISTENT, &reader->points, nullptr) != SQLITE_OK) {
        reader->Fail("cannot prepare a read of the records table", error);
        return nullptr;
    }
    return reader;
}

void SqliteReaderPool::Release(std::unique_ptr<Reader> reader) {
    std::lock_guard lock(mutex_);
    // The list is not trimmed, so it grows to the largest number of readers out at the same time.
    idle_.push_back(std::move(reader));
}

bool SqliteReaderPool::ReadRanking(sqlite3_stmt* statement, std::size_t limit, std::vector<RankedEntry>* out) {
    // A larger limit would turn negative in the cast, and SQLite takes a negative LIMIT as no
    // limit.
    const auto maxLimit = static_cast<std::size_t>(std::numeric_limits<sqlite3_int64>::max());
    sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(std::min(limit, maxLimit)));
    out->clear();
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Asked for after the text, so that it counts the bytes of the UTF-8 form just fetched; it
        // is 0 for a null.
        const int bytes = sqlite3_column_bytes(statement, 0);
        out->push_back({std::string(text ? text : "", static_cast<std::size_t>(bytes)),
                        sqlite3_column_int64(statement, 1)});
    }
    // When a step fails, out keeps the rows read up to then.
    return step == SQLITE_DONE;
}

bool SqliteReaderPool::Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) {
    Lease reader(*this, error);
    if (!reader) return false;
    // Declared after the lease and so destroyed before it: the statement is reset before another
    // thread can borrow the reader.
    Reset reset(reader->best);
    if (!ReadRanking(reader->best, limit, out)) return reader->Fail("cannot read the best scores", error);
    return true;
}

// No value means the read failed, which callers must tell apart from false. With 500 stored, 500
// gives true and 501 gives false.
std::optional<bool> SqliteReaderPool::StoredAtLeast(std::string_view name, std::int64_t points,
                                                    std::string* error) {
    Lease reader(*this, error);
    if (!reader) return std::nullopt;
    Reset reset(reader->points);
    // SQLITE_STATIC makes no copy: name's bytes must stay put until Reset clears the binding at
    // the end of this call.
    sqlite3_bind_text(reader->points, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    const int step = sqlite3_step(reader->points);
    // The name has no row, so nothing stored can match the submission.
    if (step == SQLITE_DONE) return false;
    if (step != SQLITE_ROW) {
        reader->Fail("cannot read a stored score", error);
        return std::nullopt;
    }
    return sqlite3_column_int64(reader->points, 0) >= points;
}

bool SqliteReaderPool::ReadAll(const RowVisitor& each, std::string* error) {
    Lease reader(*this, error);
    if (!reader) return false;
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(reader->db, kAll, -1, &all, nullptr) != SQLITE_OK)
        return reader->Fail("cannot prepare a read of the records table", error);
    int step;
    while ((step = sqlite3_step(all)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        const int bytes = sqlite3_column_bytes(all, 0);
        // The view points into SQLite's buffer and is good only until the next step; a visitor
        // that keeps the name must copy it.
        each(std::string_view(text ? text : "", static_cast<std::size_t>(bytes)), sqlite3_column_int64(all, 1),
             sqlite3_column_int64(all, 2));
    }
    // Fail comes before the finalize so that it reports the step's error.
    const bool read = step == SQLITE_DONE || reader->Fail("cannot read the records table", error);
    sqlite3_finalize(all);
    return read;
}

bool SqliteReaderPool::Check(std::string* error) {
    Lease reader(*this, error);
    if (!reader) return false;
    sqlite3_stmt* any = nullptr;
    if (sqlite3_prepare_v2(reader->db, kAny, -1, &any, nullptr) != SQLITE_OK)
        return reader->Fail("cannot read the records table", error);
    const int step = sqlite3_step(any);
    // An empty table passes as well: the check is that the table can be read, not that it holds
    // rows.
    const bool read = step == SQLITE_ROW || step == SQLITE_DONE || reader->Fail("cannot read the records table", error);
    sqlite3_finalize(any);
    return read;
}

}  // namespace records
