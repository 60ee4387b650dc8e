#pragma once
#include <atomic>
#include <chrono>
#include <optional>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace records {

// Copies the WAL back into the database file on a thread of its own, so the
// log stays a few megabytes however long the writes go on. Installing the
// WAL hook turns SQLite's own checkpoint in the committing writer off; this
// takes its place, off the writer's thread. A checkpoint that copies nothing
// while the log holds pages (a reader elsewhere keeping an old snapshot, a
// connection that cannot see the log) is counted and reported.
class SqliteCheckpointer {
public:
    using Notice = std::function<void(const std::string&)>;

    // WAL pages that wake the checkpointer.
    static constexpr int kCheckpointPages = 256;
    // Past this many the checkpoint also waits (briefly) for readers and
    // starts the log over, rather than letting it grow.
    static constexpr int kRestartPages = 4 * kCheckpointPages;
    // Past this many the writer, between two batches, copies the log itself:
    // writes faster than this thread can copy wait for it rather than grow
    // the log without end.
    static constexpr int kWriterPages = 6 * kCheckpointPages;
    // How long the writer waits to start that copy while this thread holds
    // the checkpoint.
    static constexpr std::chrono::milliseconds kCatchUpWait{200};

    SqliteCheckpointer(std::string path, Notice notice = {});
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    bool Start(std::string* error);
    // Installs the commit hook on the writer connection that wakes us.
    void Watch(sqlite3* writer);
    void Stop();
    // On the writer's thread, between transactions: copies the log if it is
    // past kWriterPages.
    void CatchUp(sqlite3* writer);

    // Checkpoints run so far, and the stalls: times checkpoints moved
    // nothing for a second or more while the log held pages.
    std::uint64_t Runs() const { return runs_; }
    std::uint64_t Stalls() const { return stalls_; }

private:
    static int OnCommit(void* self, sqlite3* writer, const char* schema, int walPages);
    static int OnBusy(void* self, int attempt);
    void Run();
    void Checkpoint();

    std::string path_;
    Notice notice_;
    sqlite3* db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    // Checkpointer thread only.
    std::optional<std::chrono::steady_clock::time_point> stalledSince_;
    bool stallReported_ = false;
    int lastCopied_ = -1;
    std::atomic<int> logPages_{0};  // as the writer's last commit left it
    std::atomic<std::uint64_t> runs_{0};
    std::atomic<std::uint64_t> stalls_{0};
};

}  // namespace records
