// The game executable with a data folder that stops taking writes: a
// read-only folder, or a full disk. It keeps running, says once on stderr
// that its settings cannot be saved, and once the folder works again every
// value stored before is there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>

#include "e2e/RunGame.h"

namespace {

using Prefs = std::map<std::string, std::string>;  // key -> its value as the dump writes it

// The "prefs" object of the dump on `line` of the run's output.
Prefs PrefsOf(const RunResult& run, std::size_t line) {
    Prefs prefs;
    if (line >= run.lines.size()) return prefs;
    const std::string& dump = run.lines[line];
    const auto start = dump.find("\"prefs\":{");
    if (start == std::string::npos) return prefs;
    const std::string object = dump.substr(start + 9, dump.find('}', start) - start - 9);
    static const std::regex field("\"([^\"]+)\":(\"[^\"]*\"|[^,]+)");
    for (std::sregex_iterator it(object.begin(), object.end(), field), end; it != end; ++it)
        prefs[(*it)[1]] = (*it)[2];
    return prefs;
}

int LinesMentioning(const std::string& text, const std::string& word) {
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(word) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

bool SetImmutable(const std::string& path, bool on) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// Fills the file system holding `folder` until a write fails for lack of space.
void FillUp(const std::string& folder) {
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
}

// How one fault is brought about and taken away again. `Prepare` runs before
// anything is stored (a small file system is mounted there); `Break` after.
struct Fault {
    const char* name;
    const char* cause;  // as the player reads it
    bool (*Prepare)(const std::string& folder);
    bool (*Break)(const std::string& folder);
    void (*Repair)(const std::string& folder);
};

void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

const Fault kFaults[] = {
    // Tests run as root, where permission bits stop nothing: the immutable attribute does.
    {"read_only_folder", "the folder is read-only", [](const std::string&) { return true; },
     [](const std::string& folder) {
         return SetImmutable(folder + "/settings.db", true) && SetImmutable(folder, true);
     },
     [](const std::string& folder) {
         SetImmutable(folder, false);
         SetImmutable(folder + "/settings.db", false);
     }},
    {"full_disk", "the disk is full",
     [](const std::string& folder) { return mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=512k") == 0; },
     [](const std::string& folder) {
         FillUp(folder);
         return true;
     },
     [](const std::string& folder) { std::filesystem::remove(folder + "/filler"); }},
};

class DataFolderFaultTest : public testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        root_ = TempDir("datafolder");
        folder_ = root_ + "/data";
        std::filesystem::create_directories(folder_);
        if (!GetParam().Prepare(folder_)) GTEST_SKIP() << "cannot bring about " << GetParam().name << " here";
        prepared_ = true;
    }
    void TearDown() override {
        if (prepared_) GetParam().Repair(folder_);
        if (prepared_ && std::string(GetParam().name) == "full_disk") umount2(folder_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    RunResult Run(const std::string& script, const std::string& extra) {
        return RunGame("--headless --seed 3 --data-dir " + folder_ + " --script " +
                       WriteFile(root_, "script.txt", script) + " " + extra);
    }

    std::string root_, folder_;
    bool prepared_ = false;
};

TEST_P(DataFolderFaultTest, TheGameKeepsRunningSaysSoOnceAndLosesNothingStored) {
    // A whole game stores the settings and the best score of a returning player
    // (the autopilot's first game, two villages burnt, ends at about 406 s).
    RunResult first = Run("449 dump\n", "--autopilot --seconds 450");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_FALSE(first.lines.empty());
    const Prefs stored = PrefsOf(first, first.lines.size() - 1);
    ASSERT_NE(stored.count("best_score"), 0u);
    ASSERT_NE(stored.at("best_score"), "0");
    ASSERT_TRUE(GetParam().Break(folder_)) << "cannot bring about " << GetParam().name;

    // The sound switch sets a value three times; then a game is played.
    RunResult broken = Run("11.5 dump\n12 click BtSonido\n12.5 click BtSonido\n13 click BtSonido\n13.5 dump\n"
                           "14 click BtPlay\n60 dump\n",
                           "--seconds 61");
    EXPECT_EQ(broken.status, 0) << broken.err;
    std::cout << "[stderr with " << GetParam().name << "] " << broken.err;
    ASSERT_EQ(broken.lines.size(), 3u) << broken.err;
    EXPECT_EQ(LinesMentioning(broken.err, "settings"), 1) << broken.err;
    EXPECT_NE(broken.err.find("not be saved"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find(GetParam().cause), std::string::npos) << broken.err;
    EXPECT_EQ(PrefsOf(broken, 0), stored) << "the stored values did not come back";
    Prefs changed = stored;
    changed["volumen"] = stored.at("volumen") == "0" ? "1" : "0";
    EXPECT_EQ(PrefsOf(broken, 1), changed) << "the game lost the player's change while it runs";
    EXPECT_NE(broken.lines[2].find("\"estado\":\"play\""), std::string::npos) << "the game did not go on playing";

    GetParam().Repair(folder_);
    RunResult after = Run("0.5 dump\n", "--seconds 1");
    ASSERT_EQ(after.status, 0) << after.err;
    const Prefs reread = PrefsOf(after, 0);
    ASSERT_EQ(reread.size(), stored.size());
    for (const auto& [key, value] : stored) {
        // Each value is the one stored before, or a later one that the full disk still took.
        EXPECT_TRUE(reread.at(key) == value || reread.at(key) == changed.at(key)) << key << ": " << reread.at(key);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DataFolderFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
