#pragma once
#include <cstdint>
#include <memory>

#include "platform/Component.h"

struct Material;
struct Texture;
class ParticleSystem;

// Colours a breath's particles after the breath picture of the chosen skin.
// The skins put their breath picture on a material's "_MainTex"; particles
// show no picture, so this takes the picture's core and flame colours (see
// SkinTextures::ColoursOf) whenever the picture changes. With no material of
// its own it follows the appearance screen's material of the breath in play.
class BreathTint : public Component {
public:
    std::shared_ptr<Material> source;
    void Update() override;

private:
    const Material* Source() const;
    const Texture* shown_ = nullptr;
    std::uint64_t version_ = 0;
};
