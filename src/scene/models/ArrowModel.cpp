/*
 * Gathers shaft, head and four vanes in one ModelMesh, with a colour set before each group of
 * shapes, and measures z from the middle of the arrow.
 */
#include "scene/models/ArrowModel.h"

#include "scene/models/ModelMesh.h"

std::shared_ptr<Mesh> ArrowModel::Build(float length) {
    ModelMesh m("flecha");
    // A length of 1 puts the shaft from -0.5 to 0.3 and the head from 0.3 to 0.5; the thicknesses
    // stay the same whatever the length.
    const float half = length / 2, head = length * 0.2f;
    m.Colour({0.62f, 0.46f, 0.26f}).Segment({0, 0, -half}, {0, 0, half - head}, 0.035f, 0.035f, 4);
    m.Colour({0.35f, 0.36f, 0.40f}).Segment({0, 0, half - head}, {0, 0, half}, 0.1f, 0, 4);
    m.Colour({0.92f, 0.2f, 0.15f});
    const float tail = -half, feather = length * 0.22f;
    m.Sheet({0, 0, tail}, {0, 0.12f, tail - 0.02f}, {0, 0, tail + feather});
    m.Sheet({0, 0, tail}, {0, -0.12f, tail - 0.02f}, {0, 0, tail + feather});
    m.Sheet({0, 0, tail}, {0.12f, 0, tail - 0.02f}, {0, 0, tail + feather});
    m.Sheet({0, 0, tail}, {-0.12f, 0, tail - 0.02f}, {0, 0, tail + feather});
    return m.Build();
}
