#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RecordStore.h"

namespace records {

// The best rows of the records table, best first (higher points, then who
// reached them first), kept exact in memory as scores are stored. A stored
// score only ever raises its name's row, so a row outside the kept ones can
// come in only by being stored again, and then it is offered here.
class BestRows {
public:
    explicit BestRows(std::size_t keep) : keep_(keep) {}

    // A row as the table now holds it: name's best, reached at `reached`.
    // Offer every row once to fill it from a table, then each row a write
    // changes, in the order they were written.
    void Offer(std::string_view name, std::int64_t points, std::int64_t reached);
    // The best min(limit, kept) rows.
    std::vector<RankedEntry> Ranked(std::size_t limit) const;

    std::size_t Keep() const { return keep_; }
    std::size_t Size() const { return rows_.size(); }

private:
    struct Row {
        std::string name;
        std::int64_t points = 0;
        std::int64_t reached = 0;
    };
    // Whether a ranks above b; equal scores reached at the same moment go
    // by name, so the order never depends on arrival here.
    static bool Above(const Row& a, const Row& b);

    std::size_t keep_;
    std::vector<Row> rows_;
};

}  // namespace records
