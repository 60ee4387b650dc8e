#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ScoreHints.h"

namespace {

using records::ScoreHints;

std::string Name(int i) { return "player" + std::to_string(i); }

TEST(ScoreHints, EveryNameKeepsItsHighestScoreAsTheTablesGrow) {
    // Far more names than the first slots of every shard hold, raised in
    // three passes that go up, down and up again.
    ScoreHints hints;
    constexpr int kNames = 50000;
    for (int pass : {1, 0, 2})
        for (int i = 0; i < kNames; ++i) hints.Raise(Name(i), i * 3 + pass);
    EXPECT_EQ(hints.Names(), std::size_t(kNames));
    int wrong = 0;
    for (int i = 0; i < kNames; ++i) {
        const auto hint = hints.Find(Name(i));
        // Two names may share a tag, and their hint is then the higher score;
        // never lower than the name's own.
        if (!hint || *hint < i * 3 + 2) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    int unknownHinted = 0;
    for (int i = 0; i < 1000; ++i) unknownHinted += hints.Find("stranger" + std::to_string(i)).has_value();
    EXPECT_LE(unknownHinted, 1) << "names never raised find a hint";
}

TEST(ScoreHints, ScoresOutsideThirtyTwoBitsNeverHintBelowThemselvesWhereItMatters) {
    // A score a submission can carry (up to 2^31 - 1) is hinted exactly; one
    // past 32 bits, written by another program, is hinted as the largest
    // that fits, still at least any submission.
    ScoreHints hints;
    hints.Raise("max", 2147483647);
    hints.Raise("huge", std::int64_t(1) << 40);
    hints.Raise("zero", 0);
    EXPECT_EQ(hints.Find("max"), 2147483647);
    EXPECT_GE(*hints.Find("huge"), 2147483647);
    EXPECT_EQ(hints.Find("zero"), 0);
}

TEST(ScoreHints, CompleteOnlyWhileEveryNameFits) {
    ScoreHints hints(100);
    EXPECT_FALSE(hints.Complete()) << "nothing read in yet";
    for (int i = 0; i < 100; ++i) hints.Raise(Name(i), i);
    hints.MarkComplete();
    EXPECT_TRUE(hints.Complete());
    hints.Raise(Name(5), 1000);  // a known name always fits
    EXPECT_TRUE(hints.Complete());
    hints.Raise("one too many", 1);
    EXPECT_FALSE(hints.Complete());
    EXPECT_FALSE(hints.Find("one too many").has_value());
    hints.MarkComplete();
    EXPECT_FALSE(hints.Complete()) << "a name went unhinted; a missing hint no longer means a new name";
}

TEST(ScoreHints, ReadersAndAWriterAtOnce) {
    // The writer raises while workers look up: every name found is at least
    // what it had when the reader started, and the end state is exact.
    ScoreHints hints;
    constexpr int kNames = 20000;
    for (int i = 0; i < kNames; ++i) hints.Raise(Name(i), 1);
    std::thread writer([&] {
        for (int i = 0; i < kNames; ++i) hints.Raise(Name(i), 2);
        for (int i = kNames; i < 2 * kNames; ++i) hints.Raise(Name(i), 2);
    });
    std::vector<std::thread> readers;
    std::vector<int> lows(4, 0);
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&, r] {
            for (int i = 0; i < kNames; ++i) {
                const auto hint = hints.Find(Name(i));
                if (!hint || *hint < 1) ++lows[r];
            }
        });
    writer.join();
    for (auto& reader : readers) reader.join();
    for (int low : lows) EXPECT_EQ(low, 0);
    for (int i = 0; i < 2 * kNames; ++i) ASSERT_GE(hints.Find(Name(i)).value_or(0), 2) << i;
}

}  // namespace
