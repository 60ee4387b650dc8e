/*
 * Keeps the spelling each name key shows, and each key's verified best and owner, in PostgreSQL
 * tables reached through libpq. Open builds a pool, prepares its table on one connection and only
 * then keeps the pool, so a call before a successful Open fails with an error text. Later queries
 * go through RunPooled, which borrows a connection, runs one statement and hands the connection
 * back. CreateAndMerge stays on a single connection, because its steps share one transaction.
 * Spellings are also cached in memory under a mutex; scores and owners are read from the database
 * each time.
 */
#include "PostgresNames.h"

#include <libpq-fe.h>

#include <optional>
#include <vector>

#include "NameKey.h"
#include "PostgresConnectionPool.h"

namespace records {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Beyond this many the spellings this server remembers start over.
constexpr std::size_t kKnownNames = std::size_t(1) << 20;

constexpr const char* kNamesSchema =
    "CREATE TABLE IF NOT EXISTS names (key TEXT PRIMARY KEY, shown TEXT NOT NULL)";

constexpr const char* kVerifiedSchema =
    "BEGIN;"
    "SELECT pg_advisory_xact_lock(4242019);"
    "CREATE TABLE IF NOT EXISTS verified_names ("
    " key TEXT PRIMARY KEY, points BIGINT NOT NULL, owner TEXT);"
    "COMMIT;";

// A key another server is registering at this moment makes DO NOTHING wait
// for its commit, and the second SELECT may still not see the row (it reads
// the statement's snapshot): the caller asks again.
constexpr const char* kShown =
    "WITH added AS (INSERT INTO names(key, shown) VALUES($1, $2) ON CONFLICT(key) DO NOTHING RETURNING shown)"
    " SELECT shown FROM added UNION ALL SELECT shown FROM names WHERE key = $1";

// With 500 points owned by A stored, a claim of 300 by A leaves 500 and counts one row; a claim by
// B, or one with a null owner, fails the WHERE and counts none. An unowned row accepts any claim
// and takes its owner if it brings one.
constexpr const char* kClaim =
    "INSERT INTO verified_names(key, points, owner) VALUES($1, $2, $3)"
    " ON CONFLICT(key) DO UPDATE SET points = GREATEST(verified_names.points, EXCLUDED.points),"
    " owner = COALESCE(verified_names.owner, EXCLUDED.owner)"
    " WHERE verified_names.owner IS NULL OR verified_names.owner = EXCLUDED.owner";

constexpr const char* kRead = "SELECT points, owner FROM verified_names WHERE key = $1";

// Runs one statement; a null parameter is SQL NULL.
Result Run(pg_conn* connection, const char* sql, const std::vector<std::optional<std::string>>& params) {
    // The pointers in values lead into the strings of params, so params must stay unchanged until
    // PQexecParams returns.
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const auto& param : params) {
        values.push_back(param ? param->c_str() : nullptr);
        lengths.push_back(param ? static_cast<int>(param->size()) : 0);
    }
    const std::vector<int> formats(params.size(), 0);
    return Result(PQexecParams(connection, sql, static_cast<int>(params.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), 0),
                  &PQclear);
}

// One statement on a borrowed connection, once more on a fresh one when the
// first had gone bad (each statement here may run twice without harm).
Result RunPooled(PostgresConnectionPool* pool, const char* sql, const std::vector<std::optional<std::string>>& params,
                 ExecStatusType expected, std::string* error) {
    if (!pool) {
        if (error) *error = "the PostgreSQL names are not open";
        return Result(nullptr, &PQclear);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        pg_conn* connection = pool->Acquire(error);
        if (!connection) return Result(nullptr, &PQclear);
        Result result = Run(connection, sql, params);
        const bool ok = PQresultStatus(result.get()) == expected;
        // The status and the error text are read before Release, since another thread may be using
        // the connection afterwards.
        const bool lost = PQstatus(connection) != CONNECTION_OK;
        if (!ok && error) *error = "PostgreSQL: " + PostgresConnectionPool::LastError(connection);
        pool->Release(connection);
        if (ok) return result;
        // A failure over a live connection is final; only a lost one earns the second attempt. The
        // first attempt's text can stay in *error when the second succeeds, so callers go by the
        // result.
        if (!lost) break;
        pool->DiscardIdle();
    }
    return Result(nullptr, &PQclear);
}

