/*
 * Gives components delayed work and calls by name, both reached through the owning object and its
 * scene. Invoke starts a routine that waits and then goes through HandleMessage, so the name is
 * looked up when the delay ends, not when the call is made.
 */
#include "platform/Component.h"

#include "platform/Scene.h"

Services& Component::services() const { return owner_->scene().services; }

KeyValueStore& Component::store() const { return *owner_->scene().services.store; }

void Component::Update() { updates_ = false; }

void Component::StartRoutine(Routine routine) {
    // As on the device: a routine cannot start on a hidden object.
    if (!owner_ || owner_->destroyed() || !owner_->activeInHierarchy()) return;
    scene().routines.Start(this, std::move(routine));
}

void Component::StopAllRoutines() { scene().routines.CancelOwner(this, false); }

// The name is taken by value: the suspended routine outlives the string its caller passed.
Routine Component::DelayedCall(Component* self, std::string method, float delay) {
    co_await Wait(delay);
    self->HandleMessage(method);
}

void Component::Invoke(const std::string& method, float delay) {
    if (!owner_ || owner_->destroyed()) return;
    scene().routines.Start(this, DelayedCall(this, method, delay), true);
}

bool Component::HandleMessage(const std::string& name) {
    auto it = messages_.find(name);
    if (it == messages_.end()) return false;
    // Copy: the handler may register or replace messages.
    auto fn = it->second;
    fn();
    return true;
}
