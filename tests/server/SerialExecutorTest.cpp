/*
 * Checks that jobs given to one executor from several threads run one after another, that Run()
 * returns only once its job has finished, and that a job may call Run() on the same executor.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SerialExecutor.h"

namespace {

TEST(SerialExecutor, RunsJobsFromManyThreadsOneAtATimeAndWaitsForEach) {
    records::SerialExecutor executor;
    long counter = 0;  // deliberately not atomic: jobs must never overlap
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 8; ++t) {
        callers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                long seen = -1;
                executor.Run([&] {
                    // fetch_add returns the count from before this job entered, so anything but 0
                    // means another job was still inside.
                    if (inside.fetch_add(1) != 0) ++overlaps;
                    seen = ++counter;
                    inside.fetch_sub(1);
                });
                // Run() returned, so the job has finished and its result is visible.
                ASSERT_GT(seen, 0);
            }
        });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(counter, 8 * 2000);
}

TEST(SerialExecutor, AJobMayRunAnotherWithoutDeadlock) {
    records::SerialExecutor executor;
    int depth = 0;
    executor.Run([&] { executor.Run([&] { depth = 2; }); });
    EXPECT_EQ(depth, 2);
}

}  // namespace
