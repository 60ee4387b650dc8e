// Recorded games: a run written with --record and played again with
// --replay ends in the state the run had, byte for byte, headless or from a
// window played with the keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "RunGame.h"

namespace {
// Plays a run with --record, feeds the file to --replay and compares the dump lines as whole
// strings, so a difference in a single digit fails. ReturningPlayer prepares the data folder,
// DumpAt picks the line to compare from the first run, and VideoDriver selects the SDL driver for
// a windowed run. The remaining tests give --replay damaged or overlong files, or make the
// recording impossible to write, and check the status and message.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The script's dump: the first line at about `t` seconds (the pilot's own
// come after it and carry its tally).
std::string DumpAt(const RunResult& r, const std::string& t) {
    // Compares only the start of the line, so "45" also finds a dump stamped 45.01, as frame times
    // seldom land on the exact second. The first match wins; an empty string means there was none.
    for (const std::string& line : r.lines)
        if (line.rfind("{\"t\":" + t, 0) == 0 && line.find("\"autopilot\"") == std::string::npos) return line;
    return "";
}

// A data folder whose player has seen the first-launch help, with a setting
// off its default so the recording has to carry it.
std::string ReturningPlayer(const std::string& tag) {
    std::string data = TempDir(tag) + "/data";
    std::string dir = TempDir(tag + "-prep");
    RunGame("--headless --data-dir " + data + " --seconds 11");
    // The slider position 3 is stored as 0.3, the value the autopilot test looks for in the
    // recording. This needs a second run, because the first one still shows the help.
    RunGame("--headless --data-dir " + data + " --script " +
            WriteFile(dir, "prep.txt", "11 click BtConfigurar\n12.5 slider sliderAudioAmbiente 3\n") + " --seconds 13");
    return data;
}

// Sets SDL_VIDEODRIVER for as long as the object lives; programs started meanwhile inherit it. The
// destructor puts the old value back, or removes the variable if there was none, so later tests
// are not affected, even after a failed ASSERT or a skip.
class VideoDriver {
public:
    explicit VideoDriver(const char* driver) {
        // Copied into a string at once, because the pointer from getenv may no longer hold the old
        // value after setenv.
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) saved_ = old;
        setenv("SDL_VIDEODRIVER", driver, 1);
    }
    ~VideoDriver() { saved_ ? setenv("SDL_VIDEODRIVER", saved_->c_str(), 1) : unsetenv("SDL_VIDEODRIVER"); }

private:
    std::optional<std::string> saved_;
};
}  // namespace

TEST(RecordReplay, AnAutopilotGameReplaysToTheDumpTheRunPrinted) {
    std::string data = ReturningPlayer("rec-auto");
    std::string dir = TempDir("rec-auto-run");
    std::string record = dir + "/game.txt";
    RunResult run = RunGame("--headless --autopilot --seed 11 --data-dir " + data + " --script " +
                            WriteFile(dir, "end.txt", "45 dump\n") + " --seconds 45 --record " + record);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected = DumpAt(run, "45");
    ASSERT_FALSE(expected.empty()) << "the run printed no dump at 45 s";
    // Guards against an empty success: two dumps of an idle menu would match without testing any
    // flight.
    ASSERT_NE(expected.find("\"estado\":\"play\""), std::string::npos) << "the pilot was not flying: " << expected;
    std::string text = ReadAll(record);
    EXPECT_NE(text.find("# setting volumenAmbiente float 0.3"), std::string::npos) << "the settings at the start are missing";
    EXPECT_NE(text.find(" axis Horizontal "), std::string::npos) << "the pilot's steering is missing";

    // No seed, data folder or length is passed, so everything the replay needs has to come from
    // the recording.
    RunResult replay = RunGame("--replay " + record);
    ASSERT_EQ(replay.status, 0) << replay.err;
    ASSERT_EQ(replay.lines.size(), 1u) << replay.err;
    EXPECT_EQ(replay.lines[0], expected);
    // The same file, again: the same bytes.
    RunResult again = RunGame("--replay " + record);
    EXPECT_EQ(again.lines, replay.lines);
}

