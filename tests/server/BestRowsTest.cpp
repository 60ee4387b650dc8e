#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "BestRows.h"

namespace {

using records::BestRows;
using records::RankedEntry;

struct Stored {
    std::int64_t points;
    std::int64_t reached;
};

// The whole table, ordered the long way round.
std::vector<RankedEntry> Expected(const std::map<std::string, Stored>& table, std::size_t limit) {
    std::vector<std::pair<std::string, Stored>> rows(table.begin(), table.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::make_tuple(-a.second.points, a.second.reached, a.first) <
               std::make_tuple(-b.second.points, b.second.reached, b.first);
    });
    std::vector<RankedEntry> ranked;
    for (std::size_t i = 0; i < std::min(limit, rows.size()); ++i) ranked.push_back({rows[i].first, rows[i].second.points});
    return ranked;
}

TEST(BestRows, MatchesTheWholeTableOrderedThroughStreamsOfWrites) {
    // Names come back with higher and lower scores (only higher ones change
    // the table), scores tie often, and a few moments repeat (rows another
    // program wrote), for several kept sizes and name counts.
    struct Case {
        std::size_t keep;
        int names;
        int scores;  // scores drawn below this: few means many ties
        unsigned seed;
    };
    const Case cases[] = {{10, 5, 100, 1}, {10, 40, 20, 2}, {10, 500, 1000, 3}, {1, 50, 30, 4},
                          {3, 8, 4, 5},    {10, 2000, 5, 6}, {25, 300, 50, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE("keep " + std::to_string(c.keep) + ", seed " + std::to_string(c.seed));
        std::mt19937 random(c.seed);
        std::map<std::string, Stored> table;
        BestRows best(c.keep);
        std::int64_t clock = 0;
        for (int write = 0; write < 5000; ++write) {
            const std::string name = "n" + std::to_string(random() % c.names);
            const std::int64_t points = random() % c.scores;
            const std::int64_t reached = random() % 10 == 0 ? clock : ++clock;
            auto found = table.find(name);
            if (found != table.end() && found->second.points >= points) continue;  // the table keeps its best
            table[name] = {points, reached};
            best.Offer(name, points, reached);
            if (write % 97 == 0) {
                ASSERT_EQ(best.Ranked(c.keep), Expected(table, c.keep)) << "after write " << write;
            }
        }
        EXPECT_EQ(best.Ranked(c.keep), Expected(table, c.keep));
        EXPECT_EQ(best.Ranked(2), Expected(table, std::min<std::size_t>(2, c.keep)));

        // Filled from the finished table in any order, it holds the same.
        std::vector<std::pair<std::string, Stored>> rows(table.begin(), table.end());
        std::shuffle(rows.begin(), rows.end(), random);
        BestRows read(c.keep);
        for (const auto& [name, stored] : rows) read.Offer(name, stored.points, stored.reached);
        EXPECT_EQ(read.Ranked(c.keep), Expected(table, c.keep));
    }
}

TEST(BestRows, KeepingNoneHoldsNone) {
    BestRows none(0);
    none.Offer("Ana", 10, 1);
    EXPECT_TRUE(none.Ranked(10).empty());
}

}  // namespace
