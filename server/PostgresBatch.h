#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RecordStore.h"

struct pg_conn;

namespace records {

// Several submissions stored in one transaction on one connection, with the
// table read in the same round trip: one commit (one WAL flush) for the lot.
class PostgresBatch {
public:
    struct Entry {
        std::string name;
        std::int64_t points = 0;

        bool operator==(const Entry&) const = default;
    };

    struct Result {
        bool stored = false;
        std::vector<RankedEntry> best;  // read after the batch's rows, before its commit
        std::string error;
        // Why it failed, for what to do next: the connection is unusable
        // (dropped, or left mid-exchange); trying again may succeed (lost
        // connection, deadlock, serialization); a value of one entry was
        // refused (running the entries one by one isolates it).
        bool connectionSpoiled = false;
        bool worthRetrying = false;
        bool badEntry = false;
    };

    // Stores every entry unless its name already holds as much, then reads
    // the `limit` best. Entries go in arrival order: a later equal score
    // ranks below an earlier one.
    static Result Run(pg_conn* connection, const std::vector<Entry>& arrivals, std::size_t limit);

    // One entry per name, as running the arrivals one after the other would
    // leave it: the highest score, at the place of the first arrival that
    // reached it; the result keeps arrival order.
    static std::vector<Entry> Merge(const std::vector<Entry>& arrivals);

    // A PostgreSQL array literal of the given texts, each quoted.
    static std::string TextArray(const std::vector<std::string>& texts);

    // The table: the $1 best, a tie ranked by who reached it first.
    static constexpr const char* kBestQuery =
        "SELECT name, points FROM records ORDER BY points DESC, reached ASC LIMIT $1";
};

}  // namespace records
