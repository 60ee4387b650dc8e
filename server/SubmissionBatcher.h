#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RecordStore.h"

namespace records {

struct QueuedSubmission {
    std::string name;
    std::int64_t points = 0;
    std::size_t limit = 0;  // rows of the table the answer wants
    RankCallback done;
    // When the store stops trying (a lock held elsewhere); unused by stores
    // that wait on their own terms.
    std::chrono::steady_clock::time_point deadline{};
    // The name's key (names::Key), for a store that writes it with the row;
    // worked out by the caller's thread, not the writer's.
    std::string key{};
};

// Collects the submissions waiting for the database and hands them to writer
// threads, as many at a time as are waiting (up to maxBatch), so one commit
// and its flush to disk serve them all. A lone submission on a quiet server
// is written at once. Under load a writer that finds fewer waiting than it
// just wrote waits a little (an eighth of that batch's time, 2 ms at most)
// for more to arrive: on a disk that flushes a few hundred times a second,
// a submission that just misses a batch waits for a whole commit, so a
// fuller batch is worth the short wait.
class SubmissionBatcher {
public:
    // Stores the batch, in arrival order, and calls every entry's done.
    using Writer = std::function<void(std::vector<QueuedSubmission>&)>;

    SubmissionBatcher(unsigned writers, std::size_t maxBatch, Writer write);
    ~SubmissionBatcher();  // Close()
    SubmissionBatcher(const SubmissionBatcher&) = delete;
    SubmissionBatcher& operator=(const SubmissionBatcher&) = delete;

    // Queues a submission; once closed its done is called at once with an error.
    void Enqueue(QueuedSubmission submission);
    // Takes no more, lets the writers store what is queued, then joins them.
    void Close();
    // True once Close() has begun (for tests that order events around it).
    bool Closing();

private:
    static constexpr int kGatherShare = 8;
    static constexpr std::chrono::microseconds kGatherLimit{2000};

    void Loop();
    void Gather(std::unique_lock<std::mutex>& lock);
    std::vector<QueuedSubmission> TakeBatch();  // with mutex_ held

    std::size_t maxBatch_;
    Writer write_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QueuedSubmission> queue_;
    bool closing_ = false;
    std::vector<std::thread> writers_;
    // The batch written last, by whichever writer: how many, and how long.
    std::size_t lastSize_ = 0;
    std::chrono::microseconds lastTook_{0};
};

}  // namespace records
