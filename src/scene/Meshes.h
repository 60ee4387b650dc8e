#pragma once
#include <memory>

#include "platform/Mesh.h"

// Low-poly primitives, each centred on its origin unless said otherwise, with
// flat normals so the facets read under the one light.
class Meshes {
public:
    static std::shared_ptr<Mesh> Box(Vec3 size, Color color = Color::White());
    // A ball of `segments` around and `rings` from pole to pole.
    static std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings, Color color = Color::White());
    // Upright along y from 0 to `height`; a top radius of 0 makes a cone.
    static std::shared_ptr<Mesh> Cylinder(float bottomRadius, float topRadius, float height, int segments,
                                          Color color = Color::White());
    // A flat square in x-z facing up.
    static std::shared_ptr<Mesh> Plane(float size, int divisions, Color color = Color::White());
    // Appends `part` moved by `offset` into `into` (to build one mesh from several).
    static void Append(Mesh& into, const Mesh& part, Vec3 offset, Vec3 scale = Vec3::One());
};
