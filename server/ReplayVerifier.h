#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ReplayPlayer.h"

namespace records {

struct ReplayLimits {
    // Replays waiting for a worker at most; one more is refused. 0: the
    // server plays no recordings at all.
    std::size_t queue = 16;
    unsigned workers = 1;
    // Replays one client address may have waiting or playing at once.
    std::size_t perClient = 2;
    // Processor time one replay may use at most, and wall time as a backstop.
    std::chrono::seconds cpu{20};
    std::chrono::seconds wall{60};
    // What a replay is given of that: a start-up allowance and so much per
    // second of the game's own time. A release build plays a second of
    // game time in about 1 ms of one core; the sanitizers' builds are up to
    // ten times slower.
    std::chrono::milliseconds cpuBase{1000};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    std::chrono::microseconds cpuPerGameSecond{30000};
#else
    std::chrono::microseconds cpuPerGameSecond{3000};
#endif
    // Memory one replay's process may map beyond what the server had
    // mapped when it started the replay (the child begins as a copy of it).
    std::uint64_t memoryBytes = 1ull << 30;
    // A budgeted replay's wall time, as a multiple of its processor time.
    unsigned wallFactor = 3;

    // The processor time a game of that many seconds is given; nothing
    // when it would exceed `cpu`.
    std::optional<std::chrono::milliseconds> BudgetFor(double gameSeconds) const;
    // The longest game `cpu` holds.
    double LongestGameSeconds() const;
};

struct ReplayOutcome {
    bool ok = false;
    // Not the recording's fault: the server could not play it now (it is
    // stopping, or cannot start a process); worth sending again later.
    bool retry = false;
    std::int64_t points = 0;
    std::string error;  // one line, when not ok
};

// Plays recorded games on a few worker threads, each replay in a child
// process of its own: the game keeps class-wide state, so two games cannot
// share one process, and a child is the one place the replay's limits hold
// for sure. The child gets the operating system's limits on processor time,
// memory and file writes, holds no descriptor but the pipe its result goes
// back through, and is killed past its wall time.
class ReplayVerifier {
public:
    using Done = std::function<void(ReplayOutcome)>;

    ReplayVerifier(const ReplayPlayer& player, ReplayLimits limits);
    ~ReplayVerifier();  // replays still queued are answered as refused
    ReplayVerifier(const ReplayVerifier&) = delete;
    ReplayVerifier& operator=(const ReplayVerifier&) = delete;

    enum class Admission { Queued, QueueFull, ClientFull };
    // Queues a replay charged to `client` with `budget` of processor time
    // (the wall time is three times it); done runs once, on a worker
    // thread. When it is not queued done is never called.
    Admission Enqueue(std::string text, std::string client, std::chrono::milliseconds budget, Done done);
    // The server plays no recordings (a queue of 0).
    bool Off() const { return limits_.queue == 0; }
    const ReplayLimits& Limits() const { return limits_; }

    std::size_t Playing() const;  // children playing now
    std::size_t Queued() const;   // replays waiting for a worker

    // Plays one recording in a child process, here and now; track hears of
    // the child as it starts (true) and once it is gone (false).
    // With a budget, the child gets that much processor time and three
    // times it in wall time, instead of the limits' ceilings.
    ReplayOutcome PlayInChild(const std::string& text, const std::function<void(int, bool)>& track = {},
                              std::optional<std::chrono::milliseconds> budget = std::nullopt) const;

private:
    struct Job {
        std::string text;
        std::string client;
        std::chrono::milliseconds budget{0};
        Done done;
    };
    void Work();
    ReplayOutcome Play(const Job& job);

    const ReplayPlayer& player_;
    ReplayLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    // Replays waiting or playing, by client address.
    std::unordered_map<std::string, std::size_t> perClient_;
    bool closing_ = false;
    std::vector<int> running_;  // children playing now, killed at a stop
    std::vector<std::thread> workers_;
};

}  // namespace records
