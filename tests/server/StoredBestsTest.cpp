#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "StoredBests.h"

namespace {

using records::StoredBests;

std::string Name(int i) { return "player" + std::to_string(i); }

TEST(StoredBests, AnswersExactlyWhatTheTableHoldsAsItGrows) {
    // Far more names than the first slots of every shard hold, raised up and
    // down in random order; each answer is checked against the table itself,
    // at the stored best, just above and below it, and for names never stored.
    StoredBests bests;
    std::map<std::string, std::int64_t> table;
    std::mt19937 random(7);
    for (int i = 0; i < 60000; ++i) {
        const std::string name = Name(static_cast<int>(random() % 30000));
        const std::int64_t points = random() % 100000;
        bests.Raise(name, points);
        auto& best = table.try_emplace(name, points).first->second;
        best = std::max(best, points);
    }
    EXPECT_EQ(bests.Names(), table.size());
    EXPECT_FALSE(bests.StoredAtLeast("stranger", 0).has_value()) << "unknown before the whole table was read";
    bests.MarkComplete();
    int wrong = 0;
    for (const auto& [name, best] : table)
        for (std::int64_t points : {best - 1, best, best + 1})
            if (bests.StoredAtLeast(name, points) != (best >= points)) ++wrong;
    EXPECT_EQ(wrong, 0);
    for (int i = 30000; i < 31000; ++i) EXPECT_EQ(bests.StoredAtLeast(Name(i), 0), false) << Name(i);
    // A prefix or an extension of a stored name is another name.
    EXPECT_EQ(bests.StoredAtLeast("player1x", 0), false);
    EXPECT_EQ(bests.StoredAtLeast("player", 0), false);
}

TEST(StoredBests, ScoresPastThirtyTwoBits) {
    // Every score a submission can carry is exact; a score another program
    // stored beyond them is never said to be beaten by one it is above, and
    // one it may be below is left to the file.
    struct Case {
        const char* label;
        std::int64_t stored;
        std::int64_t asked;
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {"largest claim, equal", 2147483647, 2147483647, true},
        {"largest claim, above", 2147483646, 2147483647, false},
        {"zero", 0, 0, true},
        {"above 32 bits, largest claim", std::int64_t(1) << 40, 2147483647, true},
        {"above 32 bits, larger question", std::int64_t(1) << 40, std::int64_t(1) << 35, false},
        {"negative", -5, -6, true},
        {"far below", -(std::int64_t(1) << 40), 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StoredBests bests;
        bests.Raise("Ana", c.stored);
        bests.MarkComplete();
        EXPECT_EQ(bests.StoredAtLeast("Ana", c.asked), c.answer);
    }
}

TEST(StoredBests, NamesLeftOutMakeAMissingNameUnknown) {
    struct Case {
        const char* label;
        std::size_t maxNames;
        std::string extra;
    };
    const Case cases[] = {{"one past the names kept", 100, "one too many"},
                          {"a name too long to keep", 1000, std::string(StoredBests::kMaxNameBytes + 1, 'x')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StoredBests bests(c.maxNames);
        for (int i = 0; i < 100; ++i) bests.Raise(Name(i), i);
        bests.MarkComplete();
        EXPECT_TRUE(bests.Complete());
        bests.Raise(Name(5), 1000);  // a kept name always stays kept
        EXPECT_EQ(bests.StoredAtLeast("stranger", 0), false);
        bests.Raise(c.extra, 1);
        EXPECT_FALSE(bests.Complete());
        EXPECT_FALSE(bests.StoredAtLeast(c.extra, 1).has_value());
        EXPECT_FALSE(bests.StoredAtLeast("stranger", 0).has_value());
        EXPECT_EQ(bests.StoredAtLeast(Name(5), 1000), true);
        EXPECT_EQ(bests.StoredAtLeast(Name(5), 1001), false);
        bests.MarkComplete();
        EXPECT_FALSE(bests.Complete());
    }
}

TEST(StoredBests, ReadersWhileTheWriterRaises) {
    // The writer raises and adds names while workers ask: a name's answer
    // only ever moves from "below" to "at least", and the end state is exact.
    StoredBests bests;
    constexpr int kNames = 20000;
    for (int i = 0; i < kNames; ++i) bests.Raise(Name(i), 1);
    bests.MarkComplete();
    std::thread writer([&] {
        for (int i = 0; i < 2 * kNames; ++i) bests.Raise(Name(i), 2);
    });
    std::vector<std::thread> readers;
    std::vector<int> wrong(4, 0);
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&, r] {
            for (int i = 0; i < kNames; ++i) {
                const bool atLeastTwo = bests.StoredAtLeast(Name(i), 2).value_or(false);
                if (bests.StoredAtLeast(Name(i), 1) != true || (atLeastTwo && bests.StoredAtLeast(Name(i), 2) != true))
                    ++wrong[r];
            }
        });
    writer.join();
    for (auto& reader : readers) reader.join();
    for (int w : wrong) EXPECT_EQ(w, 0);
    for (int i = 0; i < 2 * kNames; ++i) ASSERT_EQ(bests.StoredAtLeast(Name(i), 2), true) << i;
}

}  // namespace
