#pragma once
#include <memory>

#include "platform/Math.h"

struct Texture;

// The five dragon skins, painted in code: for each a body picture laid out
// as the dragon model expects (see DragonAtlas) and a breath picture, a round
// flame with a bright core, its colour and its own pattern, see-through at
// the rim. Skins: 0 fire, 1 acid, 2 sonic, 3 ice, 4 electric. Each picture is
// made once and shared.
class SkinTextures {
public:
    static constexpr int kSkins = 5;
    static constexpr int kBodySize = 256;
    static constexpr int kBreathSize = 128;

    // Any other number wraps into the five.
    static std::shared_ptr<Texture> Body(int skin);
    static std::shared_ptr<Texture> Breath(int skin);

    // The colours a breath picture stands for: its core and, with the
    // picture's own opacity, the flame around it. Particles that cannot show a
    // picture take these.
    struct BreathColours {
        Color core, flame;
    };
    static BreathColours ColoursOf(const Texture& breath);
};
