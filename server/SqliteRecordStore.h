#pragma once
#include <memory>
#include <string>

#include "RecordStore.h"
#include "SerialExecutor.h"

struct sqlite3;
struct sqlite3_stmt;

namespace records {

// The default store: one SQLite file in WAL mode. Every submission is one
// autocommit upsert, so an answered write is in the file even if the process
// dies right after. All calls run in turn on one thread that owns the
// connection (SQLite has one writer at a time anyway); checkpoints run on a
// thread of their own, off the request path.
class SqliteCheckpointer;

class SqliteRecordStore : public RecordStore {
public:
    explicit SqliteRecordStore(std::string path);
    ~SqliteRecordStore() override;
    SqliteRecordStore(const SqliteRecordStore&) = delete;
    SqliteRecordStore& operator=(const SqliteRecordStore&) = delete;

    bool Open(std::string* error) override;
    bool Submit(std::string_view name, std::int64_t points, std::string* error) override;
    bool Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) override;
    bool SubmitAndRank(std::string_view name, std::int64_t points, std::size_t limit,
                       std::vector<RankedEntry>* out, std::string* error) override;
    void Close() override;

private:
    // These run on the executor's thread only.
    bool OpenHere(std::string* error);
    bool SubmitHere(std::string_view name, std::int64_t points, std::string* error);
    bool BestHere(std::size_t limit, std::vector<RankedEntry>* out, std::string* error);
    bool Configure(std::string* error);
    bool Execute(const char* sql, std::string* error);
    bool Prepare(const char* sql, sqlite3_stmt** statement, std::string* error);
    bool Fail(const std::string& what, std::string* error) const;
    void CloseHere();
    std::int64_t NextReached();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* best_ = nullptr;
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
    std::int64_t lastReached_ = 0;
    SerialExecutor executor_;  // last: stops before the state it works on goes
};

}  // namespace records
