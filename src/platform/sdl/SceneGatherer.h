#pragma once
#include <cstdint>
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
    // How far between the last two steps to draw, 0…1 (1: the last step as
    // it is). A transform that moved further in one step than kJump leapt
    // (a tile moved ahead) and is drawn where it landed.
    void SetBlend(float blend) { blend_ = blend; }
    static constexpr float kJump = 25;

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
    float blend_ = 1;
    std::uint64_t step_ = 0;
};
