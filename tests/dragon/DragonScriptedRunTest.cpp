// A scripted headless run of the real executable: the dumps follow the
// flight's and the gauge's arithmetic frame for frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "e2e/RunGame.h"

namespace {
// The number after "key": in a dump line, looked up within the object that
// starts at `scope` ("" for the top level).
double Number(const std::string& line, const std::string& scope, const std::string& key) {
    std::size_t from = 0;
    if (!scope.empty()) {
        from = line.find("\"" + scope + "\":{");
        if (from == std::string::npos) return NAN;
    }
    std::size_t at = line.find("\"" + key + "\":", from);
    if (at == std::string::npos) return NAN;
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}
std::string Raw(const std::string& line, const std::string& key) {
    std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    at += key.size() + 3;
    return line.substr(at, line.find_first_of(",}", at) - at);
}

// Frames of 1/64 s make every sum below exact.
const char* kScript = R"(# first launch: leave the how-to-play screen, then play
11 click BtBack
12.5 click BtPlay
16 dump
16 axis Horizontal 1
16.5 dump
16.5 axis Horizontal 0
16.5 axis Vertical 1
17 dump
17 axis Vertical -1
18 dump
18 axis Vertical 0
18.5 dump
18.5 slider SliderSpeed 4
19 dump
19.5 dump
19.5 down BtFuego
20.5 dump
21.6 dump
21.6 up BtFuego
23.6 dump
25.7 dump
26 quit
)";

class DragonScriptedRun : public ::testing::Test {
protected:
    std::map<std::string, std::string> at;  // dump line by its time
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(EMBERKEEP_BIN)) << "build the emberkeep executable first";
        std::string dir = TempDir("dragon-run");
        std::string script = WriteFile(dir, "flight.txt", kScript);
        RunResult r = RunGame("--headless --dt 0.015625 --seed 3 --data-dir " + dir + "/data --script " + script);
        ASSERT_EQ(r.status, 0) << r.err;
        const char* times[] = {"16", "16.5", "17", "18", "18.5", "19", "19.5", "20.5", "21.6", "23.6", "25.7"};
        ASSERT_EQ(r.lines.size(), std::size(times));
        for (std::size_t i = 0; i < r.lines.size(); ++i) at[times[i]] = r.lines[i];
        std::filesystem::remove_all(dir);
    }
    double Dragon(const char* t, const char* key) { return Number(at[t], "dragon", key); }
};

TEST_F(DragonScriptedRun, DumpsFollowTheFlightArithmetic) {
    for (auto& [t, line] : at) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Raw(line, "estado"), "\"play\"");
        EXPECT_GE(Number(line, "dragon", "y"), 3);
        EXPECT_LE(Number(line, "dragon", "y"), 60);
    }
    // Full right: a degree of heading per frame, the bank at its limit after 30 frames.
    EXPECT_DOUBLE_EQ(Dragon("16.5", "heading") - Dragon("16", "heading"), 32);
    EXPECT_DOUBLE_EQ(Dragon("16.5", "roll"), -30);
    // Full forward with the axis not inverted: nose down to 20; then back: nose up to -40.
    EXPECT_DOUBLE_EQ(Dragon("17", "pitch"), 20);
    EXPECT_DOUBLE_EQ(Dragon("18", "pitch"), -40);
    // Released: half a second of relaxing towards 10 by 1/64 of the way each frame.
    EXPECT_NEAR(Dragon("18.5", "pitch"), 10 - 50 * std::pow(63.0 / 64, 32), 1e-3);
    EXPECT_NEAR(Dragon("18.5", "roll"), -30 * std::pow(63.0 / 64, 128), 1e-3);
    // The heading is where the turn left it.
    EXPECT_DOUBLE_EQ(Dragon("19.5", "heading"), Dragon("16.5", "heading"));
}

TEST_F(DragonScriptedRun, ForwardSpeedIsSliderTimesSpeedPerUnit) {
    EXPECT_DOUBLE_EQ(Dragon("18.5", "speed"), 0);
    double perUnit = Number(at["19"], "", "speed_traslate");
    EXPECT_DOUBLE_EQ(Dragon("19", "speed"), 4 * perUnit);
    double dx = Dragon("19.5", "x") - Dragon("19", "x"), dy = Dragon("19.5", "y") - Dragon("19", "y"),
           dz = Dragon("19.5", "z") - Dragon("19", "z");
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 0.5 * 4 * perUnit, 0.01);
}

TEST_F(DragonScriptedRun, DumpsFollowTheBreathGauge) {
    EXPECT_DOUBLE_EQ(Number(at["19.5"], "", "slider_fuego"), 2);
    EXPECT_EQ(Raw(at["19.5"], "breathing"), "false");
    EXPECT_EQ(Raw(at["19.5"], "breath_sound"), "null");
    // A second held: half the gauge.
    EXPECT_DOUBLE_EQ(Number(at["20.5"], "", "slider_fuego"), 1);
    EXPECT_EQ(Raw(at["20.5"], "fuego_activado"), "true");
    EXPECT_EQ(Raw(at["20.5"], "breathing"), "true");
    EXPECT_EQ(Raw(at["20.5"], "breath_sound"), "\"fuego\"");
    // Held past two seconds: empty, the flame and its sound out, the button still down.
    EXPECT_DOUBLE_EQ(Number(at["21.6"], "", "slider_fuego"), 0);
    EXPECT_EQ(Raw(at["21.6"], "fuego_activado"), "true");
    EXPECT_EQ(Raw(at["21.6"], "breathing"), "false");
    EXPECT_EQ(Raw(at["21.6"], "breath_sound"), "null");
    // Released: two seconds give half a gauge, four the whole of it.
    EXPECT_EQ(Raw(at["23.6"], "fuego_activado"), "false");
    EXPECT_NEAR(Number(at["23.6"], "", "slider_fuego"), 1, 1.0 / 128 + 1e-6);
    EXPECT_DOUBLE_EQ(Number(at["25.7"], "", "slider_fuego"), 2);
}
}  // namespace
