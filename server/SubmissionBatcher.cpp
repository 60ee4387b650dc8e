/*
 * Callers append to one queue under mutex_, and each writer thread repeats the same round: sleep
 * until there is work, perhaps linger for more, move a batch out, then call write_ with the mutex
 * released. The size and duration of the latest write are shared by the writers and decide how
 * long the next one lingers. Closing only sets a flag: writers leave once the queue is empty, so
 * what was accepted earlier is still written.
 */
#include "SubmissionBatcher.h"

#include <algorithm>

namespace records {

SubmissionBatcher::SubmissionBatcher(unsigned writers, std::size_t maxBatch, Writer write)
    : maxBatch_(std::max<std::size_t>(1, maxBatch)), write_(std::move(write)) {
    // Started in the body, when the other members are already initialised, because Loop uses them
    // at once. Zero writers still gives one thread.
    for (unsigned i = 0; i < std::max(1u, writers); ++i) writers_.emplace_back(&SubmissionBatcher::Loop, this);
}

SubmissionBatcher::~SubmissionBatcher() { Close(); }

void SubmissionBatcher::Enqueue(QueuedSubmission submission) {
    {
        std::lock_guard lock(mutex_);
        if (!closing_) {
            queue_.push_back(std::move(submission));
            wake_.notify_one();
            return;
        }
    }
    // Reached with the mutex released, so a done that calls back into the batcher cannot deadlock.
    RankOutcome refused;
    refused.error = "the records store is closed";
    submission.done(std::move(refused));
}

void SubmissionBatcher::Close() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (auto& writer : writers_)
        if (writer.joinable()) writer.join();
    // A second Close(), such as the destructor's after an explicit one, finds nothing to join.
    writers_.clear();
}

bool SubmissionBatcher::Closing() {
    std::lock_guard lock(mutex_);
    return closing_;
}

void SubmissionBatcher::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;  // closing, nothing left
        Gather(lock);
        std::vector<QueuedSubmission> batch = TakeBatch();
        lock.unlock();
        const auto started = std::chrono::steady_clock::now();
        write_(batch);
        const auto took = std::chrono::steady_clock::now() - started;
        lock.lock();
        lastSize_ = batch.size();
        lastTook_ = std::chrono::duration_cast<std::chrono::microseconds>(took);
    }
}

void SubmissionBatcher::Gather(std::unique_lock<std::mutex>& lock) {
    // With a last batch of 40 that took 8 ms and 12 now waiting, the limit is 8000 / 8 = 1000
    // microseconds; a 30 ms batch would give 3750, cut to 2000. lastSize_ starts at 0, so the
    // first round does not wait.
    if (queue_.size() >= lastSize_) return;
    const auto limit = std::min(lastTook_ / kGatherShare, kGatherLimit);
    wake_.wait_for(lock, limit, [&] { return closing_ || queue_.size() >= lastSize_; });
}

std::vector<QueuedSubmission> SubmissionBatcher::TakeBatch() {
    const std::size_t count = std::min(maxBatch_, queue_.size());
    std::vector<QueuedSubmission> batch;
    batch.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    // More left: another writer may start on them while this batch commits.
    if (!queue_.empty()) wake_.notify_one();
    return batch;
}

}  // namespace records
