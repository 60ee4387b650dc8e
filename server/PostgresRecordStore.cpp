#include "PostgresRecordStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "PostgresBatch.h"
#include "PostgresConnectionPool.h"
#include "SubmissionBatcher.h"

namespace records {
namespace {

// Several instances may start at once against an empty database; the advisory
// lock keeps their CREATE ... IF NOT EXISTS from racing each other.
constexpr const char* kSchema =
    "BEGIN;"
    "SELECT pg_advisory_xact_lock(4242017);"
    "CREATE TABLE IF NOT EXISTS records ("
    " name TEXT PRIMARY KEY,"
    " points INTEGER NOT NULL,"
    " reached BIGINT NOT NULL);"
    "CREATE SEQUENCE IF NOT EXISTS records_reached;"
    "CREATE INDEX IF NOT EXISTS records_rank ON records(points DESC, reached ASC);"
    "COMMIT;";

constexpr const char* kUpsert =
    "INSERT INTO records(name, points, reached) VALUES($1, $2, nextval('records_reached'))"
    " ON CONFLICT(name) DO UPDATE SET points = EXCLUDED.points, reached = EXCLUDED.reached"
    " WHERE EXCLUDED.points > records.points";


using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result Run(pg_conn* connection, const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const auto& param : params) {
        values.push_back(param.c_str());
        lengths.push_back(static_cast<int>(param.size()));
    }
    const std::vector<int> formats(params.size(), 0);
    return Result(PQexecParams(connection, sql, static_cast<int>(params.size()), nullptr,
                               values.data(), lengths.data(), formats.data(), 0),
                  &PQclear);
}

// Borrows a connection for one call and hands it back on every path.
class Borrowed {
public:
    Borrowed(PostgresConnectionPool* pool, std::string* error)
        : pool_(pool), connection_(pool ? pool->Acquire(error) : nullptr) {
        if (!pool && error) *error = "the PostgreSQL store is not open";
    }
    ~Borrowed() {
        if (connection_) pool_->Release(connection_);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    pg_conn* get() const { return connection_; }
    // Closes the connection instead of handing it back.
    void Spoil() {
        if (connection_) pool_->Drop(connection_);
        connection_ = nullptr;
    }

private:
    PostgresConnectionPool* pool_;
    pg_conn* connection_;
};

// Runs a statement, trying once more on a fresh connection when the first one
// had gone bad (a restarted database). Repeating the upsert is harmless: a
// second run of an already committed best changes nothing.
Result RunWithReconnect(PostgresConnectionPool* pool, const char* sql,
                        const std::vector<std::string>& params, ExecStatusType expected,
                        std::string* error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Borrowed borrowed(pool, error);
        if (!borrowed.get()) return Result(nullptr, &PQclear);
        Result result = Run(borrowed.get(), sql, params);
        if (PQresultStatus(result.get()) == expected) return result;
        if (PQstatus(borrowed.get()) == CONNECTION_OK || attempt == 1) {
            if (error) *error = "PostgreSQL: " + PostgresConnectionPool::LastError(borrowed.get());
            return Result(nullptr, &PQclear);
        }
        pool->DiscardIdle();
    }
    return Result(nullptr, &PQclear);
}

// One batch on a borrowed connection, and up to attempts - 1 more on a fresh
// one when the first had gone bad or the database asked for a retry
// (deadlock). Running a batch again is harmless: an already committed best
// changes nothing.
PostgresBatch::Result RunBatch(PostgresConnectionPool* pool, const std::vector<PostgresBatch::Entry>& entries,
                               std::size_t limit, int attempts) {
    PostgresBatch::Result result;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Borrowed borrowed(pool, &result.error);
        if (!borrowed.get()) return result;
        result = PostgresBatch::Run(borrowed.get(), entries, limit);
        const bool lost = PQstatus(borrowed.get()) != CONNECTION_OK;
        if (result.connectionSpoiled) borrowed.Spoil();
        if (result.stored || !result.worthRetrying) return result;
        // After a database restart the idle connections are as dead as this one.
        if (lost) pool->DiscardIdle();
    }
    return result;
}

std::vector<PostgresBatch::Entry> EntriesOf(const std::vector<QueuedSubmission>& batch) {
    std::vector<PostgresBatch::Entry> entries;
    entries.reserve(batch.size());
    for (const auto& submission : batch) entries.push_back({submission.name, submission.points});
    return entries;
}

