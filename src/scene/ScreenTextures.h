#pragma once
#include <memory>

struct Texture;

// Placeholder pictures made in code: the five skins' body and breath
// textures and the covers of the more-games items. Each is 64x64 RGBA and
// plainly different from its siblings.
class ScreenTextures {
public:
    static constexpr int kSize = 64;
    static constexpr int kSkins = 5;
    // Skins: 0 fire, 1 acid, 2 sonic, 3 ice, 4 electric.
    static std::shared_ptr<Texture> DragonBody(int skin);
    static std::shared_ptr<Texture> DragonBreath(int skin);
    static std::shared_ptr<Texture> GameCover(int game);
};
