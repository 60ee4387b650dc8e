#pragma once
#include <functional>
#include <string>

class GameObject;
class Scene;

// A prefab: a named recipe that builds a fresh object tree with its
// components and values. Clone it with Scene::Instantiate.
class Template {
public:
    using Recipe = std::function<GameObject*(Scene&, GameObject* parent)>;
    Template(std::string name, Recipe recipe) : name_(std::move(name)), recipe_(std::move(recipe)) {}
    const std::string& name() const { return name_; }
    GameObject* Build(Scene& scene, GameObject* parent) const { return recipe_(scene, parent); }

private:
    std::string name_;
    Recipe recipe_;
};
