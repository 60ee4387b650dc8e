#include "PostgresBatch.h"

#include <libpq-fe.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

#include "PostgresConnectionPool.h"

namespace records {
namespace {

// "reached" values are drawn in arrival order whatever order the rows are
// written in: each arrival gets the next smallest of the values the batch
// drew. Rows are written in name order, so two batches sharing names (two
// writers, two server instances) lock them in the same order and never
// deadlock each other.
constexpr const char* kBatchUpsert =
    "WITH arrival AS ("
    " SELECT a.name, a.points, a.ord"
    " FROM unnest($1::text[], $2::integer[]) WITH ORDINALITY AS a(name, points, ord)"
    "), stamp AS ("
    " SELECT s.reached, row_number() OVER (ORDER BY s.reached) AS ord"
    " FROM (SELECT nextval('records_reached') AS reached FROM arrival) AS s"
    ")"
    " INSERT INTO records(name, points, reached)"
    " SELECT arrival.name, arrival.points, stamp.reached FROM arrival JOIN stamp USING (ord)"
    " ORDER BY arrival.name"
    " ON CONFLICT(name) DO UPDATE SET points = EXCLUDED.points, reached = EXCLUDED.reached"
    " WHERE EXCLUDED.points > records.points";


using Owned = std::unique_ptr<PGresult, decltype(&PQclear)>;

bool Send(pg_conn* connection, const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& param : params) values.push_back(param.c_str());
    return PQsendQueryParams(connection, sql, static_cast<int>(values.size()), nullptr, values.data(),
                             nullptr, nullptr, 0) == 1;
}

// The next result of the pipeline. A statement's result is followed by a null
// that ends it, consumed here; the sync point has none.
Owned Next(pg_conn* connection) {
    Owned result(PQgetResult(connection), &PQclear);
    if (result && PQresultStatus(result.get()) != PGRES_PIPELINE_SYNC) {
        Owned end(PQgetResult(connection), &PQclear);
        if (end) return Owned(nullptr, &PQclear);  // more than one result: not ours
    }
    return result;
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string IntegerArray(const std::vector<PostgresBatch::Entry>& entries) {
    std::string literal = "{";
    for (const auto& entry : entries) {
        if (literal.size() > 1) literal += ',';
        literal += std::to_string(entry.points);
    }
    return literal + "}";
}

PostgresBatch::Result Spoiled(pg_conn* connection, const std::string& what) {
    PostgresBatch::Result result;
    result.error = "PostgreSQL: " + what + ": " + PostgresConnectionPool::LastError(connection);
    result.connectionSpoiled = true;
    result.worthRetrying = PQstatus(connection) != CONNECTION_OK;
    return result;
}

// Fills in why a statement failed, from its SQLSTATE.
void Refused(pg_conn* connection, const PGresult* failed, PostgresBatch::Result* result) {
    const char* message = failed ? PQresultErrorMessage(failed) : nullptr;
    result->error = "PostgreSQL: " + (message && *message ? OneLine(message)
                                                          : PostgresConnectionPool::LastError(connection));
    const char* state = failed ? PQresultErrorField(failed, PG_DIAG_SQLSTATE) : nullptr;
    const std::string sqlClass = state ? std::string(state).substr(0, 2) : "";
    result->badEntry = sqlClass == "22" || sqlClass == "23";
    // 40: deadlock or serialization failure, which a second run usually passes.
    result->worthRetrying = sqlClass == "40" || PQstatus(connection) != CONNECTION_OK;
    result->connectionSpoiled = PQstatus(connection) != CONNECTION_OK;
}

void ReadBest(const PGresult* rows, std::vector<RankedEntry>* best) {
    best->clear();
    for (int row = 0; row < PQntuples(rows); ++row) {
        best->push_back({std::string(PQgetvalue(rows, row, 0), static_cast<std::size_t>(PQgetlength(rows, row, 0))),
                         std::stoll(PQgetvalue(rows, row, 1))});
    }
}

}  // namespace

PostgresBatch::Result PostgresBatch::Run(pg_conn* connection, const std::vector<Entry>& arrivals,
                                         std::size_t limit) {
    const std::vector<Entry> merged = Merge(arrivals);
    std::vector<std::string> names;
    for (const auto& entry : merged) names.push_back(entry.name);
    const auto maxLimit = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    // A batch is small (a few kB each way), so a blocking connection cannot
    // stall with both sides' buffers full.
    if (PQenterPipelineMode(connection) != 1) return Spoiled(connection, "cannot start a pipeline");
    if (!Send(connection, kBatchUpsert, {TextArray(names), IntegerArray(merged)}) ||
        !Send(connection, PostgresBatch::kBestQuery, {std::to_string(std::min(limit, maxLimit))}) || PQpipelineSync(connection) != 1)
        return Spoiled(connection, "cannot send the scores");

    Result result;
    const Owned upserted = Next(connection);
    const Owned ranked = Next(connection);
    const Owned synced = Next(connection);
    if (!synced || PQresultStatus(synced.get()) != PGRES_PIPELINE_SYNC || PQexitPipelineMode(connection) != 1)
        return Spoiled(connection, "the pipeline broke off");
    if (PQresultStatus(upserted.get()) != PGRES_COMMAND_OK) {
        Refused(connection, upserted.get(), &result);
    } else if (PQresultStatus(ranked.get()) != PGRES_TUPLES_OK) {
        Refused(connection, ranked.get(), &result);
    } else {
        // The sync came back clean: the transaction has committed (and, with
        // synchronous_commit on, is on disk).
        ReadBest(ranked.get(), &result.best);
        result.stored = true;
    }
    return result;
}

std::vector<PostgresBatch::Entry> PostgresBatch::Merge(const std::vector<Entry>& arrivals) {
    struct Best {
        std::int64_t points;
        std::size_t arrival;
    };
    std::map<std::string, Best> byName;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const auto [found, added] = byName.try_emplace(arrivals[i].name, Best{arrivals[i].points, i});
        if (!added && arrivals[i].points > found->second.points) found->second = Best{arrivals[i].points, i};
    }
    std::vector<std::pair<std::size_t, Entry>> placed;
    for (const auto& [name, best] : byName) placed.push_back({best.arrival, Entry{name, best.points}});
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entry> merged;
    for (auto& [arrival, entry] : placed) merged.push_back(std::move(entry));
    return merged;
}

std::string PostgresBatch::TextArray(const std::vector<std::string>& texts) {
    std::string literal = "{";
    for (const auto& text : texts) {
        if (literal.size() > 1) literal += ',';
        literal += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    return literal + "}";
}

}  // namespace records
