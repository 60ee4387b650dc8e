#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ReplayPlayer.h"

namespace records {

struct ReplayLimits {
    // Replays waiting for a worker at most; one more is refused.
    std::size_t queue = 16;
    unsigned workers = 1;
    // Processor time one replay may use, and wall time as a backstop.
    std::chrono::seconds cpu{20};
    std::chrono::seconds wall{60};
    // Memory one replay's process may map beyond what the server had
    // mapped when it started the replay (the child begins as a copy of it).
    std::uint64_t memoryBytes = 1ull << 30;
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

    // Queues a replay; done runs once, on a worker thread. False when the
    // queue is full (done is then never called).
    bool Enqueue(std::string text, Done done);

    std::size_t Playing() const;  // children playing now
    std::size_t Queued() const;   // replays waiting for a worker

    // Plays one recording in a child process, here and now; track hears of
    // the child as it starts (true) and once it is gone (false).
    ReplayOutcome PlayInChild(const std::string& text, const std::function<void(int, bool)>& track = {}) const;

private:
    struct Job {
        std::string text;
        Done done;
    };
    void Work();
    ReplayOutcome Play(const std::string& text);

    const ReplayPlayer& player_;
    ReplayLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool closing_ = false;
    std::vector<int> running_;  // children playing now, killed at a stop
    std::vector<std::thread> workers_;
};

}  // namespace records
