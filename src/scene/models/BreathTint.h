#pragma once
#include <cstdint>
#include <memory>

#include "platform/Component.h"
#include "platform/GameObject.h"

struct Material;
struct Texture;
class CanvasApariencia;

// Colours a breath's particles, or the glow of a surface of flame drawn on
// its object (a renderer with a material of its own), after the breath
// picture of the chosen skin.
// The skins put their breath picture on a material's "_MainTex"; particles
// show no picture, so this takes the picture's core and flame colours (see
// SkinTextures::ColoursOf) whenever the picture changes. With no material of
// its own it follows the material of the breath in play that the appearance
// screen ("Canvas_Apariencia") paints, if the scene has that screen.
class BreathTint : public Component {
public:
    std::shared_ptr<Material> source;
    void Start() override;
    void Update() override;

    static constexpr float kCoreTowardsFlame = 0.65f;
    // Where between the picture's core (0) and flame (1) colours this one lies.
    float towardsFlame = kCoreTowardsFlame;
    static constexpr float kFlameDimming = 0.85f;
    // Of the emitter's own opacity: a thick breath coming at the viewer
    // would otherwise wash the screen out.
    static constexpr float kOpacity = 0.5f;

private:
    const Material* Source() const;
    CompRef<CanvasApariencia> screen_;
    float opacity_ = 1;  // the emitter's own, as built
    const Texture* shown_ = nullptr;
    std::uint64_t version_ = 0;
};
