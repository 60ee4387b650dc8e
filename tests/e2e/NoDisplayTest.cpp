// A player who starts the game where no display can be reached gets told so,
// instead of a game that runs where nobody sees it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "RunGame.h"

namespace {

// Starts the executable under a changed environment and checks what it does when a display is
// absent, unreachable, replaced by a named driver or not needed. Each test passes its variables to
// RunWithEnvironment, which hands back the exit status and the error text in an Outcome.
struct Outcome {
    int status = -1;
    std::string err;
};

Outcome RunWithEnvironment(const std::string& env, const std::string& args) {
    const std::string dir = TempDir("no-display");
    // env applies the changes to this one command only: -u removes a variable and NAME=value sets
    // it, so the test process keeps its own.
    const std::string command = "env " + env + " " + std::string(EMBERKEEP_BIN) + " --data-dir " + dir + "/data " +
                                args + " >/dev/null 2>" + dir + "/err.txt";
    Outcome outcome;
    const int status = std::system(command.c_str());
    // A run killed by a signal has no exit status; -1 then matches none of the expected values.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir + "/err.txt");
    std::stringstream text;
    text << in.rdbuf();
    outcome.err = text.str();
    return outcome;
}

TEST(NoDisplay, TheWindowCannotOpenAndTheGameSaysSoWithStatusOne) {
    // SDL would fall back to a driver that draws nowhere.
    const Outcome o = RunWithEnvironment("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
                                         "--seconds 1");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("cannot open the window"), std::string::npos) << o.err;
}

TEST(NoDisplay, ADisplayThatCannotBeReachedIsNamedInTheMessage) {
    const Outcome o = RunWithEnvironment("-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:64999 SDL_AUDIODRIVER=dummy",
                                         "--seconds 1");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("cannot open the window"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("DISPLAY=:64999"), std::string::npos) << o.err;
}

TEST(NoDisplay, ADriverAskedForByNameStillRuns) {
    // Tests and benches draw offscreen on purpose.
    const Outcome o = RunWithEnvironment("-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                                         "--seconds 0.5");
    // Skips only when the window failed for another reason than a missing display. A "no display"
    // message falls through to the check below and fails, since a driver was named.
    if (o.status == 1 && o.err.find("cannot open the window") != std::string::npos &&
        o.err.find("no display") == std::string::npos)
        GTEST_SKIP() << "no GL ES 3 context can be made offscreen here: " << o.err;
    EXPECT_EQ(o.status, 0) << o.err;
}

TEST(NoDisplay, AHeadlessRunNeedsNoDisplay) {
    // No audio driver is set either, unlike in the other tests.
    const Outcome o = RunWithEnvironment("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--headless --seconds 1");
    EXPECT_EQ(o.status, 0) << o.err;
}

}  // namespace
