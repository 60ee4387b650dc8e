#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/Routine.h"

class Collider;
class KeyValueStore;
class Scene;
struct Services;

// Behaviour attached to a scene object. The scene calls the hooks:
// Awake at creation (or at the first activation of a hidden object),
// OnEnable at each activation, Start before the first Update once active,
// Update every frame while active, and the contact hooks from physics.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform; }
    Scene& scene() const { return owner_->scene(); }
    Services& services() const;
    // The device's stored settings.
    KeyValueStore& store() const;
    bool isActiveAndEnabled() const { return enabled && owner_->activeInHierarchy(); }

    bool enabled = true;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // Components without an Update of their own are called once and then left out.
    virtual void Update();
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnParticleCollision(GameObject&) {}
    // Engine hooks: a component that a system drives (animators, colliders,
    // renderers, ...) registers itself here and leaves on detach.
    virtual void OnAttached() {}
    virtual void OnDetached() {}

    // Runs the routine's first step now; nothing happens on a hidden object.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    // Calls the named message after `delay` seconds, hidden or not.
    void Invoke(const std::string& method, float delay);

    // Named messages: animation events and delayed calls find methods by name.
    void RegisterMessage(const std::string& name, std::function<void()> fn) { messages_[name] = std::move(fn); }
    bool HandleMessage(const std::string& name);

private:
    friend class GameObject;
    friend class Scene;
    static Routine DelayedCall(Component* self, std::string method, float delay);

    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledState_ = false;  // OnEnable delivered and not yet OnDisable
    bool updates_ = true;        // false once the empty Update above has run
    bool updating_ = false;      // in the scene's list of components to update
    bool doomed_ = false;        // its object is being destroyed
    std::uint64_t order_ = 0;    // scene order: the order components were added
    std::unordered_map<std::string, std::function<void()>> messages_;
};

template <typename T>
CompRef<T>::CompRef(T* c) : object_(c ? &c->gameObject() : nullptr), ptr_(c) {}
