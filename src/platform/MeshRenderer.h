#pragma once
#include <memory>
#include <string>
#include <utility>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Mesh.h"

// Draws a mesh with a material at its object's transform.
class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // Parts that an animation pose moves: a channel turns the object about
    // `poseAxis` by value * poseDegrees.
    std::string poseChannel;
    Vec3 poseAxis{0, 0, 1};
    float poseDegrees = 0;
    // How much of it shows: below 1 it is drawn see-through, its material's
    // alpha scaled by this, without touching the shared material.
    float opacity = 1;

    void SetPose(std::string channel, Vec3 axis, float degrees) {
        poseChannel = std::move(channel);
        poseAxis = axis;
        poseDegrees = degrees;
    }
};
