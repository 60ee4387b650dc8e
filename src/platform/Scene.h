#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/AnimationSystem.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/RoutineScheduler.h"
#include "platform/Services.h"
#include "platform/UiSystem.h"

class Component;
class Template;

// Owns every scene object and runs the frame. One frame, in this order:
//  1. advance time;
//  2. input (the back end and scripts act before calling Step; see BeforeInput);
//  3. physics contacts: particles move, trigger enters and particle hits;
//  4. Start of components that became active since the last frame;
//  5. Update of every active component, in scene order;
//  6. routines and delayed calls that are due, in start order;
//  7. animation: controllers advance and fire their events;
//  8. deferred destruction.
class Scene {
public:
    explicit Scene(Services services = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Services services;
    Input input;
    Physics physics;
    AnimationSystem animation;
    UiSystem ui;
    RoutineScheduler routines;

    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Builds a fresh tree from the template under `parent`.
    GameObject* Instantiate(const Template& prefab, GameObject* parent = nullptr);
    // Takes effect at the end of the frame whose time has reached now + delay.
    void Destroy(GameObject* object, float delay = 0);

    GameObject* FindWithTag(const std::string& tag) const;
    // Every live object with this name, in hierarchy order.
    std::vector<GameObject*> FindAll(const std::string& name) const;
    // The same, added to `out`: a caller that keeps its list allocates nothing.
    void FindAll(std::string_view name, std::vector<GameObject*>& out) const;
    // "A/B/C": an object named C under B under A (A anywhere in the tree).
    std::vector<GameObject*> FindPath(const std::string& path) const;
    const std::vector<Transform*>& roots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size(); }

    // While constructing, components are attached without hooks; EndConstruction
    // then wakes them (Awake, OnEnable) in the order they were added.
    void BeginConstruction() { ++constructing_; }
    void EndConstruction();
    bool constructing() const { return constructing_ > 0; }

    // Keep each transform's pose of the previous step (a window that draws
    // between steps asks for it; headless runs need none).
    void KeepPoses(bool on) { keepPoses_ = on; }

    // Runs one frame with the given frame time. `beforeInput` runs at step 2.
    void Step(float deltaTime);
    template <typename F>
    void Step(float deltaTime, F&& beforeInput) {
        AdvanceTime(deltaTime);
        beforeInput();
        RunFrameAfterInput();
    }

private:
    friend class GameObject;
    friend class Component;
    void AdvanceTime(float deltaTime);
    void RunFrameAfterInput();
    void RunStarts();
    void RunUpdates();
    void RunDestruction();
    void DestroyNow(GameObject* object);

    void ComponentAttached(Component* c);
    // Keeps `updating_` to the components that are started, shown and have an
    // Update of their own; called whenever one of those changes.
    void StartUpdating(Component* c);
    void StopUpdating(Component* c);
    // Where a component of scene order `order` stands, or would stand, in `updating_`.
    std::vector<Component*>::iterator UpdatingAt(std::uint64_t order);
    void Activate(Component* c);
    void Deactivate(Component* c);
    // During construction: the component's activation hooks wait for EndConstruction.
    void DeferHooks(Component* c);
    void RootChanged(Transform* t, bool isRoot);
    void CollectByName(Transform* t, std::string_view name, std::vector<GameObject*>& out) const;

    struct PendingDestroy {
        ObjRef object;
        double at;
    };
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    // The components Update is called on, in scene order (the order they were
    // added); `updatingEdits_` counts the changes, so the walk over it knows
    // when an Update changed it.
    std::vector<Component*> updating_;
    std::uint64_t updatingEdits_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<Component*> pendingAwake_;
    std::vector<PendingDestroy> pendingDestroy_;
    // Scratch lists of the frame, kept for their capacity.
    std::vector<Component*> startWaiting_;
    std::vector<PendingDestroy> destroyDue_;
    std::vector<Transform*> refreshChildren_;  // GameObject::RefreshActive's walk
    std::vector<GameObject*> destroyTree_, destroyStack_;  // DestroyNow's walk
    int constructing_ = 0;
    bool startQueueDirty_ = false;
    bool keepPoses_ = false;
};
