#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Transform.h"

class Component;
class Scene;

// A node of the scene: name, tag, its own active flag, a transform and the
// components it owns. The scene owns every object.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag;
    Transform transform{*this};

    Scene& scene() const { return scene_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // The answers of the last few type queries are kept until a component is
    // added, so a lookup made every frame costs no type walk.
    template <typename T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Found& f : found_)
            if (f.type == type) return static_cast<T*>(f.component);
        T* answer = nullptr;
        for (auto& c : components_)
            if ((answer = dynamic_cast<T*>(c.get()))) break;
        found_[foundNext_] = {type, static_cast<void*>(answer)};
        foundNext_ = (foundNext_ + 1) % kFound;
        return answer;
    }
    // Depth first, this object included, hidden objects included.
    template <typename T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform.children()) child->gameObject().GetComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named message on every component of this object that has it.
    bool SendMessage(const std::string& method);

    GameObject* parent() const { return transform.parent() ? &transform.parent()->gameObject() : nullptr; }
    // The object named `name` among the descendants, depth first.
    GameObject* FindChild(const std::string& name) const;
    // Slash-separated names from this object down.
    std::string Path() const;

    const std::shared_ptr<GameObject*>& token() const { return token_; }

private:
    friend class Scene;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    void ParentChanged();
    void RefreshActive(bool fromParentActive);
    void MarkDestroyed();

    struct Found {
        const std::type_info* type = nullptr;
        void* component = nullptr;  // the T* of `type`, or none
    };
    static constexpr int kFound = 4;
    void ForgetFound() const;

    Scene& scene_;
    mutable Found found_[kFound];
    mutable int foundNext_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<GameObject*> token_;
};

// A reference to a scene object that reads as none once the object is destroyed.
class ObjRef {
public:
    ObjRef() = default;
    ObjRef(std::nullptr_t) {}
    ObjRef(GameObject* go) : token_(go ? go->token() : nullptr) {}
    ObjRef(GameObject& go) : token_(go.token()) {}
    GameObject* get() const { return token_ ? *token_ : nullptr; }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjRef& o) const { return get() == o.get(); }
    bool operator==(const GameObject* o) const { return get() == o; }

private:
    std::shared_ptr<GameObject*> token_;
};

// A reference to a component that reads as none once its object is destroyed.
template <typename T>
class CompRef {
public:
    CompRef() = default;
    CompRef(std::nullptr_t) {}
    CompRef(T* c);
    T* get() const { return object_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    ObjRef object_;
    T* ptr_ = nullptr;
};
