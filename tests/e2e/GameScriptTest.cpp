// Whole games played from scripts on the built executable, read from the dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "RunGame.h"

namespace {
bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The number after "key": in a dump line.
double Field(const std::string& line, const std::string& key) {
    auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return NAN;
    return std::stod(line.substr(at + key.size() + 3));
}

// The text of a list field ("[...]") of a dump line; empty when it is missing.
std::string List(const std::string& line, const std::string& key) {
    auto at = line.find("\"" + key + "\":[");
    if (at == std::string::npos) return {};
    auto from = at + key.size() + 3;
    return line.substr(from, line.find(']', from) + 1 - from);
}

// A fresh data folder whose first-launch help screen has been seen.
std::string ReturningPlayer(const std::string& tag) {
    std::string data = TempDir(tag) + "/data";
    RunGame("--headless --data-dir " + data + " --seconds 11");
    return data;
}
}  // namespace

TEST(GameScript, AGamePlayedToItsEndShowsTheGameOverPanelAnAdvertAndAWorkingMenu) {
    std::string data = ReturningPlayer("end");
    // Start, then let the clock run out: 151 s of play after the camera turn.
    std::string script = WriteFile(TempDir("end-script"), "s.txt",
                                   "11 click BtPlay\n20 dump\n168 dump\n173 dump\n176 dump\n"
                                   "177 click BtCreditos\n179 dump\n180 click BtBack\n182 dump\n183 click BtPlay\n"
                                   "184 dump\n");
    RunResult r = RunGame("--headless --data-dir " + data + " --script " + script + " --seconds 185 --seed 5");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 7u);
    EXPECT_TRUE(Contains(r.lines[0], "\"estado\":\"play\"")) << r.lines[0];
    EXPECT_TRUE(Contains(r.lines[1], "\"estado\":\"gameover\"")) << r.lines[1];
    // The last ten seconds ticked, apart from the game's own notices.
    EXPECT_TRUE(Contains(List(r.lines[1], "feedback_sounds"), "\"tick\"")) << r.lines[1];
    EXPECT_TRUE(Contains(List(r.lines[1], "sounds"), "\"aleteo\"")) << r.lines[1];
    EXPECT_FALSE(Contains(List(r.lines[1], "sounds"), "tick")) << r.lines[1];
    EXPECT_TRUE(Contains(r.lines[2], "Canvas_Gameover")) << "after the landing: " << r.lines[2];
    EXPECT_TRUE(Contains(r.lines[2], "Canvas_Menu"));
    double shownAtEnd = Field(r.lines[3], "shown");
    EXPECT_EQ(shownAtEnd, 1) << "an advert follows a game without an unlock: " << r.lines[3];
    EXPECT_TRUE(Contains(r.lines[4], "\"CanvasActivado\":\"Canvas_Creditos\"")) << r.lines[4];
    EXPECT_TRUE(Contains(r.lines[5], "\"CanvasActivado\":null")) << r.lines[5];
    EXPECT_TRUE(Contains(r.lines[5], "Canvas_Gameover")) << "back in game over brings the panel back";
    EXPECT_TRUE(Contains(r.lines[6], "\"tx_crono\":\"02:30\"")) << "a new game starts: " << r.lines[6];
}

TEST(GameScript, ALongStraightFlightKeepsTheDragonOverTheTileBlock) {
    std::string data = ReturningPlayer("flight");
    // Full speed straight ahead (+z) for 60 s, nose up to the ceiling where the
    // archers' arrows fall short: some 1400 units at 10 x 3 x cos 40.
    std::string text = "11 click BtPlay\n18 slider SliderSpeed 10\n18 axis Vertical -0.3\n";
    for (int t = 20; t <= 80; t += 5) text += std::to_string(t) + " dump\n";
    std::string script = WriteFile(TempDir("flight-script"), "s.txt", text);
    RunResult r = RunGame("--headless --data-dir " + data + " --script " + script + " --seconds 81 --seed 2");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 13u);
    double z0 = Field(r.lines.front(), "z");
    double z1 = Field(r.lines.back(), "z");
    EXPECT_GT(z1 - z0, 1200) << "it flew";
    std::set<double> tileZ;
    for (const std::string& line : r.lines) {
        double dz = Field(line.substr(line.find("\"dragon\":")), "z");
        double dx = Field(line.substr(line.find("\"dragon\":")), "x");
        // Every tile's centre stays within 350 units of the dragon on each axis,
        // give or take the one second between a tile's checks.
        std::size_t at = line.find("\"tiles\":");
        for (int i = 0; i < 4; ++i) {
            at = line.find("{\"x\":", at + 1);
            std::string tile = line.substr(at);
            double cx = Field(tile, "x") + 150, cz = Field(tile, "z") + 150;
            tileZ.insert(Field(tile, "z"));
            EXPECT_LE(std::fabs(cx - dx), 350 + 40) << line;
            EXPECT_LE(std::fabs(cz - dz), 350 + 40) << line;
        }
    }
    EXPECT_GT(tileZ.size(), 4u) << "the tiles leap-frogged forward";
}

TEST(GameScript, AHeadlessRunEndsAtItsTimeAtAQuitOrAfterItsScriptsLastAction) {
    struct Case {
        const char* what;
        const char* script;
        const char* seconds;  // empty: none given
        std::vector<std::string> times;  // of the dumps printed, in order
    };
    const Case cases[] = {
        {"the last action ends a run without --seconds", "1 dump\n2.5 dump\n", "", {"1", "2.5"}},
        {"--seconds ends it before a later action", "1 dump\n5 dump\n", "3", {"1"}},
        {"a quit ends it before the rest", "1 dump\n2 quit\n3 dump\n", "10", {"1"}},
    };
    std::string dir = TempDir("script-ends");
    for (const Case& c : cases) {
        std::string args = "--headless --data-dir " + dir + "/data --script " + WriteFile(dir, "s.txt", c.script);
        if (*c.seconds) args += std::string(" --seconds ") + c.seconds;
        RunResult r = RunGame(args);
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
        ASSERT_EQ(r.lines.size(), c.times.size()) << c.what;
        for (std::size_t i = 0; i < c.times.size(); ++i)
            EXPECT_EQ(r.lines[i].rfind("{\"t\":" + c.times[i], 0), 0u) << c.what << ": " << r.lines[i].substr(0, 40);
    }
}
