#pragma once
#include <memory>
#include <string>

#include "RecordStore.h"

struct pg_conn;

namespace records {

class PostgresConnectionPool;

// The store for deployments running several server instances against one
// database. Each submission is one autocommit upsert; "reached" comes from a
// sequence, so arrival order holds across instances.
class PostgresRecordStore : public RecordStore {
public:
    // poolSize: connections kept open, one per HTTP worker thread is enough.
    PostgresRecordStore(std::string conninfo, unsigned poolSize);
    ~PostgresRecordStore() override;

    bool Open(std::string* error) override;
    bool Submit(std::string_view name, std::int64_t points, std::string* error) override;
    bool Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) override;
    void Close() override;

private:
    bool CreateSchema(pg_conn* connection, std::string* error);

    std::string conninfo_;
    unsigned poolSize_;
    std::unique_ptr<PostgresConnectionPool> pool_;
};

}  // namespace records
