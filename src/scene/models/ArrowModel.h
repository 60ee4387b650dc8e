#pragma once
#include <memory>

struct Mesh;

// An arrow along +z (the head in front), centred on its middle: a shaft, an
// iron head and red fletching that catches the eye in flight.
class ArrowModel {
public:
    static std::shared_ptr<Mesh> Build(float length);
};
