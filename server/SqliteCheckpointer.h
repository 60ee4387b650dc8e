#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace records {

// Copies the WAL back into the database file on a thread of its own. SQLite
// would otherwise do it inside whichever commit crosses the threshold, with
// an fsync, while every other request waits on the store's lock.
class SqliteCheckpointer {
public:
    explicit SqliteCheckpointer(std::string path);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    bool Start(std::string* error);
    // Installs the commit hook on the writer connection that wakes us.
    void Watch(sqlite3* writer);
    void Stop();

private:
    static int OnCommit(void* self, sqlite3* writer, const char* schema, int walPages);
    void Run();

    std::string path_;
    sqlite3* db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
};

}  // namespace records
