#include "SqliteCheckpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace records {
namespace {

// Also checkpoint a quiet WAL now and then so it does not sit there unmerged.
constexpr auto kIdleCheckpoint = std::chrono::seconds(5);
// How long checkpoints may go without progress before it is a stall: a
// reader of our own, preempted mid-read, holds the copy back for a moment.
constexpr auto kStallTime = std::chrono::seconds(1);
// How long a restarting checkpoint waits for the writer and the readers, in
// short naps: while it waits for the readers it holds the write lock, so
// every write waits with it, and SQLite's own busy timeout sleeps 1, 2, 5,
// 10 ms and more between looks.
constexpr auto kBusyNap = std::chrono::microseconds(100);
constexpr int kBusyNaps = 1000;

}  // namespace

SqliteCheckpointer::SqliteCheckpointer(std::string path, Notice notice)
    : path_(std::move(path)), notice_(std::move(notice)) {}

SqliteCheckpointer::~SqliteCheckpointer() { Stop(); }

bool SqliteCheckpointer::Start(std::string* error) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " '" + path_ + "' for checkpoints: " + sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    };
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) return fail("cannot open");
    sqlite3_busy_handler(db_, &SqliteCheckpointer::OnBusy, nullptr);
    // A connection that has never read the database has not opened its WAL:
    // its checkpoint would do nothing and still answer SQLITE_OK.
    if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot read");
    stopping_ = false;
    thread_ = std::thread(&SqliteCheckpointer::Run, this);
    return true;
}

void SqliteCheckpointer::Watch(sqlite3* writer) {
    sqlite3_wal_hook(writer, &SqliteCheckpointer::OnCommit, this);
}

int SqliteCheckpointer::OnCommit(void* self, sqlite3*, const char*, int walPages) {
    auto* checkpointer = static_cast<SqliteCheckpointer*>(self);
    checkpointer->logPages_ = walPages;
    if (walPages < kCheckpointPages) return SQLITE_OK;
    {
        std::lock_guard lock(checkpointer->mutex_);
        checkpointer->due_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

int SqliteCheckpointer::OnBusy(void*, int attempt) {
    if (attempt >= kBusyNaps) return 0;
    std::this_thread::sleep_for(kBusyNap);
    return 1;
}

void SqliteCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, kIdleCheckpoint, [&] { return due_ || stopping_; });
        if (stopping_) break;
        due_ = false;
        lock.unlock();
        Checkpoint();
        lock.lock();
    }
}

void SqliteCheckpointer::Checkpoint() {
    int logPages = 0;
    int copied = 0;
    // PASSIVE never blocks the writer; what it cannot copy now is copied next time.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
    ++runs_;
    // Both counts are of the log as it stands: pages left behind and exactly
    // as many copied as the last time is no progress (a log started over in
    // between would have to end on the very same page). A log of -1 pages:
    // this connection does not see a WAL at all.
    const bool stalled = rc == SQLITE_OK ? logPages < 0 || (copied < logPages && copied == lastCopied_)
                                         : (rc & 0xFF) != SQLITE_BUSY;
    lastCopied_ = copied;
    if (rc == SQLITE_OK && logPages > kRestartPages &&
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, &logPages, &copied) == SQLITE_OK)
        lastCopied_ = copied;
    const auto now = std::chrono::steady_clock::now();
    if (!stalled) {
        stalledSince_.reset();
        stallReported_ = false;
        return;
    }
    if (!stalledSince_) stalledSince_ = now;
    if (stallReported_ || now - *stalledSince_ < kStallTime) return;
    stallReported_ = true;
    ++stalls_;
    if (!notice_) return;
    const std::string why = rc != SQLITE_OK ? sqlite3_errmsg(db_)
                            : logPages < 0  ? "the checkpointer does not see the WAL"
                                            : std::to_string(logPages) + " pages in the WAL, " +
                                                 std::to_string(copied) + " copied";
    notice_("checkpoint of '" + path_ + "' is not moving (" + why + "); the WAL grows until it does");
}

void SqliteCheckpointer::CatchUp(sqlite3* writer) {
    if (logPages_ < kWriterPages) return;
    int logPages = 0;
    int copied = 0;
    // No write is under way; this waits (the writer's busy handler) for the
    // readers still on the log, copies everything, and the next transaction
    // starts the log over. While this thread's own checkpoint holds the
    // checkpoint lock, SQLite answers busy at once without asking the busy
    // handler, so that wait is ours: under a steady stream of commits the
    // thread is checkpointing nearly all the time, and a writer that gave
    // up at once let the log grow batch after batch.
    const auto deadline = std::chrono::steady_clock::now() + kCatchUpWait;
    int rc;
    while ((rc = sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_RESTART, &logPages, &copied)) ==
               SQLITE_BUSY &&
           logPages < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    if (rc == SQLITE_OK && copied == logPages) logPages_ = 0;
}

void SqliteCheckpointer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace records
