#pragma once
#include <memory>
#include <vector>

#include "platform/Routine.h"

class Component;

// Keeps the running routines in the order they were started and resumes the
// due ones once per frame. A routine belongs to a component; cancelling the
// owner's routines is safe also from inside one of them.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the first step at once. `keepWhenInactive` routines (delayed calls)
    // survive the owner's deactivation and end only with its destruction.
    void Start(Component* owner, Routine routine, bool keepWhenInactive = false);
    // Resumes every due routine, in start order.
    void Tick();
    void CancelOwner(Component* owner, bool includeKeepers);
    std::size_t Count() const;
    // Drops every routine without resuming it (the scene is going away).
    void Clear();

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        bool keepWhenInactive = false;
        bool running = false;
        bool cancelled = false;
        bool dead = false;
    };
    void Resume(Entry& e);
    void Finish(Entry& e);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> spare_;  // ended entries, for the next routines
    int tickDepth_ = 0;
};
