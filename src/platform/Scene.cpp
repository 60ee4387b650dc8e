#include "platform/Scene.h"

#include <algorithm>
#include <sstream>

#include "platform/Component.h"
#include "platform/Template.h"
#include "platform/Time.h"

Scene::Scene(Services s) : services(s), physics(*this), animation(*this), ui(*this) { Time::Reset(); }

Scene::~Scene() {
    routines.Clear();
    // Components may reach other objects from OnDestroy; the scene is going
    // away as a whole, so drop everything without hooks.
    for (auto& [ptr, obj] : objects_) ptr->destroyed_ = true;
    for (auto& [ptr, obj] : objects_)
        for (auto& c : obj->components_) c->OnDetached();
    roots_.clear();
    objects_.clear();
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject* raw = obj.get();
    objects_.emplace(raw, std::move(obj));
    roots_.push_back(&raw->transform);
    if (parent) raw->transform.SetParent(&parent->transform, false);
    return raw;
}

GameObject* Scene::Instantiate(const Template& prefab, GameObject* parent) {
    BeginConstruction();
    GameObject* root = nullptr;
    try {
        root = prefab.Build(*this, parent);
    } catch (...) {
        // A failing recipe must not leave the scene constructing for good;
        // what it built so far wakes as usual.
        EndConstruction();
        throw;
    }
    EndConstruction();
    return root;
}

void Scene::EndConstruction() {
    if (constructing_ == 0) return;  // unbalanced: nothing is being built
    if (--constructing_ > 0) return;
    std::vector<Component*> pending;
    pending.swap(pendingAwake_);
    for (Component* c : pending) {
        if (c->gameObject().destroyed()) continue;
        if (c->gameObject().activeInHierarchy())
            Activate(c);
        else
            Deactivate(c);
    }
}

void Scene::DeferHooks(Component* c) {
    if (std::find(pendingAwake_.begin(), pendingAwake_.end(), c) == pendingAwake_.end()) pendingAwake_.push_back(c);
}

void Scene::ComponentAttached(Component* c) {
    c->order_ = nextOrder_++;
    c->OnAttached();
    if (constructing())
        DeferHooks(c);
    else if (c->gameObject().activeInHierarchy())
        Activate(c);
}

void Scene::Activate(Component* c) {
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    if (!c->gameObject().activeInHierarchy()) return;  // Awake may hide its own object
    if (c->enabled && !c->enabledState_) {
        c->enabledState_ = true;
        c->OnEnable();
    }
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c);
    }
}

void Scene::StartUpdating(Component* c) {
    if (c->updating_ || !c->started_ || !c->updates_ || !c->gameObject().activeInHierarchy()) return;
    c->updating_ = true;
    updating_.insert(UpdatingAt(c->order_), c);
    ++updatingEdits_;
}

void Scene::StopUpdating(Component* c) {
    if (!c->updating_) return;
    c->updating_ = false;
    auto it = UpdatingAt(c->order_);
    if (it != updating_.end() && *it == c) updating_.erase(it);
    ++updatingEdits_;
}

std::vector<Component*>::iterator Scene::UpdatingAt(std::uint64_t order) {
    return std::lower_bound(updating_.begin(), updating_.end(), order,
                            [](const Component* x, std::uint64_t o) { return x->order_ < o; });
}

void Scene::Deactivate(Component* c) {
    if (c->enabledState_) {
        c->enabledState_ = false;
        c->OnDisable();
    }
    routines.CancelOwner(c, false);
}

void Scene::RootChanged(Transform* t, bool isRoot) {
    auto it = std::find(roots_.begin(), roots_.end(), t);
    if (isRoot && it == roots_.end()) roots_.push_back(t);
    if (!isRoot && it != roots_.end()) roots_.erase(it);
}

void Scene::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyed()) return;
    pendingDestroy_.push_back({ObjRef(object), Time::time + delay});
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    // Hierarchy order keeps the answer stable from run to run. The walk's
    // list is kept for its capacity: a Start that looks for its target by
    // tag allocates nothing.
    static thread_local std::vector<const Transform*> stack;
    stack.assign(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        GameObject& g = t->gameObject();
        if (!g.destroyed() && g.activeInHierarchy() && g.tag == tag) return &g;
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

void Scene::CollectByName(Transform* t, std::string_view name, std::vector<GameObject*>& out) const {
    if (!t->gameObject().destroyed() && t->gameObject().name == name) out.push_back(&t->gameObject());
    for (Transform* c : t->children()) CollectByName(c, name, out);
}

std::vector<GameObject*> Scene::FindAll(const std::string& name) const {
    std::vector<GameObject*> out;
    FindAll(name, out);
    return out;
}

void Scene::FindAll(std::string_view name, std::vector<GameObject*>& out) const {
    for (Transform* r : roots_) CollectByName(r, name, out);
}

std::vector<GameObject*> Scene::FindPath(const std::string& path) const {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string part; std::getline(ss, part, '/');)
        if (!part.empty()) parts.push_back(part);
    if (parts.empty()) return {};
    std::vector<GameObject*> current = FindAll(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::vector<GameObject*> next;
        for (GameObject* g : current)
            for (Transform* c : g->transform.children()) CollectByName(c, parts[i], next);
        // An object reached along two routes counts once.
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        current = std::move(next);
    }
    return current;
}

