/*
 * Owns coroutine handles from Start until they end, are cancelled or are cleared. Start runs a
 * routine's first step through Resume, and Tick resumes the later ones once their wait is over.
 * Resume and CancelOwner both end routines through Finish, which frees the coroutine and marks the
 * entry dead. Compact later moves dead entries to spare_ for Start to reuse; it is held back
 * during a Tick, which walks entries_ by index.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>

#include "platform/Time.h"

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
    entries_.clear();
}

void RoutineScheduler::Start(Component* owner, Routine routine, bool keepWhenInactive) {
    if (!routine) return;
    std::unique_ptr<Entry> entry;
    if (spare_.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(spare_.back());
        spare_.pop_back();
        *entry = Entry{};
    }
    entry->handle = routine.Release();
    entry->owner = owner;
    entry->keepWhenInactive = keepWhenInactive;
    Entry& e = *entry;
    // The reference stays valid because entries are held by pointer: the first step may itself
    // call Start and make entries_ reallocate.
    entries_.push_back(std::move(entry));
    Resume(e);
}

void RoutineScheduler::Resume(Entry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    // Copied out first, since Finish destroys the promise that holds it; the entry is settled
    // before the exception leaves.
    std::exception_ptr error = e.handle.promise().error;
    if (e.handle.done() || e.cancelled) Finish(e);
    if (error) std::rethrow_exception(error);
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.dead = true;
}

void RoutineScheduler::Tick() {
    ++tickDepth_;
    // Routines started during this pass are appended; they are not due until the next frame.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.dead || e.cancelled || e.running) continue;
        auto& p = e.handle.promise();
        // With suspendedFrame at 7, the routine is passed over in frame 7 and can run from frame
        // 8.
        if (Time::frameCount <= p.suspendedFrame) continue;
        bool due = p.wait == Routine::promise_type::WaitKind::NextFrame ||
                   (p.wait == Routine::promise_type::WaitKind::Seconds && Time::Reached(p.resumeAt));
        if (due) Resume(e);
    }
    --tickDepth_;
    if (tickDepth_ == 0) Compact();
}

void RoutineScheduler::CancelOwner(Component* owner, bool includeKeepers) {
    for (auto& ep : entries_) {
        Entry& e = *ep;
        if (e.dead || e.owner != owner) continue;
        if (e.keepWhenInactive && !includeKeepers) continue;
        if (e.running) {
            // Destroyed when it next suspends, back in Resume.
            e.cancelled = true;
        } else {
            Finish(e);
        }
    }
    if (tickDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    // A routine still running (further up this call stack) keeps its entry;
    // the ended ones wait for the next routines, in their order.
    std::size_t kept = 0;
    // With A, ended B and C, B goes to spare_ and C moves from slot 2 to slot 1.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->dead && !entries_[i]->running)
            spare_.push_back(std::move(entries_[i]));
        else if (kept++ != i)
            entries_[kept - 1] = std::move(entries_[i]);
    }
    entries_.resize(kept);
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}
