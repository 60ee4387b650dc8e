#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace records {

// One thread that runs the jobs handed to it, in the order they came. The
// caller waits for its own job. SQLite takes one writer at a time anyway;
// queueing to a single thread keeps the HTTP workers from fighting over a
// lock, where the one that just released it tends to win again and the
// requests behind the others wait.
class SerialExecutor {
public:
    SerialExecutor();
    ~SerialExecutor();  // finishes queued jobs first
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    // Runs job on the executor's thread and returns once it has finished.
    void Run(const std::function<void()>& job);

private:
    struct Pending {
        const std::function<void()>* job = nullptr;
        bool done = false;
        std::condition_variable finished;
    };

    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending*> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace records
