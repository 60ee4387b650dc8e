#include "SqliteRecordStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <thread>

#include "NameKey.h"
#include "SqliteCheckpointer.h"
#include "SqliteReaderPool.h"
#include "StoredBests.h"
#include "SubmissionBatcher.h"

namespace records {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS records ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " points INTEGER NOT NULL,"
    " reached INTEGER NOT NULL,"
    // The name's key (names::Key), written with the row: a server reads
    // every row's key at start instead of working each out again.
    " key TEXT) WITHOUT ROWID;"
    // The ranking is kept in memory (BestRows); an index ordering every row
    // by score would double the pages each write changes. Files that have
    // one from an earlier version lose it.
    "DROP INDEX IF EXISTS records_rank;";

// How long the writer waits for readers when it copies an overgrown log itself.
constexpr auto kCatchUpWait = std::chrono::milliseconds(200);

// Once merged, a WAL that grew past this is cut back to it.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=4194304";

// "reached" is when the best was reached, in microseconds since the epoch.
constexpr const char* kUpsert =
    "INSERT INTO records(name, points, reached, key) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(name) DO UPDATE SET points = excluded.points, reached = excluded.reached, key = excluded.key"
    " WHERE excluded.points > records.points";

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

void Refuse(QueuedSubmission& submission, const std::string& error) {
    RankOutcome outcome;
    outcome.error = error;
    submission.done(std::move(outcome));
}

}  // namespace

bool SqliteKeyColumn(sqlite3* db) {
    sqlite3_stmt* probe = nullptr;
    const bool has = sqlite3_prepare_v2(db, "SELECT key FROM records LIMIT 0", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    return has || sqlite3_exec(db, "ALTER TABLE records ADD COLUMN key TEXT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteRecordStore::SqliteRecordStore(std::string path, std::chrono::milliseconds lockWait, Notice notice)
    : path_(std::move(path)), lockWait_(lockWait), notice_(std::move(notice)) {}

SqliteRecordStore::~SqliteRecordStore() { Close(); }

bool SqliteRecordStore::Open(std::string* error) {
    Close();
    if (!OpenWriter(error)) {
        CloseWriter();
        return false;
    }
    readers_ = std::make_unique<SqliteReaderPool>(path_);
    checkpointer_ = std::make_unique<SqliteCheckpointer>(path_, notice_);
    bests_ = std::make_unique<StoredBests>();
    committedBest_ = BestRows(kKeptRows);
    const auto learn = [this](std::string_view name, std::int64_t points, std::int64_t reached) {
        bests_->Raise(name, points);
        committedBest_.Offer(name, points, reached);
    };
    if (!readers_->ReadAll(learn, error) || !checkpointer_->Start(error)) {
        Close();
        return false;
    }
    bests_->MarkComplete();
    KeepRanking(committedBest_.Ranked(kKeptRows));
    checkpointer_->Watch(db_);
    // From here on the writer's connection belongs to the batcher's thread.
    batcher_ = std::make_unique<SubmissionBatcher>(
        1, kMaxBatch, [this](std::vector<QueuedSubmission>& batch) { WriteBatch(batch); });
    return true;
}

bool SqliteRecordStore::OpenWriter(std::string* error) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        return Fail("cannot open records database '" + path_ + "'", error);
    // SQLite opens a file it may not write read-only without a word; every
    // write would then fail. Better not to start at all.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        if (error) *error = "records database '" + path_ + "' cannot be written (read-only file or folder)";
        return false;
    }
    return Configure(error);
}

bool SqliteRecordStore::Configure(std::string* error) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, &SqliteRecordStore::OnBusy, this);
    lockDeadline_ = SteadyClock::now() + lockWait_;
    return Execute("PRAGMA journal_mode=WAL", error) && Execute("PRAGMA synchronous=NORMAL", error) &&
           Execute(kJournalSizeLimit, error) && Execute(kSchema, error) &&
           (SqliteKeyColumn(db_) || Fail("cannot add the names' keys to '" + path_ + "'", error)) &&
           Prepare(kUpsert, &upsert_, error);
}