void Scene::Step(float deltaTime) {
    AdvanceTime(deltaTime);
    RunFrameAfterInput();
}

void Scene::AdvanceTime(float deltaTime) {
    // Where everything stood at the end of the last step, so that a window
    // drawing between two steps can place it in between.
    if (keepPoses_)
        for (auto& [object, owned] : objects_) object->transform.KeepPreviousPose(Time::frameCount);
    Time::deltaTime = deltaTime;
    Time::time += deltaTime;
    ++Time::frameCount;
}

void Scene::RunFrameAfterInput() {
    physics.Step();
    RunStarts();
    RunUpdates();
    routines.Tick();
    animation.Step();
    RunDestruction();
}

void Scene::RunStarts() {
    // Shown but switched off (enabled == false): it waits in the queue and
    // starts at the first frame it is on.
    startWaiting_.clear();
    // Objects made by a Start get their own Start in the same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        if (c->started_ || c->gameObject().destroyed() || !c->gameObject().activeInHierarchy()) {
            c->startQueued_ = false;
            continue;
        }
        if (!c->enabled) {
            startWaiting_.push_back(c);
            continue;
        }
        c->startQueued_ = false;
        c->started_ = true;
        StartUpdating(c);
        c->Start();
    }
    startQueue_.swap(startWaiting_);
}

void Scene::RunUpdates() {
    // Every component in the list is started and shown; an Update that shows
    // or hides objects changes the list, and the walk goes on after the
    // component it called, in scene order, as over a list of all of them.
    std::size_t i = 0;
    while (i < updating_.size()) {
        Component* c = updating_[i];
        const std::uint64_t order = c->order_;
        const std::uint64_t edits = updatingEdits_;
        if (c->enabled) {
            c->Update();
            // Nothing to call again.
            if (!c->updates_) StopUpdating(c);
        }
        if (edits == updatingEdits_) {
            ++i;
            continue;
        }
        i = static_cast<std::size_t>(std::upper_bound(updating_.begin(), updating_.end(), order,
                                                      [](std::uint64_t o, const Component* x) { return o < x->order_; }) -
                                     updating_.begin());
    }
}

void Scene::RunDestruction() {
    // The due ones leave the list in their order; the rest stay in theirs.
    destroyDue_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        if (Time::Reached(pendingDestroy_[i].at))
            destroyDue_.push_back(std::move(pendingDestroy_[i]));
        else if (kept++ != i)
            pendingDestroy_[kept - 1] = std::move(pendingDestroy_[i]);
    }
    pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(kept), pendingDestroy_.end());
    for (auto& p : destroyDue_)
        if (GameObject* g = p.object.get()) DestroyNow(g);
    destroyDue_.clear();
    if (startQueueDirty_) {
        startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), nullptr), startQueue_.end());
        startQueueDirty_ = false;
    }
}

void Scene::DestroyNow(GameObject* object) {
    if (object->activeInHierarchy()) {
        object->SetActive(false);  // OnDisable and routine cancellation for the whole tree
    }
    std::vector<GameObject*>& tree = destroyTree_;
    std::vector<GameObject*>& stack = destroyStack_;
    tree.clear();
    stack.assign(1, object);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        for (Transform* c : g->transform.children()) stack.push_back(&c->gameObject());
    }
    object->MarkDestroyed();
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            c->OnDestroy();
            routines.CancelOwner(c.get(), true);
            c->OnDetached();
            StopUpdating(c.get());
            c->doomed_ = true;
        }
    }
    // One pass over the scene's lists, however many components go.
    auto gone = [](Component*& c) {
        if (c && c->doomed_) c = nullptr;
    };
    std::for_each(startQueue_.begin(), startQueue_.end(), gone);
    std::for_each(pendingAwake_.begin(), pendingAwake_.end(), gone);
    startQueueDirty_ = true;
    pendingAwake_.erase(std::remove(pendingAwake_.begin(), pendingAwake_.end(), nullptr), pendingAwake_.end());
    object->transform.SetParent(nullptr, false);
    RootChanged(&object->transform, false);
    // Children first, so no parent is freed while a child still points at it.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        *g->token_ = nullptr;
        objects_.erase(g);
    }
}
