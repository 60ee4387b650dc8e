#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "BestRows.h"
#include "RecordStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace records {

// Gives a records table from before keys its `key` column (empty: NULL).
// False when the file refuses it.
bool SqliteKeyColumn(sqlite3* db);

class SqliteCheckpointer;
class SqliteReaderPool;
class StoredBests;
class SubmissionBatcher;
struct QueuedSubmission;

// The default store: one SQLite file in WAL mode.
//
// Writes: submissions that wait at the same time are written together by one
// writer thread, one transaction per batch, and each is answered after its
// batch has committed, so an answered score is in the file even if the
// process dies right after. A caller never waits for a commit: the answer
// comes through the callback. A batch that cannot get the write lock
// (another process holds it) fails each of its submissions with an error
// once that submission has waited lockWait, not later.
//
// What the writer committed last is kept in memory, read in at open and
// kept up by the writer: the best rows (BestRows; the file needs no index by
// score), which answer every ranking, and every name's best (StoredBests),
// which tells a submission that would not change its name's best from one
// that would. The first is answered at once, never waiting for the writer;
// the second goes to the writer without reading the file first. Reads of
// the file (names past what memory holds, longer rankings) go through
// connections of their own and see the last committed table without
// waiting for the writer. Checkpoints run on a thread of their own.
class SqliteRecordStore : public RecordStore {
public:
    static constexpr std::chrono::milliseconds kDefaultLockWait{5000};
    // Submissions one transaction holds at most.
    static constexpr std::size_t kMaxBatch = 256;
    // Rows of the ranking kept in memory (the records page shows ten).
    static constexpr std::size_t kKeptRows = 10;

    // notice: told (from another thread) what the operator should know, such
    // as checkpoints that stopped moving.
    using Notice = std::function<void(const std::string&)>;

    explicit SqliteRecordStore(std::string path, std::chrono::milliseconds lockWait = kDefaultLockWait,
                               Notice notice = {});
    ~SqliteRecordStore() override;
    SqliteRecordStore(const SqliteRecordStore&) = delete;
    SqliteRecordStore& operator=(const SqliteRecordStore&) = delete;

    bool Open(std::string* error) override;
    bool Submit(std::string_view name, std::int64_t points, std::string* error) override;
    // From memory up to kKeptRows; more are read from the file, which
    // orders the whole table to find them.
    bool Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) override;
    bool Check(std::string* error) override;
    bool SubmitAndRank(std::string_view name, std::int64_t points, std::size_t limit,
                       std::vector<RankedEntry>* out, std::string* error) override;
    void SubmitAndRankLater(std::string name, std::int64_t points, std::size_t limit,
                            RankCallback done) override;
    std::optional<std::uint64_t> LogBytes() const override;
    StoreFigures Figures() const override;
    std::optional<std::string> WriteFailure() const override;
    void Close() override;

private:
    bool OpenWriter(std::string* error);
    bool Configure(std::string* error);
    bool Execute(const char* sql, std::string* error);
    bool Prepare(const char* sql, sqlite3_stmt** statement, std::string* error);
    bool Fail(const std::string& what, std::string* error) const;
    void CloseWriter();

    // On the writer thread only.
    void WriteBatch(std::vector<QueuedSubmission>& batch);
    bool Begin(std::vector<QueuedSubmission>& batch);
    bool WriteAll(const std::vector<QueuedSubmission>& batch, BestRows* best, std::string* error);
    std::int64_t NextReached();
    static int OnBusy(void* self, int attempt);

    // The best `limit` rows as last committed, from memory when they are
    // kept there, else read.
    bool Ranking(std::size_t limit, std::vector<RankedEntry>* out, std::string* error);
    // Hands the readers the best rows as now committed.
    void KeepRanking(std::vector<RankedEntry> rows);

    std::string path_;
    std::chrono::milliseconds lockWait_;
    Notice notice_;
    sqlite3* db_ = nullptr;  // the writer's connection
    sqlite3_stmt* upsert_ = nullptr;
    std::int64_t lastReached_ = 0;
    std::chrono::steady_clock::time_point lockDeadline_;
    std::atomic<std::uint64_t> lockTimeouts_{0};
    std::unique_ptr<StoredBests> bests_;
    BestRows committedBest_{kKeptRows};  // the writer's, once open
    std::mutex rankingMutex_;
    // The writer's last failure, cleared by its next commit.
    mutable std::mutex writeFailureMutex_;
    std::optional<std::string> writeFailure_;
    void NoteWrite(std::optional<std::string> failure);
    std::shared_ptr<const std::vector<RankedEntry>> ranking_;  // what readers answer with
    std::unique_ptr<SqliteReaderPool> readers_;
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
    std::unique_ptr<SubmissionBatcher> batcher_;  // last: its writer uses the rest
};

}  // namespace records