bool SqliteRecordStore::Submit(std::string_view name, std::int64_t points, std::string* error) {
    std::vector<RankedEntry> unused;
    return SubmitAndRank(name, points, 0, &unused, error);
}

bool SqliteRecordStore::Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) {
    if (!readers_) return Fail("records database is closed", error);
    return Ranking(limit, out, error);
}

bool SqliteRecordStore::Check(std::string* error) {
    if (!readers_) return Fail("records database is closed", error);
    return readers_->Check(error);
}

bool SqliteRecordStore::SubmitAndRank(std::string_view name, std::int64_t points, std::size_t limit,
                                      std::vector<RankedEntry>* out, std::string* error) {
    std::promise<RankOutcome> promise;
    auto future = promise.get_future();
    SubmitAndRankLater(std::string(name), points, limit,
                       [&promise](RankOutcome outcome) { promise.set_value(std::move(outcome)); });
    RankOutcome outcome = future.get();
    if (!outcome.stored) {
        if (error) *error = outcome.error;
        return false;
    }
    *out = std::move(outcome.best);
    return true;
}

void SqliteRecordStore::SubmitAndRankLater(std::string name, std::int64_t points, std::size_t limit,
                                           RankCallback done) {
    if (!batcher_) {
        RankOutcome closed;
        closed.error = "records database is closed";
        done(std::move(closed));
        return;
    }
    // A submission that does not beat its name's best is answered from the
    // last committed table, never queued; the bests in memory say which, and
    // the file only for a name they do not hold.
    RankOutcome outcome;
    auto unbeaten = bests_->StoredAtLeast(name, points);
    if (!unbeaten) unbeaten = readers_->StoredAtLeast(name, points, &outcome.error);
    if (unbeaten.value_or(false) && Ranking(limit, &outcome.best, &outcome.error)) {
        outcome.stored = true;
        done(std::move(outcome));
        return;
    }
    std::string key = names::Key(name);
    batcher_->Enqueue(
        {std::move(name), points, limit, std::move(done), SteadyClock::now() + lockWait_, std::move(key)});
}

bool SqliteRecordStore::Ranking(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) {
    std::shared_ptr<const std::vector<RankedEntry>> kept;
    {
        std::lock_guard lock(rankingMutex_);
        kept = ranking_;
    }
    // More rows than are kept, of a table that has them: read the file.
    if (!kept || (limit > kKeptRows && kept->size() == kKeptRows)) return readers_->Best(limit, out, error);
    const auto rows = std::min(limit, kept->size());
    out->assign(kept->begin(), kept->begin() + static_cast<std::ptrdiff_t>(rows));
    return true;
}

void SqliteRecordStore::KeepRanking(std::vector<RankedEntry> rows) {
    auto kept = std::make_shared<const std::vector<RankedEntry>>(std::move(rows));
    std::lock_guard lock(rankingMutex_);
    ranking_ = std::move(kept);
}

void SqliteRecordStore::WriteBatch(std::vector<QueuedSubmission>& batch) {
    if (!Begin(batch)) return;
    BestRows best = committedBest_;
    std::string error;
    if (!WriteAll(batch, &best, &error)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        NoteWrite(error);
        for (auto& submission : batch) Refuse(submission, error);
        return;
    }
    NoteWrite(std::nullopt);
    // What is kept in memory changes before anyone hears of the commit, so a
    // client's next request sees at least what its answer showed.
    committedBest_ = std::move(best);
    for (const auto& submission : batch) bests_->Raise(submission.name, submission.points);
    KeepRanking(committedBest_.Ranked(kKeptRows));
    lockDeadline_ = SteadyClock::now() + kCatchUpWait;
    checkpointer_->CatchUp(db_);
    for (auto& submission : batch) {
        RankOutcome outcome;
        outcome.stored = Ranking(submission.limit, &outcome.best, &outcome.error);
        submission.done(std::move(outcome));
    }
}