void Answer(QueuedSubmission& submission, const PostgresBatch::Result& result) {
    RankOutcome outcome;
    outcome.stored = result.stored;
    outcome.error = result.error;
    if (result.stored) {
        const auto rows = std::min(submission.limit, result.best.size());
        outcome.best.assign(result.best.begin(), result.best.begin() + static_cast<std::ptrdiff_t>(rows));
    }
    submission.done(std::move(outcome));
}

}  // namespace

PostgresRecordStore::PostgresRecordStore(std::string conninfo, unsigned writers, unsigned readers)
    : conninfo_(std::move(conninfo)), writers_(std::max(1u, writers)), readers_(std::max(1u, readers)) {}

PostgresRecordStore::~PostgresRecordStore() { Close(); }

bool PostgresRecordStore::Open(std::string* error) {
    Close();
    auto pool = std::make_unique<PostgresConnectionPool>(conninfo_, writers_ + readers_);
    pg_conn* connection = pool->Acquire(error);
    if (!connection) return false;
    const bool created = CreateSchema(connection, error);
    pool->Release(connection);
    if (!created) return false;
    pool_ = std::move(pool);
    batcher_ = std::make_unique<SubmissionBatcher>(
        writers_, kMaxBatch, [this](std::vector<QueuedSubmission>& batch) { WriteBatch(batch); });
    return true;
}

bool PostgresRecordStore::CreateSchema(pg_conn* connection, std::string* error) {
    Result result(PQexec(connection, kSchema), &PQclear);
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK) return true;
    if (error) *error = "cannot create the records table: " + PostgresConnectionPool::LastError(connection);
    return false;
}

bool PostgresRecordStore::Submit(std::string_view name, std::int64_t points, std::string* error) {
    const std::vector<std::string> params{std::string(name), std::to_string(points)};
    return RunWithReconnect(pool_.get(), kUpsert, params, PGRES_COMMAND_OK, error) != nullptr;
}

bool PostgresRecordStore::Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error) {
    const auto maxLimit = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    const std::vector<std::string> params{std::to_string(std::min(limit, maxLimit))};
    Result result = RunWithReconnect(pool_.get(), PostgresBatch::kBestQuery, params, PGRES_TUPLES_OK, error);
    if (!result) return false;
    out->clear();
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        out->push_back({std::string(PQgetvalue(result.get(), row, 0),
                                    static_cast<std::size_t>(PQgetlength(result.get(), row, 0))),
                        std::stoll(PQgetvalue(result.get(), row, 1))});
    }
    return true;
}

void PostgresRecordStore::SubmitAndRankLater(std::string name, std::int64_t points, std::size_t limit,
                                             RankCallback done) {
    if (!batcher_) {
        RankOutcome closed;
        closed.error = "the PostgreSQL store is not open";
        done(std::move(closed));
        return;
    }
    batcher_->Enqueue({std::move(name), points, limit, std::move(done)});
}

void PostgresRecordStore::WriteBatch(std::vector<QueuedSubmission>& batch) {
    if (givenUp_) {
        PostgresBatch::Result refused;
        refused.error = "the PostgreSQL store is closing and the database is not answering";
        for (auto& submission : batch) Answer(submission, refused);
        return;
    }
    std::size_t limit = 0;
    for (const auto& submission : batch) limit = std::max(limit, submission.limit);
    const auto result = RunBatch(pool_.get(), EntriesOf(batch), limit, Attempts());
    if (!result.stored && result.badEntry && batch.size() > 1) {
        // One refused value fails its whole transaction; alone, each of the
        // others goes through.
        WriteOneByOne(batch);
        return;
    }
    // While closing, one failed batch means the database is away: the rest
    // of the queue is not tried, so a stop during an outage stays short.
    if (!result.stored && closing_) givenUp_ = true;
    for (auto& submission : batch) Answer(submission, result);
}

void PostgresRecordStore::WriteOneByOne(std::vector<QueuedSubmission>& batch) {
    for (auto& submission : batch)
        Answer(submission,
               RunBatch(pool_.get(), {{submission.name, submission.points}}, submission.limit, Attempts()));
}

int PostgresRecordStore::Attempts() const { return closing_ ? 1 : 2; }

void PostgresRecordStore::Close() {
    // The writers store what is queued before the connections go.
    closing_ = true;
    if (batcher_) batcher_->Close();
    batcher_.reset();
    closing_ = false;
    givenUp_ = false;
    if (pool_) pool_->Close();
    pool_.reset();
}

}  // namespace records
