/*
 * Plays the states of an AnimatorController: Advance moves the clock of the current state, fires
 * the events it passes and then tries the transitions. States are entered through Enter, whose
 * counter lets FireEvents notice that an event handler has restarted or changed the state. The
 * Pose methods read curves at a given time and add the channel's offset, without moving the clock.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Scene.h"

void Animator::OnAttached() { scene().animation.Add(this); }
// The animation system keeps plain pointers, so one left in its list would dangle.
void Animator::OnDetached() { scene().animation.Remove(this); }

void Animator::OnEnable() {
    // Shown again, the object starts its controller over, as a device does.
    if (controller_) Enter(controller_->entry);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller_ = std::move(c);
    current_.clear();
    if (controller_) Enter(controller_->entry);
}

// A parameter never set reads as false, so a transition that asks for false passes without anyone
// setting it.
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

float Animator::PoseOffset(const std::string& channel) const {
    auto it = offsets_.find(channel);
    return it == offsets_.end() ? 0.0f : it->second;
}

float Animator::Pose(const std::string& channel) const {
    const float offset = PoseOffset(channel);
    const auto* s = controller_ ? controller_->Find(current_) : nullptr;
    if (!s) return offset;
    for (auto& c : s->curves)
        if (c.channel == channel) return c.Evaluate(stateTime_) + offset;
    return offset;
}

// Predicts the current state alone, with no events or transitions. At 1.8 s of a 2 s state, 0.5 s
// ahead at pace 1 reads 0.3 if it loops and holds at 2 if not. A speed parameter never set reads
// as 0 and freezes the pose.
float Animator::PoseAhead(const std::string& channel, float dt) const {
    const float offset = PoseOffset(channel);
    const auto* s = controller_ ? controller_->Find(current_) : nullptr;
    if (!s) return offset;
    float pace = speed * (s->speedParameter.empty() ? 1.0f : GetFloat(s->speedParameter));
    float t = stateTime_ + dt * pace;
    if (s->loop && s->length > 0 && t >= s->length) t = std::fmod(t, s->length);
    if (!s->loop) t = std::min(t, s->length);
    for (auto& c : s->curves)
        if (c.channel == channel) return c.Evaluate(t) + offset;
    return offset;
}

void Animator::Enter(const std::string& state) {
    current_ = state;
    stateTime_ = 0;
    // Lets the next Advance fire events placed exactly at time 0, which its normal range would
    // leave out.
    freshState_ = true;
    ++entries_;
}

bool Animator::FireEvents(const AnimatorController::State& s, float from, float to, bool includeFrom) {
    ObjRef self(gameObject());
    unsigned pass = entries_;
    for (auto& e : s.events) {
        // The start is normally excluded and the end included, so an event at 0.5 fires in the
        // step from 0.4 to 0.5 and not again from 0.5 to 0.6.
        bool after = includeFrom ? e.time >= from : e.time > from;
        if (after && e.time <= to) {
            gameObject().SendMessage(e.method);
            // An event may hide or destroy the object, or start a state over
            // (also the same one, or another controller's state of that name).
            if (!self || !gameObject().activeInHierarchy() || entries_ != pass) return false;
        }
    }
    return true;
}

// The first match in list order wins. An empty from means any state, but such a transition cannot
// re-enter the current one; a transition that names its from state can.
bool Animator::TryTransition(const AnimatorController::State& s) {
    for (auto& t : controller_->transitions) {
        if (!t.from.empty() && t.from != current_) continue;
        if (t.to == current_ && t.from.empty()) continue;
        if (t.atEnd && stateTime_ < s.length) continue;
        bool ok = true;
        for (auto& [param, value] : t.conditions)
            if (GetBool(param) != value) ok = false;
        if (!ok) continue;
        Enter(t.to);
        return true;
    }
    return false;
}

void Animator::Advance(float dt) {
    if (!controller_) return;
    // An event may swap the controller; this one must outlive the pass.
    std::shared_ptr<const AnimatorController> playing = controller_;
    const auto* s = playing->Find(current_);
    if (!s) return;
    float pace = speed * (s->speedParameter.empty() ? 1.0f : GetFloat(s->speedParameter));
    float before = stateTime_;
    float after = before + dt * pace;
    // Read and cleared before events fire, because a handler that enters a state sets the flag
    // again for the next step.
    bool includeFrom = freshState_;
    freshState_ = false;
    if (s->loop && s->length > 0 && after >= s->length) {
        // The clock stops exactly at the end so that atEnd transitions can pass. With length 2, a
        // step from 1.9 to 2.3 fires events after 1.9 up to 2, tries the transitions, then fires
        // those from 0 to 0.3.
        stateTime_ = s->length;
        if (!FireEvents(*s, before, s->length, includeFrom)) return;
        // A looping state has reached its end once; a transition leaves here,
        // before the next loop (and its events) begins.
        if (TryTransition(*s)) return;
        stateTime_ = std::fmod(after, s->length);
        FireEvents(*s, 0, stateTime_, true);
        return;
    }
    stateTime_ = s->loop ? after : std::min(after, s->length);
    // If a handler changed the state or hid the object, s no longer describes what is playing, so
    // no transition is tried from it.
    if (FireEvents(*s, before, stateTime_, includeFrom)) TryTransition(*s);
}
