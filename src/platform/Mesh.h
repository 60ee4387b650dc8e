#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

// Triangles made in code. The back end uploads them once (and again after a
// version bump).
struct Mesh {
    std::string name;
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;  // per vertex, multiplied with the material colour
    std::vector<std::uint32_t> indices;
    std::uint64_t version = 0;
};
