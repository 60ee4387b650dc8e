/*
 * Keeps an object's effective active state in step with its own flag and its ancestors, and tells
 * the scene when that state flips. SetActive and ParentChanged both feed RefreshActive, which
 * updates this object, delivers its hooks and then walks down the children. Destruction marks the
 * whole subtree first, and from then on activation changes are ignored.
 */
#include "platform/GameObject.h"

#include "platform/Component.h"
#include "platform/Scene.h"

GameObject::GameObject(Scene& scene, std::string n)
    : name(std::move(n)), scene_(scene), token_(std::make_shared<GameObject*>(this)) {}

// Every ObjRef to this object shares the token, so clearing its content makes them all read as
// none.
GameObject::~GameObject() { *token_ = nullptr; }

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    // A kept answer may be "none" for a type the new component now satisfies.
    ForgetFound();
    scene_.ComponentAttached(raw);
}

void GameObject::ForgetFound() const {
    for (Found& f : found_) f = Found{};
    foundNext_ = 0;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    GameObject* p = parent();
    RefreshActive(p ? p->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    // A tree being destroyed is cut from its parent last; that must not wake it.
    if (destroyed_) return;
    bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Update lists are settled for all components before the first hook runs.
        for (auto& c : components_) {
            if (now)
                scene_.StartUpdating(c.get());
            else
                scene_.StopUpdating(c.get());
        }
        // Hooks may add components; index rather than iterate.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (scene_.constructing())
                scene_.DeferHooks(c);
            else if (now)
                scene_.Activate(c);
            else
                scene_.Deactivate(c);
        }
    }
    // Hooks may re-parent: the children are walked as they were, from a list
    // the scene keeps as a stack for every level of this walk.
    std::vector<Transform*>& kids = scene_.refreshChildren_;
    const std::size_t from = kids.size();
    kids.insert(kids.end(), transform.children().begin(), transform.children().end());
    const std::size_t to = kids.size();
    // Each nested call appends beyond `to` and trims back before returning. With from 3 and two
    // children, to is 5 and a child works from 5 up. Indexing survives a reallocation by those
    // calls.
    for (std::size_t i = from; i < to; ++i) kids[i]->gameObject().RefreshActive(activeInHierarchy_);
    kids.resize(from);
}

void GameObject::ParentChanged() {
    GameObject* p = parent();
    scene_.RootChanged(&transform, p == nullptr);
    RefreshActive(p ? p->activeInHierarchy_ : true);
}

bool GameObject::SendMessage(const std::string& method) {
    bool handled = false;
    // `|=` does not short-circuit, so later components still get the message after one has handled
    // it.
    for (std::size_t i = 0; i < components_.size(); ++i) handled |= components_[i]->HandleMessage(method);
    return handled;
}

GameObject* GameObject::FindChild(const std::string& n) const {
    for (Transform* child : transform.children()) {
        if (child->gameObject().name == n) return &child->gameObject();
        if (GameObject* g = child->gameObject().FindChild(n)) return g;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    GameObject* p = parent();
    return p ? p->Path() + "/" + name : name;
}

void GameObject::MarkDestroyed() {
    destroyed_ = true;
    for (Transform* child : transform.children()) child->gameObject().MarkDestroyed();
}
