#pragma once
#include <memory>

struct Mesh;

// The village pond: an uneven disc of water, deeper blue in the middle, with
// rings of light on it and a few lily pads, `lift` above its object.
class PondModel {
public:
    static std::shared_ptr<Mesh> Build(float radius, float lift);
};
