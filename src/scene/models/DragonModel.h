#pragma once
#include <memory>

#include "platform/Math.h"

class GameObject;
class Scene;
struct Material;
struct Mesh;

// The player's dragon in low poly: body with legs and a ridge of spikes,
// neck, head with horns and eyes, a jaw, two wings and a tail. It stands on
// the ground at y = 0 of the object it is built under and looks along +z.
// Every part wears one skin material whose body picture (see DragonAtlas)
// colours scales, belly, membranes, horns and eyes.
class DragonModel {
public:
    struct Parts {
        GameObject* body = nullptr;  // "Cuerpo": the first renderer of the tree, holds the legs
        GameObject* neck = nullptr;  // "Cuello", under the body
        GameObject* head = nullptr;  // "Cabeza", under the neck
        GameObject* jaw = nullptr;   // "Mandibula", under the head
        GameObject* wingLeft = nullptr, *wingRight = nullptr;  // "AlaIzquierda", "AlaDerecha"
        GameObject* tail = nullptr;  // "Cola"
    };

    // Adds the parts under `root`, the body first so that it is the first
    // renderer under `root` (a hit's blink swaps that one). Adds nothing else:
    // no collider, no emitter, no animator.
    static Parts Build(Scene& scene, GameObject& root, const std::shared_ptr<Material>& skin);

    // Pose channels of the parts and what a positive value does. Each part
    // turns about its own pivot: the shoulders, the base of the neck, the
    // back of the skull, the jaw's hinge and the root of the tail.
    static constexpr const char* kWing = "wing";  // both wings rise, 40 degrees at 1
    static constexpr const char* kNeck = "neck";  // the neck bows, 20 degrees at 1
    static constexpr const char* kHead = "head";  // the snout drops, 30 degrees at 1
    static constexpr const char* kJaw = "jaw";    // the mouth opens, 28 degrees at 1
    static constexpr const char* kTail = "tail";  // the tail swings to the right, 18 degrees at 1

    // The tip of the mouth at rest, in the frame of `root`: where the breath
    // should leave from.
    static Vec3 Mouth();

    // The meshes, made once and shared by every dragon.
    static std::shared_ptr<Mesh> BodyMesh();
    static std::shared_ptr<Mesh> NeckMesh();
    static std::shared_ptr<Mesh> HeadMesh();
    static std::shared_ptr<Mesh> JawMesh();
    static std::shared_ptr<Mesh> WingMesh(bool right);
    static std::shared_ptr<Mesh> TailMesh();
};