std::string Text(const PGresult* rows, int row, int column) {
    return std::string(PQgetvalue(rows, row, column), static_cast<std::size_t>(PQgetlength(rows, row, column)));
}

struct Row {
    std::string name;
    std::int64_t points;
    std::int64_t reached;
};

// There is no retry here, unlike RunPooled: a new connection would have neither the open
// transaction nor its advisory lock.
bool Exec(pg_conn* connection, const char* sql, const std::vector<std::optional<std::string>>& params,
          ExecStatusType expected, std::string* error) {
    Result result = Run(connection, sql, params);
    if (PQresultStatus(result.get()) == expected) return true;
    if (error) *error = "PostgreSQL: cannot merge names that look alike: " + PostgresConnectionPool::LastError(connection);
    return false;
}

// The first start with keys on a table from before: each key gets its
// first spelling (by when the scores were reached), in its normal form, and
// rows sharing a key become one with the group's best. The advisory lock
// makes servers starting together do this once.
bool CreateAndMerge(pg_conn* connection, std::string* error) {
    if (!Exec(connection, "BEGIN", {}, PGRES_COMMAND_OK, error)) return false;
    auto fail = [&] {
        Result(PQexec(connection, "ROLLBACK"), &PQclear);
        return false;
    };
    // The message is taken before fail() runs ROLLBACK, because that command replaces the
    // connection's last error.
    auto failWith = [&] {
        if (error) *error = "PostgreSQL: cannot read the names: " + PostgresConnectionPool::LastError(connection);
        return fail();
    };
    if (!Exec(connection, "SELECT pg_advisory_xact_lock(4242018)", {}, PGRES_TUPLES_OK, error)) return fail();
    // Asked after the lock, so a server that had to wait sees the names table the first one
    // committed and skips the merge. Asked before CREATE TABLE, which would make the first answer
    // true every time. A failed merge rolls the new table back too, so the next start tries again.
    Result existed = Run(connection, "SELECT to_regclass('names') IS NOT NULL, to_regclass('records') IS NOT NULL", {});
    if (PQresultStatus(existed.get()) != PGRES_TUPLES_OK) return failWith();
    const bool hadNames = Text(existed.get(), 0, 0) == "t";
    const bool hadRecords = Text(existed.get(), 0, 1) == "t";
    if (!Exec(connection, kNamesSchema, {}, PGRES_COMMAND_OK, error)) return fail();
    if (!hadNames && hadRecords) {
        Result all = Run(connection, "SELECT name, points, reached FROM records ORDER BY reached", {});
        if (PQresultStatus(all.get()) != PGRES_TUPLES_OK) return failWith();
        std::unordered_map<std::string, std::vector<Row>> byKey;
        std::vector<std::string> order;
        for (int row = 0; row < PQntuples(all.get()); ++row) {
            Row r{Text(all.get(), row, 0), std::stoll(Text(all.get(), row, 1)), std::stoll(Text(all.get(), row, 2))};
            const std::string key = names::Key(r.name);
            if (key.empty()) continue;
            auto& group = byKey[key];
            // Rows arrive sorted by reached, so the front of each group is its earliest spelling.
            if (group.empty()) order.push_back(key);
            group.push_back(std::move(r));
        }
        for (const std::string& key : order) {
            const auto& group = byKey[key];
            const std::string shown = names::Normal(group.front().name);
            if (!Exec(connection, "INSERT INTO names(key, shown) VALUES($1, $2)", {key, shown}, PGRES_COMMAND_OK, error))
                return fail();
            if (group.size() == 1 && shown == group.front().name) continue;
            // Rows of 50 reached at 3, 80 at 7 and 80 at 9 become one row of 80 reached at 7,
            // under the first row's spelling. The old rows go before the insert, as shown may
            // equal one of their names and name is the primary key.
            const Row* best = &group.front();
            for (const Row& r : group) {
                if (r.points > best->points) best = &r;
                if (!Exec(connection, "DELETE FROM records WHERE name = $1", {r.name}, PGRES_COMMAND_OK, error))
                    return fail();
            }
            if (!Exec(connection, "INSERT INTO records(name, points, reached) VALUES($1, $2, $3)",
                      {shown, std::to_string(best->points), std::to_string(best->reached)}, PGRES_COMMAND_OK, error))
                return fail();
        }
    }
    return Exec(connection, "COMMIT", {}, PGRES_COMMAND_OK, error) || fail();
}

}  // namespace