bool SqliteRecordStore::Begin(std::vector<QueuedSubmission>& batch) {
    while (!batch.empty()) {
        // The busy handler gives up when the one that has waited longest is due.
        lockDeadline_ = std::min_element(batch.begin(), batch.end(), [](const auto& a, const auto& b) {
                            return a.deadline < b.deadline;
                        })->deadline;
        const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        if ((rc & 0xFF) != SQLITE_BUSY) {
            std::string error;
            Fail("cannot start writing the records table", &error);
            NoteWrite(error);
            for (auto& submission : batch) Refuse(submission, error);
            batch.clear();
            return false;
        }
        // Another process holds the write lock: those that have waited their
        // time are answered now; the others keep waiting.
        const auto now = SteadyClock::now();
        const auto due = std::stable_partition(batch.begin(), batch.end(),
                                               [now](const auto& submission) { return submission.deadline > now; });
        for (auto it = due; it != batch.end(); ++it) {
            ++lockTimeouts_;
            Refuse(*it, "records database is locked by another process");
        }
        batch.erase(due, batch.end());
    }
    return false;
}

bool SqliteRecordStore::WriteAll(const std::vector<QueuedSubmission>& batch, BestRows* best, std::string* error) {
    for (const auto& submission : batch) {
        StatementReset reset(upsert_);
        const std::int64_t reached = NextReached();
        sqlite3_bind_text(upsert_, 1, submission.name.data(), static_cast<int>(submission.name.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(upsert_, 2, submission.points);
        sqlite3_bind_int64(upsert_, 3, reached);
        sqlite3_bind_text(upsert_, 4, submission.key.data(), static_cast<int>(submission.key.size()), SQLITE_STATIC);
        if (sqlite3_step(upsert_) != SQLITE_DONE) return Fail("cannot store the score", error);
        // Stored unless the name's best was already as high.
        if (sqlite3_changes(db_) > 0) best->Offer(submission.name, submission.points, reached);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail("cannot commit the scores", error);
    return true;
}

int SqliteRecordStore::OnBusy(void* self, int attempt) {
    const auto* store = static_cast<const SqliteRecordStore*>(self);
    const auto left = store->lockDeadline_ - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return 0;
    // Short naps first: most waits are the checkpointer's, a few
    // milliseconds at most, and each nap past its end is a stall of every
    // write; a lock another program holds is looked at every 2 ms.
    const auto nap = std::chrono::microseconds(attempt < 100 ? 100 : 2000);
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(nap, left));
    return 1;
}

std::int64_t SqliteRecordStore::NextReached() {
    // Strictly increasing within this process even if the clock steps back,
    // so two submissions here never tie.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    lastReached_ = std::max<std::int64_t>(now.count(), lastReached_ + 1);
    return lastReached_;
}

std::optional<std::uint64_t> SqliteRecordStore::LogBytes() const {
    struct stat info {};
    if (::stat((path_ + "-wal").c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

void SqliteRecordStore::NoteWrite(std::optional<std::string> failure) {
    std::lock_guard lock(writeFailureMutex_);
    writeFailure_ = std::move(failure);
}

std::optional<std::string> SqliteRecordStore::WriteFailure() const {
    std::lock_guard lock(writeFailureMutex_);
    return writeFailure_;
}

StoreFigures SqliteRecordStore::Figures() const {
    StoreFigures figures;
    figures.lockTimeouts = lockTimeouts_;
    // The checkpointer lives between Open and Close only; figures are asked
    // while the store is open.
    if (checkpointer_) figures.checkpointStalls = checkpointer_->Stalls();
    return figures;
}

void SqliteRecordStore::Close() {
    // The writer stores what is queued first; then the checkpointer and the
    // readers go, so that closing the writer, the last connection, merges
    // the WAL into the file.
    if (batcher_) batcher_->Close();
    batcher_.reset();
    if (checkpointer_) checkpointer_->Stop();
    checkpointer_.reset();
    readers_.reset();
    bests_.reset();
    committedBest_ = BestRows(kKeptRows);
    {
        std::lock_guard lock(rankingMutex_);
        ranking_.reset();
    }
    CloseWriter();
}

void SqliteRecordStore::CloseWriter() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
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
