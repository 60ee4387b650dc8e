#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/AnimatorController.h"
#include "platform/Component.h"

// Plays a shared controller on its object: advances the current state, fires
// its events as named messages on the object's components, follows the
// transitions, and exposes the pose of the moment.
class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller() const { return controller_; }
    // Swapping the controller starts it over at its entry state.
    void SetController(std::shared_ptr<const AnimatorController> c);

    float speed = 1;            // playback speed
    std::string avatar;         // skeleton mapping; cleared for archers
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;

    const std::string& CurrentStateName() const { return current_; }
    bool IsInState(const std::string& name) const { return current_ == name; }
    float StateTime() const { return stateTime_; }
    // A pose channel of the current state at this moment (0 when absent),
    // plus the channel's offset.
    float Pose(const std::string& channel) const;
    // The channel as the next Advance(dt) will leave it, the current state
    // going on (a transition that step is not foreseen): what a component
    // updated before the animation step needs to match the pose then drawn.
    float PoseAhead(const std::string& channel, float dt) const;
    // Moves a channel on top of whatever the states do with it, so that
    // another component can pose a part while any state plays.
    void SetPoseOffset(const std::string& channel, float v) { offsets_[channel] = v; }
    float PoseOffset(const std::string& channel) const;

    void Advance(float dt);
    void OnAttached() override;
    void OnDetached() override;
    void OnEnable() override;

private:
    void Enter(const std::string& state);
    // False when an event ended the pass (hid the object, restarted or swapped).
    bool FireEvents(const AnimatorController::State& s, float from, float to, bool includeFrom);
    bool TryTransition(const AnimatorController::State& s);

    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, float> offsets_;
    std::string current_;
    float stateTime_ = 0;
    bool freshState_ = true;
    unsigned entries_ = 0;  // counts Enter(): tells an event's restart apart
};
