#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "Eventually.h"
#include "SubmissionBatcher.h"

namespace {

using namespace std::chrono_literals;
using records::QueuedSubmission;
using records::RankOutcome;

// A writer that records every batch it was given, answers each entry, and
// can be held inside a batch until the test lets it go.
class RecordingWriter {
public:
    void Write(std::vector<QueuedSubmission>& batch) {
        std::unique_lock lock(mutex_);
        batches_.push_back({});
        for (auto& submission : batch) batches_.back().push_back(submission.name);
        ++inside_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_; });
        --inside_;
        lock.unlock();
        for (auto& submission : batch) {
            RankOutcome outcome;
            outcome.stored = true;
            submission.done(std::move(outcome));
        }
    }
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    bool WaitUntilInside(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return inside_ > 0; });
    }
    std::vector<std::vector<std::string>> Batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<std::string>> batches_;
    int inside_ = 0;
    bool held_ = false;
};

// Counts how often each submission was answered, and how.
class Answers {
public:
    records::RankCallback For(const std::string& name) {
        return [this, name](RankOutcome outcome) {
            std::lock_guard lock(mutex_);
            ++calls_[name];
            if (!outcome.stored) errors_[name] = outcome.error;
            answered_.notify_all();
        };
    }
    bool WaitFor(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, limit, [&] { return calls_.size() >= count; });
    }
    std::map<std::string, int> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::map<std::string, std::string> Errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }

private:
    std::mutex mutex_;
    std::condition_variable answered_;
    std::map<std::string, int> calls_;
    std::map<std::string, std::string> errors_;
};

QueuedSubmission Queued(const std::string& name, Answers& answers) {
    return QueuedSubmission{name, 1, 10, answers.For(name)};
}

// While the writer is busy with one batch, everything that arrives meanwhile
// goes into the next one, up to the batch limit, in arrival order.
TEST(SubmissionBatcher, WhatArrivesDuringABatchGoesTogetherInTheNext) {
    RecordingWriter writer;
    Answers answers;
    records::SubmissionBatcher batcher(1, 5, [&](auto& batch) { writer.Write(batch); });
    writer.Hold();
    batcher.Enqueue(Queued("first", answers));
    ASSERT_TRUE(writer.WaitUntilInside(5s));
    for (int i = 0; i < 7; ++i) batcher.Enqueue(Queued("n" + std::to_string(i), answers));
    writer.Release();
    ASSERT_TRUE(answers.WaitFor(8, 5s));
    batcher.Close();

    const std::vector<std::vector<std::string>> expected{
        {"first"}, {"n0", "n1", "n2", "n3", "n4"}, {"n5", "n6"}};
    EXPECT_EQ(writer.Batches(), expected);
}

// Several threads submitting at once through several writers: each
// submission is written exactly once and answered exactly once, no batch is
// over the limit, and each thread's submissions keep their order.
TEST(SubmissionBatcher, ConcurrentSubmissionsAreEachWrittenAndAnsweredOnce) {
    RecordingWriter writer;
    Answers answers;
    constexpr std::size_t kLimit = 16;
    records::SubmissionBatcher batcher(3, kLimit, [&](auto& batch) { writer.Write(batch); });
    constexpr int kThreads = 8;
    constexpr int kEach = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                batcher.Enqueue(Queued(std::to_string(t) + ":" + std::to_string(i), answers));
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(answers.WaitFor(kThreads * kEach, 10s));
    batcher.Close();

    std::map<std::string, int> written;
    std::size_t largest = 0;
    for (const auto& batch : writer.Batches()) {
        largest = std::max(largest, batch.size());
        for (const auto& name : batch) ++written[name];
    }
    EXPECT_LE(largest, kLimit);
    EXPECT_EQ(written.size(), std::size_t{kThreads * kEach});
    for (const auto& [name, times] : written) EXPECT_EQ(times, 1) << name;
    for (const auto& [name, times] : answers.Calls()) EXPECT_EQ(times, 1) << name;
    EXPECT_TRUE(answers.Errors().empty());
}

// Within one batch the entries of one thread are in the order it sent them.
TEST(SubmissionBatcher, OneSendersSubmissionsKeepTheirOrderInsideBatches) {
    RecordingWriter writer;
    Answers answers;
    records::SubmissionBatcher batcher(2, 64, [&](auto& batch) { writer.Write(batch); });
    for (int i = 0; i < 500; ++i) batcher.Enqueue(Queued(std::to_string(i), answers));
    ASSERT_TRUE(answers.WaitFor(500, 10s));
    batcher.Close();
    for (const auto& batch : writer.Batches()) {
        for (std::size_t i = 1; i < batch.size(); ++i)
            EXPECT_LT(std::stoi(batch[i - 1]), std::stoi(batch[i])) << "inside a batch of " << batch.size();
    }
}

// Close writes what is still queued before it returns; what comes after is
// refused at once, with a reason, rather than never answered.
TEST(SubmissionBatcher, CloseWritesWhatIsQueuedAndRefusesWhatComesAfter) {
    RecordingWriter writer;
    Answers answers;
    records::SubmissionBatcher batcher(1, 4, [&](auto& batch) { writer.Write(batch); });
    writer.Hold();
    batcher.Enqueue(Queued("busy", answers));
    ASSERT_TRUE(writer.WaitUntilInside(5s));
    for (int i = 0; i < 10; ++i) batcher.Enqueue(Queued("queued" + std::to_string(i), answers));
    std::thread closer([&] { batcher.Close(); });
    // Close has begun while the writer is still busy: what is queued must still be written.
    EXPECT_TRUE(Eventually([&] { return batcher.Closing(); }));
    writer.Release();
    closer.join();
    EXPECT_EQ(answers.Calls().size(), 11u);
    EXPECT_TRUE(answers.Errors().empty());

    batcher.Enqueue(Queued("late", answers));
    const auto calls = answers.Calls();
    ASSERT_EQ(calls.count("late"), 1u) << "a submission after Close was not answered before Enqueue returned";
    EXPECT_NE(answers.Errors()["late"].find("closed"), std::string::npos);
}

}  // namespace
