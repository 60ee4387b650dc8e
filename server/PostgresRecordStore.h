#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "RecordStore.h"

struct pg_conn;

namespace records {

class PostgresConnectionPool;
class SubmissionBatcher;
struct QueuedSubmission;

// The store for deployments running several server instances against one
// database. "reached" comes from a sequence, so arrival order holds across
// instances. The server's submissions go through SubmitAndRankLater: those
// waiting are written together, one transaction and one flush to disk per
// batch, by a few writer threads with a connection each; every one is
// answered after its batch has committed.
class PostgresRecordStore : public RecordStore {
public:
    // Submissions one transaction holds at most.
    static constexpr std::size_t kMaxBatch = 128;

    // writers: batches committing at once, each on its own connection;
    // readers: connections for the direct calls (Submit, Best, ...).
    PostgresRecordStore(std::string conninfo, unsigned writers, unsigned readers);
    ~PostgresRecordStore() override;

    bool Open(std::string* error) override;
    bool Submit(std::string_view name, std::int64_t points, std::string* error) override;
    bool Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) override;
    void SubmitAndRankLater(std::string name, std::int64_t points, std::size_t limit,
                            RankCallback done) override;
    void Close() override;

private:
    bool CreateSchema(pg_conn* connection, std::string* error);
    void WriteBatch(std::vector<QueuedSubmission>& batch);
    void WriteOneByOne(std::vector<QueuedSubmission>& batch);
    int Attempts() const;

    std::string conninfo_;
    unsigned writers_;
    unsigned readers_;
    std::unique_ptr<PostgresConnectionPool> pool_;
    std::unique_ptr<SubmissionBatcher> batcher_;  // after pool_: its writers use the pool
    std::atomic<bool> closing_{false};
    std::atomic<bool> givenUp_{false};
};

}  // namespace records
