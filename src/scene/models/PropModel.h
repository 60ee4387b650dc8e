#pragma once
#include <memory>

#include "platform/Math.h"

struct Mesh;

// The display prop: a carved stone dragon head on an eight-sided plinth. The
// head turns about its own pivot on top of the plinth (kHeadPivot); held
// level it breathes from kMouth (both in the prop's frame).
class PropModel {
public:
    static std::shared_ptr<Mesh> Plinth();
    // The head around its pivot, level, looking along +z.
    static std::shared_ptr<Mesh> Head();
    static constexpr Vec3 kHeadPivot{0, 1.5f, 0};
    static constexpr Vec3 kMouth{0, 1.72f, 1.95f};
};
