// Where the game keeps its settings when no --data-dir is given: never in
// whatever folder it was started from.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/GameRun.h"

namespace {

// Sets or unsets one environment variable for the length of a test.
class ScopedEnv {
public:
    // A null value unsets the variable, while "" sets it to empty; the tests need both. The old
    // value is copied before the change, as setenv may invalidate the pointer getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // A variable that was not set before is removed again, not left empty.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, FollowsXdgThenHomeThenTheUsersRecordedHome) {
    // The user database gives the home folder without looking at HOME, so it still holds when HOME
    // is unset.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string recorded = std::string(user->pw_dir) + "/.local/share/emberkeep";
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/data", "/home/ana", "/srv/data/emberkeep"},
        {nullptr, "/home/ana", "/home/ana/.local/share/emberkeep"},
        {"", "/home/ana", "/home/ana/.local/share/emberkeep"},
        {nullptr, nullptr, recorded},
        {"", "", recorded},
    };
    for (const Case& c : cases) {
        // Both variables are put back at the end of each round, before the next row sets its own.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        const std::string dir = GameRun::DefaultDataDir();
        EXPECT_EQ(dir, c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
                                   << " HOME=" << (c.home ? c.home : "(unset)");
        // Searching back from position 0 can match only there, so 0 means the path starts with a
        // slash.
        EXPECT_EQ(dir.rfind('/', 0), 0u) << dir << " is relative: it would land in the working folder";
    }
}

TEST(DataFolder, ARunWithoutADataFolderRefusesToStartSayingWhy) {
    GameRun run;
    RunSetup setup;
    setup.dataDir.clear();
    setup.network = false;
    std::string error;
    EXPECT_FALSE(run.Start(setup, error));
    EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
}

}  // namespace
