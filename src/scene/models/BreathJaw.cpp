/*
 * Each frame eases an opening value towards its goal and passes it to the nearest Animator above,
 * after checking that both emitter and animator exist.
 */
#include "scene/models/BreathJaw.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Time.h"
#include "scene/models/DragonModel.h"

void BreathJaw::Update() {
    auto* breath = gameObject().GetComponent<ParticleSystem>();
    // The animated dragon is the nearest animated object above the breath.
    Animator* animator = nullptr;
    for (GameObject* up = gameObject().parent(); up && !animator; up = up->parent()) animator = up->GetComponent<Animator>();
    if (!breath || !animator) return;
    const float goal = breath->isEmitting() ? open : 0.0f;
    const float step = openPerSecond * Time::deltaTime;
    // The min and max stop the step at the goal, so it can't overshoot; at the defaults a full
    // opening takes 0.8 / 6, about 0.13 seconds.
    now_ = goal > now_ ? std::min(goal, now_ + step) : std::max(goal, now_ - step);
    animator->SetPoseOffset(DragonModel::kJaw, now_);
}