PostgresNameBook::PostgresNameBook(std::string conninfo) : conninfo_(std::move(conninfo)) {}
PostgresNameBook::~PostgresNameBook() {
    if (pool_) pool_->Close();
}

bool PostgresNameBook::Open(std::string* error) {
    auto pool = std::make_unique<PostgresConnectionPool>(conninfo_, 2);
    pg_conn* connection = pool->Acquire(error);
    if (!connection) return false;
    const bool made = CreateAndMerge(connection, error);
    pool->Release(connection);
    if (!made) return false;
    pool_ = std::move(pool);
    return true;
}

bool PostgresNameBook::Shown(const std::string& key, const std::string& spelling, std::string* shown,
                             std::string* error) {
    {
        // The mutex guards only the map and is not held during the query, so a slow database does
        // not hold up known keys. Two threads may then ask for one key; both get the same spelling
        // and the second emplace changes nothing.
        std::lock_guard lock(mutex_);
        if (const auto known = known_.find(key); known != known_.end()) {
            *shown = known->second;
            return true;
        }
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        Result rows = RunPooled(pool_.get(), kShown, {key, spelling}, PGRES_TUPLES_OK, error);
        if (!rows) return false;
        // A new key gives one row from the insert, a known key one row from the table. No row
        // means the race described at kShown, and the next attempt reads with a fresh snapshot.
        if (PQntuples(rows.get()) == 0) continue;
        *shown = Text(rows.get(), 0, 0);
        std::lock_guard lock(mutex_);
        if (known_.size() >= kKnownNames) known_.clear();
        known_.emplace(key, *shown);
        return true;
    }
    if (error) *error = "PostgreSQL: the name's spelling could not be read";
    return false;
}

PostgresVerifiedScores::PostgresVerifiedScores(std::string conninfo) : conninfo_(std::move(conninfo)) {}
PostgresVerifiedScores::~PostgresVerifiedScores() {
    if (pool_) pool_->Close();
}

bool PostgresVerifiedScores::Open(std::string* error) {
    auto pool = std::make_unique<PostgresConnectionPool>(conninfo_, 2);
    pg_conn* connection = pool->Acquire(error);
    if (!connection) return false;
    // PQexec accepts several statements in one string, which PQexecParams does not, and returns
    // the result of the last one run: COMMIT, or the statement that failed.
    Result made(PQexec(connection, kVerifiedSchema), &PQclear);
    const bool ok = PQresultStatus(made.get()) == PGRES_COMMAND_OK;
    if (!ok && error) *error = "cannot create the verified scores: " + PostgresConnectionPool::LastError(connection);
    pool->Release(connection);
    if (!ok) return false;
    pool_ = std::move(pool);
    return true;
}

bool PostgresVerifiedScores::Best(std::string_view key, std::int64_t* points, std::string* error) {
    Result rows = RunPooled(pool_.get(), kRead, {std::string(key)}, PGRES_TUPLES_OK, error);
    if (!rows) return false;
    *points = PQntuples(rows.get()) > 0 ? std::stoll(Text(rows.get(), 0, 0)) : 0;
    return true;
}

bool PostgresVerifiedScores::Owner(std::string_view key, std::string* digest, std::string* error) {
    Result rows = RunPooled(pool_.get(), kRead, {std::string(key)}, PGRES_TUPLES_OK, error);
    if (!rows) return false;
    digest->clear();
    if (PQntuples(rows.get()) > 0 && !PQgetisnull(rows.get(), 0, 1)) *digest = Text(rows.get(), 0, 1);
    return true;
}

bool PostgresVerifiedScores::Claim(std::string_view key, std::string_view digest, std::int64_t points, bool* taken,
                                   std::string* error) {
    // An empty digest is sent as NULL, so COALESCE leaves the row open for a later owner; an empty
    // string would count as an owner.
    std::optional<std::string> owner;
    if (!digest.empty()) owner = std::string(digest);
    Result done = RunPooled(pool_.get(), kClaim, {std::string(key), std::to_string(points), owner}, PGRES_COMMAND_OK,
                            error);
    // A refused claim still returns true: the statement itself worked, and PQcmdTuples reports "0"
    // rows, which sets taken.
    if (!done) return false;
    *taken = std::string(PQcmdTuples(done.get())) == "0";
    return true;
}

}  // namespace records
