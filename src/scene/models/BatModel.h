#pragma once
#include <memory>

struct Mesh;

// A bat in low poly, looking along +z: a furry body with ears and glowing
// eyes, and two wings that hang from the shoulders at the origin of their
// own meshes, spread along +x (right) and -x (left).
class BatModel {
public:
    static std::shared_ptr<Mesh> Body();
    static std::shared_ptr<Mesh> Wing(bool right);
    static constexpr float kShoulderX = 0.35f;
    static constexpr float kShoulderY = 0.15f;
};
