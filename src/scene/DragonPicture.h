#pragma once
#include <memory>

struct Texture;

// The dragon of the appearance screen, drawn flat in profile, looking right
// with its wings raised. The body and breath are masks: grey shading with
// the silhouette as alpha, multiplied on screen by the skin's own texture,
// so every skin shows on the same drawing. The details (eye, teeth, claws,
// belly plates) keep their own colours over any skin. Made once, shared.
class DragonPicture {
public:
    static constexpr int kBodyWidth = 512, kBodyHeight = 336;
    static constexpr int kBreathWidth = 384, kBreathHeight = 192;
    // Where the mouth is on the body picture, as fractions of its size from
    // the lower-left corner: the breath starts there.
    static constexpr float kMouthX = 0.935f, kMouthY = 0.705f;

    static std::shared_ptr<Texture> BodyMask();
    static std::shared_ptr<Texture> Details();
    static std::shared_ptr<Texture> BreathMask();
};