TEST(RecordReplay, AWindowGamePlayedWithTheKeyboardReplaysHeadlessToTheSameState) {
    VideoDriver offscreen("offscreen");
    std::string data = ReturningPlayer("rec-window");
    std::string dir = TempDir("rec-window-run");
    std::string record = dir + "/game.txt";
    // Key presses instead of axis values, so the game's own keyboard handling is recorded too.
    // Left, Space, E, Right and Up each get a press and a release, and Right and Up overlap from
    // 16.2 s to 17 s. The dump falls at the end of the run, where the replay's is taken.
    const char* keys =
        "11 click BtPlay\n"
        "13 key Left down\n14 key Left up\n"
        "14 key Space down\n15.5 key Space up\n"
        "15.6 key E down\n15.7 key E up\n"
        "16 key Right down\n16.2 key Up down\n17 key Right up\n17 key Up up\n"
        "18 dump\n";
    RunResult run = RunGame("--data-dir " + data + " --seed 3 --script " + WriteFile(dir, "keys.txt", keys) +
                            " --seconds 18 --record " + record);
    if (run.status == 1 && run.err.find("cannot open the window") != std::string::npos)
        GTEST_SKIP() << "no window can be made here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected = DumpAt(run, "18");
    ASSERT_NE(expected.find("\"estado\":\"play\""), std::string::npos) << expected;
    std::string text = ReadAll(record);
    EXPECT_NE(text.find("# adverts window"), std::string::npos);
    EXPECT_NE(text.find(" key Space down"), std::string::npos);

    RunResult replay = RunGame("--replay " + record);
    ASSERT_EQ(replay.status, 0) << replay.err;
    ASSERT_EQ(replay.lines.size(), 1u) << replay.err;
    EXPECT_EQ(replay.lines[0], expected);
}

TEST(RecordReplay, ARecordingThatIsNotOneOrWasCutShortIsRefused) {
    std::string dir = TempDir("rec-bad");
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"no header", "1 click BtPlay\n2 quit\n", "no seed"},
        {"cut short", "# seed 1\n# dt 0.0166667\n1 click BtPlay\n", "cut short"},
        {"a bad setting", "# seed 1\n# dt 0.0166667\n# setting best_score int lots\n2 quit\n", "line 3"},
        {"a bad step", "# seed 1\n# dt 0\n2 quit\n", "line 2"},
        {"a bad action", "# seed 1\n# dt 0.0166667\n1 fly\n2 quit\n", "line 3"},
    };
    for (const Case& c : cases) {
        RunResult r = RunGame("--replay " + WriteFile(dir, "bad.txt", c.text));
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_TRUE(r.lines.empty()) << c.what;
    }
    RunResult missing = RunGame("--replay " + dir + "/none.txt");
    EXPECT_EQ(missing.status, 2);
}

TEST(RecordReplay, AReplayKeepsTheTablesLimitOnGameTime) {
    std::string dir = TempDir("rec-long");
    // Steps of a second: the longest game the table plays is 3600 steps.
    const std::string header = "# seed 1\n# dt 1\n";
    // With steps of 1 s the limit is 3600 s. These three lie beyond it: a huge number, half a
    // second too much, and infinity. The dump at 0 must not appear, so the refusal comes before
    // the first step.
    for (const char* quit : {"1e308", "3600.5", "inf"}) {
        SCOPED_TRACE(quit);
        RunResult r = RunGame("--replay " + WriteFile(dir, "long.txt", header + "0 dump\n" + quit + " quit\n"));
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(r.lines.empty());
    }
    RunResult r = RunGame("--replay " + WriteFile(dir, "long.txt", header + "0 dump\n3601 quit\n"));
    EXPECT_NE(r.err.find("longer than an hour of game time"), std::string::npos) << r.err;
    RunResult hour = RunGame("--replay " + WriteFile(dir, "hour.txt", header + "3600 quit\n"));
    EXPECT_EQ(hour.status, 0) << hour.err;
    ASSERT_EQ(hour.lines.size(), 1u);
    // The comma after 3600 makes the time exact: the full hour was played, not cut off a step
    // earlier.
    EXPECT_EQ(hour.lines[0].rfind("{\"t\":3600,", 0), 0u) << hour.lines[0].substr(0, 40);
}

TEST(RecordReplay, ARecordingThatCannotBeWrittenEndsTheRunWithOne) {
    std::string dir = TempDir("rec-full");
    // On Linux /dev/full can be opened but every write to it fails as if the disk were full. The
    // failure thus shows only on writing, and gives status 1 instead of the 2 used for bad input.
    RunResult r = RunGame("--headless --seed 2 --data-dir " + dir + "/data --seconds 5 --record /dev/full");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("recording cannot be written (No space left on device)"), std::string::npos) << r.err;
}
