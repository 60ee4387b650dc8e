#pragma once
#include <typeindex>
#include <unordered_map>

#include "platform/sdl/DrawList.h"

class Animator;
class Component;
class Scene;
class Transform;

// Walks the active part of the scene once per frame and lists what the
// world pass draws, with world matrices built top-down (each transform once).
// Canvases are left to the UI pass.
class SceneGatherer {
public:
    void Gather(const Scene& scene, DrawList& out);

private:
    enum class Kind { Other, MeshRenderer, ParticleSystem, TextMesh, Camera, Animator, Canvas };
    struct Frame {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::One();
    };
    Kind Classify(const Component& c);
    void Visit(const Transform& t, const Frame& parent, Animator* animator, DrawList& out);
    std::unordered_map<std::type_index, Kind> kinds_;
};
