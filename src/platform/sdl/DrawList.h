#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/Mat4.h"

class Camera;
class MeshRenderer;
class ParticleSystem;
class TextMesh;

// What one frame draws in the world, gathered from the scene.
struct DrawList {
    struct MeshItem {
        MeshRenderer* renderer;
        Mat4 model;
        bool mirrored;  // an odd number of negative scales turns the faces inside out
    };
    struct TextItem {
        TextMesh* text;
        Mat4 model;
    };
    std::vector<MeshItem> meshes;
    std::vector<TextItem> texts;
    std::vector<ParticleSystem*> particles;        // world space
    std::vector<ParticleSystem*> screenParticles;  // screen space, outside any canvas
    Camera* camera = nullptr;
    Vec3 cameraPosition;
    Quat cameraRotation;

    void Clear() {
        meshes.clear();
        texts.clear();
        particles.clear();
        screenParticles.clear();
        camera = nullptr;
    }
};
