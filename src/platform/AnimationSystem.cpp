/*
 * Advances registered animators in the order they were added. The list may change during the walk:
 * Remove only blanks an entry, and Step sweeps the blanks out once its loop is done.
 */
#include "platform/AnimationSystem.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Scene.h"
#include "platform/Time.h"

void AnimationSystem::Remove(Animator* a) {
    // Erasing here would shift entries under Step's index and leave its fixed count too high.
    std::replace(animators_.begin(), animators_.end(), a, static_cast<Animator*>(nullptr));
}

void AnimationSystem::Step() {
    (void)scene_;
    // Events may add animators (clones); those start with the next frame.
    std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (a && a->isActiveAndEnabled()) a->Advance(Time::deltaTime);
    }
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}
