// The executable flown by its autopilot: it gets past the first-launch help,
// starts games, burns a village down through the player's own inputs, and
// tells of each game's end in its dumps.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "RunGame.h"

namespace {
bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The number after the first "key": in `line`.
double Number(const std::string& line, const std::string& key) {
    auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return -1e9;
    return std::stod(line.substr(at + key.size() + 3));
}

std::string Estado(const std::string& line) {
    auto at = line.find("\"estado\":\"");
    if (at == std::string::npos) return "";
    at += 10;
    return line.substr(at, line.find('"', at) - at);
}

std::string Summary(const std::string& line) {
    auto at = line.find("\"autopilot\":");
    return at == std::string::npos ? "" : line.substr(at);
}

std::string Script(const std::string& dir, std::vector<int> dumpsAt) {
    std::string text;
    for (int t : dumpsAt) text += std::to_string(t) + " dump\n";
    return WriteFile(dir, "dumps.txt", text);
}

TEST(Autopilot, FromAFirstLaunchItPlaysAGameToItsEndWithAVillageBurntDown) {
    std::string dir = TempDir("pilot");
    // The first game ends by itself: one village destroyed, then the pilot
    // goes on to the next and burns there until the clock runs out. At 25
    // frames a second, to keep the run short under the sanitizers.
    RunResult r = RunGame("--headless --autopilot --seconds 400 --dt 0.04 --seed 1 --data-dir " + dir + " --script " +
                          Script(dir, {30, 60, 90, 120}));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.lines.size(), 6u);

    // The script's dumps: in play, the score only ever climbing, in steps of 500.
    double last = 0;
    for (int i = 0; i < 4; ++i) {
        const std::string& line = r.lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(Estado(line), "play") << line.substr(0, 80);
        double points = Number(line, "puntos");
        EXPECT_GE(points, last);
        EXPECT_EQ(static_cast<long>(points) % 500, 0);
        last = points;
    }
    EXPECT_GT(last, 0);

    // The pilot's dump at the game's end, then its tally at the end of the run.
    const std::string& end = r.lines[4];
    EXPECT_EQ(Estado(end), "gameover");
    EXPECT_GT(Number(end, "puntos"), 24 * 500) << "burnt beyond the first village";
    EXPECT_EQ(Number(end, "aldeas_destruidas_partida"), 1);
    EXPECT_TRUE(std::regex_search(end, std::regex("\"aldea_[0-9]+\":1"))) << "the village's mark is stored";
    EXPECT_EQ(Number(Summary(end), "games_finished"), 1);
    EXPECT_EQ(Number(Summary(end), "villages_destroyed"), 1);
    const std::string& tally = r.lines.back();
    EXPECT_EQ(Number(Summary(tally), "games_finished"), 1);
    EXPECT_EQ(Number(Summary(tally), "villages_destroyed"), 1);
    EXPECT_EQ(Number(Summary(tally), "best_score"), Number(end, "puntos"));
}

TEST(Autopilot, ItFliesByTheTiltWithTheAxisInvertedAsWell) {
    std::string dir = TempDir("pilot-tilt");
    // A player's own settings first: tilt control and an inverted axis.
    RunResult settings = RunGame("--headless --seed 1 --data-dir " + dir + " --script " +
                                 WriteFile(dir, "settings.txt",
                                           "11 click BtBack\n12.5 click BtConfigurar\n"
                                           "14 toggle toogle_acelerometro on\n14.5 toggle toogle_invertir on\n"
                                           "15 dump\n15.5 quit\n"));
    ASSERT_EQ(settings.status, 0) << settings.err;
    ASSERT_EQ(settings.lines.size(), 1u);
    ASSERT_TRUE(Contains(settings.lines[0], "\"control\":\"acelerometro\""));
    ASSERT_EQ(Number(settings.lines[0], "ejeY"), -1);

    RunResult r = RunGame("--headless --autopilot --seconds 80 --seed 3 --data-dir " + dir);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(Estado(r.lines[0]), "play");
    EXPECT_GT(Number(r.lines[0], "puntos"), 0);
    EXPECT_EQ(Number(Summary(r.lines[0]), "games_started"), 1);
}

TEST(Autopilot, WithoutTheFlagNothingOfThePilotIsPrinted) {
    std::string dir = TempDir("pilot-off");
    RunResult r = RunGame("--headless --seconds 30 --seed 1 --data-dir " + dir + " --script " + Script(dir, {25}));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_FALSE(Contains(r.lines[0], "\"autopilot\""));
    EXPECT_EQ(Estado(r.lines[0]), "inicio");
}
}  // namespace
