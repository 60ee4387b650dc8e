#include <gtest/gtest.h>

#include "TestServer.h"

namespace {

struct Submission {
    std::string name;
    std::int64_t points;
};

struct RankingCase {
    const char* label;
    std::vector<Submission> submissions;  // sent in this order, one at a time
    std::vector<std::string> reply;       // the fields of the answer to the last one
};

std::vector<Submission> Players(int count) {
    std::vector<Submission> players;
    for (int i = 1; i <= count; ++i) players.push_back({"player" + std::to_string(i), i * 10});
    return players;
}

const std::vector<RankingCase>& Cases() {
    static const std::vector<RankingCase> cases{
        {"first_submission", {{"Ana", 120}}, {"Ana", "120"}},
        {"best_is_kept", {{"Ana", 300}, {"Ana", 120}}, {"Ana", "300"}},
        {"improvement_replaces", {{"Ana", 120}, {"Ana", 300}}, {"Ana", "300"}},
        // Equal scores rank by who got there first, not by name.
        {"ties_by_first_arrival", {{"Zed", 50}, {"Ana", 50}, {"Mia", 50}}, {"Zed", "50", "Ana", "50", "Mia", "50"}},
        // Resending an equal score must not move the player back in the tie.
        {"equal_resubmission_keeps_place", {{"Ana", 50}, {"Bo", 50}, {"Ana", 50}, {"Bo", 40}},
         {"Ana", "50", "Bo", "50"}},
        // Reaching a tied score later ranks behind whoever held it first.
        {"improving_into_a_tie_ranks_second", {{"Ana", 40}, {"Bo", 50}, {"Ana", 50}}, {"Bo", "50", "Ana", "50"}},
        {"fewer_than_ten_players", {{"c", 3}, {"a", 1}, {"b", 2}}, {"c", "3", "b", "2", "a", "1"}},
        {"exactly_ten_best_of_fifteen", Players(15),
         {"player15", "150", "player14", "140", "player13", "130", "player12", "120", "player11", "110",
          "player10", "100", "player9", "90", "player8", "80", "player7", "70", "player6", "60"}},
        {"accented_names_round_trip",
         {{"Jos\xC3\xA9 \xC3\x91\xC3\xBA\xC3\xB1" "ez", 900}, {"Zo\xC3\xAB", 800}, {"\xE6\x9D\xB1\xE4\xBA\xAC", 700},
          {"\xC3\x85sa \xC3\x98ster", 600}},
         {"Jos\xC3\xA9 \xC3\x91\xC3\xBA\xC3\xB1" "ez", "900", "Zo\xC3\xAB", "800", "\xE6\x9D\xB1\xE4\xBA\xAC", "700",
          "\xC3\x85sa \xC3\x98ster", "600"}},
        {"names_are_case_and_accent_exact", {{"jose", 1}, {"Jose", 2}, {"Jos\xC3\xA9", 3}},
         {"Jos\xC3\xA9", "3", "Jose", "2", "jose", "1"}},
        {"score_limits", {{"low", 0}, {"high", 2147483647}}, {"high", "2147483647", "low", "0"}},
        {"fifteen_characters_of_two_bytes", {{"\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1", 5}},
         {"\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1", "5"}},
        // Trimmed at both ends, so " a b " and "a b" are one player.
        {"ends_trimmed_inner_space_kept", {{" a b ", 5}, {"a b", 3}}, {"a b", "5"}},
    };
    return cases;
}

class Ranking : public ::testing::TestWithParam<Backend> {};

// One server per case, so every case starts from an empty table.
TEST_P(Ranking, TableOfCases) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.label);
        TestServer server(GetParam());
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        HttpReply last;
        for (const auto& s : c.submissions) {
            last = server.Submit(s.name, s.points);
            ASSERT_TRUE(last.transferred) << last.error;
            ASSERT_EQ(last.status, 200) << last.body;
        }
        EXPECT_EQ(last.Fields(), c.reply);
        EXPECT_EQ(last.contentType, "text/plain; charset=utf-8");
    }
}

TEST_P(Ranking, EveryPlayerKeepsOneRowWithTheirBest) {
    TestServer server(GetParam());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    for (int round = 0; round < 3; ++round) {
        for (int player = 0; player < 12; ++player) {
            // Scores go up, down and up again; only the best may stay.
            const int points = (player * 7 + round * 13) % 40;
            ASSERT_EQ(server.Submit("p" + std::to_string(player), points).status, 200);
        }
    }
    const auto stored = server.Stored();
    ASSERT_EQ(stored.size(), 12u);
    for (int player = 0; player < 12; ++player) {
        int best = 0;
        for (int round = 0; round < 3; ++round) best = std::max(best, (player * 7 + round * 13) % 40);
        EXPECT_EQ(stored.at("p" + std::to_string(player)), best) << player;
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, Ranking, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
