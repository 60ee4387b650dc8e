#pragma once
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

class Collider;
struct Mesh;

// The hit volume of a figure made of posed parts: boxes that wrap each
// part's mesh slab by slab and go where the part is drawn, its animation
// pose included (a wing's beat, the tail's swing). The boxes are colliders
// on this component's object, so whatever touches them touches that object.
class PartHitBoxes : public Component {
public:
    struct Slab {
        Vec3 center, size;  // in the part's own frame, along `turn`'s axes
        Quat turn;
    };
    // Boxes that wrap the triangles of `mesh`, cut into `count` slabs of equal
    // width along `axis` (0 x, 1 y, 2 z): each slab's box wraps exactly what
    // of the triangles lies in it, turned to the principal axes of that piece
    // (a slanted membrane gets a thin box along its slant), so a part's thin,
    // tapering or tilted stretches are wrapped closely.
    static std::vector<Slab> Slabs(const Mesh& mesh, int axis, int count);

    // Adds a collider on this object for each slab of `part`'s mesh.
    void Wrap(GameObject& part, const Mesh& mesh, int axis, int count, unsigned layer);
    // Places every box where its part is drawn once this step's animation
    // has run (the flight carries the figure first).
    void Follow();

    struct Box {
        Collider* collider = nullptr;
        ObjRef part;
        Slab slab;
    };
    const std::vector<Box>& boxes() const { return boxes_; }

private:
    std::vector<Box> boxes_;
    std::vector<const Transform*> chain_;  // room for a part's walk up to this object
};
