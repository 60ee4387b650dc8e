#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/StoreTestFolder.h"
#include "platform/native/SqliteStore.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeys = 50;
constexpr int kKills = 120;
constexpr unsigned kSeed = 0xE4BE7;

// Text values run from a few bytes to more than a page, so some writes span
// several pages of the file and a kill can land between them.
std::string TextFor(int64_t write) {
    std::string text = "v" + std::to_string(write) + "-ë-";
    text.append(static_cast<size_t>(write * 37 % 6000), static_cast<char>('a' + write % 26));
    return text;
}

// What the n-th write of the run sets. Each key changes type from one write to
// the next, so a torn write would also show as a wrong type.
std::pair<std::string, StoredValue> WriteNumber(int64_t write) {
    const int key = static_cast<int>(write % kKeys);
    std::string name = "k" + std::to_string(key);
    switch ((key + write / kKeys) % 3) {
        case 0: return {name, static_cast<int>(write)};
        case 1: return {name, static_cast<float>(write) + 0.25f};
        default: return {name, TextFor(write)};
    }
}

void Apply(KeyValueStore& store, const std::string& key, const StoredValue& value) {
    if (const int* number = std::get_if<int>(&value)) store.SetInt(key, *number);
    if (const float* real = std::get_if<float>(&value)) store.SetFloat(key, *real);
    if (const std::string* text = std::get_if<std::string>(&value)) store.SetString(key, *text);
}

bool SameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*x) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// The child: only store work, then it dies by SIGKILL (or leaves with _exit,
// so nothing of the test process's state is run twice).
[[noreturn]] void WriteUntilKilled(const std::string& path, int64_t first, int reports) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto store = SqliteStore::Open(path, nullptr);
    for (int64_t write = first;; ++write) {
        auto [key, value] = WriteNumber(write);
        Apply(*store, key, value);
        if (::write(reports, &write, sizeof write) != sizeof write) _exit(1);
    }
}

// Waits up to `timeoutMs` (-1: no limit) for the numbers of the writes the child
// reports done; false once the child's end of the pipe has closed.
bool ReadReports(int fd, std::string* pending, std::vector<int64_t>* done, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    int ready = poll(&entry, 1, timeoutMs);
    if (ready <= 0) return ready == 0 || errno == EINTR;
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    pending->append(buffer, static_cast<size_t>(got));
    while (pending->size() >= sizeof(int64_t)) {
        int64_t write = 0;
        std::memcpy(&write, pending->data(), sizeof write);
        done->push_back(write);
        pending->erase(0, sizeof write);
    }
    return true;
}

int MillisecondsUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

struct Round {
    std::vector<int64_t> done;  // writes whose set returned, in order
    bool killed = false;
};

// Half the rounds count the delay from the fork, so some kills land while the
// child opens the store (and recovers the last crash's WAL); the others count it
// from the child's first confirmed set, so they land among the writes.
Round RunChildFor(const std::string& path, int64_t first, std::chrono::milliseconds delay, bool fromFirstSet) {
    Round round;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return round;
    pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return round;
    }
    if (child == 0) {
        close(pipeFds[0]);
        WriteUntilKilled(path, first, pipeFds[1]);
    }
    close(pipeFds[1]);
    std::string pending;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (fromFirstSet && round.done.empty() && Clock::now() < deadline &&
           ReadReports(pipeFds[0], &pending, &round.done, MillisecondsUntil(deadline))) {
    }
    deadline = Clock::now() + delay;
    while (Clock::now() < deadline && ReadReports(pipeFds[0], &pending, &round.done, MillisecondsUntil(deadline))) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    while (ReadReports(pipeFds[0], &pending, &round.done, -1)) {
    }
    close(pipeFds[0]);
    return round;
}

// After each kill every set that returned must be in the file, whole and with
// its type. The one write that was under way may or may not have landed.
TEST(StoreCrashTest, EverySetThatReturnedSurvivesAKill) {
    StoreTestFolder folder;
    const std::string path = folder.Path("settings.db");
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delayMs(1, 20);
    std::map<std::string, StoredValue> expected;
    int64_t next = 0;
    int killedWhileWriting = 0;
    const auto started = Clock::now();

    for (int killNumber = 0; killNumber < kKills; ++killNumber) {
        SCOPED_TRACE("kill " + std::to_string(killNumber) + " of seed " + std::to_string(kSeed));
        Round round = RunChildFor(path, next, std::chrono::milliseconds(delayMs(random)), killNumber % 2 == 1);
        ASSERT_TRUE(round.killed);
        for (int64_t write : round.done) {
            ASSERT_EQ(write, next) << "reports arrive in order";
            auto [key, value] = WriteNumber(write);
            expected[key] = value;
            ++next;
        }
        if (!round.done.empty()) ++killedWhileWriting;
        const auto [underWayKey, underWayValue] = WriteNumber(next);

        std::string message;
        auto store = SqliteStore::Open(path, &message);
        ASSERT_EQ(message, "");
        for (const auto& [key, value] : store->All()) {
            bool landedUnderWay = key == underWayKey && SameValue(value, underWayValue);
            auto it = expected.find(key);
            ASSERT_TRUE(landedUnderWay || (it != expected.end() && SameValue(value, it->second)))
                << "key " << key << " holds a value that was never confirmed, type index " << value.index();
            if (landedUnderWay) expected[key] = value;
        }
        ASSERT_EQ(store->All().size(), expected.size()) << "a confirmed key is missing";
        // The next child starts with the write that was under way, so it is written again.
    }

    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%d kills (%d while writing), %lld confirmed sets, %.2f s, seed %u\n", kKills, killedWhileWriting,
                static_cast<long long>(next), seconds, kSeed);
    EXPECT_GT(killedWhileWriting, kKills / 2) << "most kills must land while the child is writing";
}

// Two copies of the game started at the same moment on a new data folder both
// find no settings file and both make one. Each must end with a working store
// on the same file, keep what it sets, and none may judge the other's
// half-made file damaged and move it aside.
TEST(StoreCrashTest, GamesStartingTogetherOnANewFolderShareOneStore) {
    constexpr int kGames = 6;
    constexpr int kRounds = 25;
    for (int roundNumber = 0; roundNumber < kRounds; ++roundNumber) {
        SCOPED_TRACE("round " + std::to_string(roundNumber));
        StoreTestFolder folder;
        const std::string path = folder.Path("settings.db");
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> games;
        for (int game = 0; game < kGames; ++game) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(go[1]);
                char byte;
                while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
                }
                std::string message;
                auto store = SqliteStore::Open(path, &message);
                if (!message.empty()) std::fprintf(stderr, "game %d: %s\n", game, message.c_str());
                store->SetInt("game" + std::to_string(game), game);
                _exit(message.empty() && store->SavesToFile() ? 0 : 1);
            }
            games.push_back(child);
        }
        close(go[0]);
        close(go[1]);  // every game starts now
        for (pid_t child : games) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game could not use the new store";
        }
        std::string message;
        auto store = SqliteStore::Open(path, &message);
        EXPECT_EQ(message, "");
        for (int game = 0; game < kGames; ++game) EXPECT_EQ(store->GetInt("game" + std::to_string(game)), game);
        for (const std::string& name : folder.Names()) EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
        if (HasFailure()) break;
    }
}

}  // namespace
