#include "SqliteCheckpointer.h"

#include <sqlite3.h>

#include <chrono>

namespace records {
namespace {

// SQLite's own default threshold, in WAL pages.
constexpr int kCheckpointPages = 1000;
// Also checkpoint a quiet WAL now and then so it does not sit there unmerged.
constexpr auto kIdleCheckpoint = std::chrono::seconds(5);

}  // namespace

SqliteCheckpointer::SqliteCheckpointer(std::string path) : path_(std::move(path)) {}

SqliteCheckpointer::~SqliteCheckpointer() { Stop(); }

bool SqliteCheckpointer::Start(std::string* error) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open '" + path_ + "' for checkpoints: " + sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 1000);
    stopping_ = false;
    thread_ = std::thread(&SqliteCheckpointer::Run, this);
    return true;
}

void SqliteCheckpointer::Watch(sqlite3* writer) {
    sqlite3_wal_hook(writer, &SqliteCheckpointer::OnCommit, this);
}

int SqliteCheckpointer::OnCommit(void* self, sqlite3*, const char*, int walPages) {
    if (walPages < kCheckpointPages) return SQLITE_OK;
    auto* checkpointer = static_cast<SqliteCheckpointer*>(self);
    {
        std::lock_guard lock(checkpointer->mutex_);
        checkpointer->due_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

void SqliteCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, kIdleCheckpoint, [&] { return due_ || stopping_; });
        if (stopping_) break;
        due_ = false;
        lock.unlock();
        // PASSIVE never blocks the writer; what it cannot copy now is copied next time.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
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
