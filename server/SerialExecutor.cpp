/*
 * Callers put a pointer to a stack-held Pending on a mutex-guarded queue and sleep until the
 * single thread has run its job. The lock is dropped while a job runs, so others can queue
 * meanwhile.
 */
#include "SerialExecutor.h"

namespace records {

SerialExecutor::SerialExecutor() : thread_(&SerialExecutor::Loop, this) {}

SerialExecutor::~SerialExecutor() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SerialExecutor::Run(const std::function<void()>& job) {
    // A job that calls Run again would otherwise wait for the very thread it occupies.
    if (std::this_thread::get_id() == thread_.get_id()) {
        job();
        return;
    }
    Pending pending;
    pending.job = &job;
    std::unique_lock lock(mutex_);
    queue_.push_back(&pending);
    wake_.notify_one();
    pending.finished.wait(lock, [&] { return pending.done; });
}

void SerialExecutor::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        Pending* pending = queue_.front();
        queue_.pop_front();
        lock.unlock();
        (*pending->job)();
        lock.lock();
        pending->done = true;
        // Notified under the lock: the caller cannot wake and destroy its Pending before this call
        // is over.
        pending->finished.notify_one();
    }
}

}  // namespace records
