#pragma once
#include <memory>

struct Texture;

// Pictures made in code: placeholder body and breath textures of the five
// skins (64x64 RGBA, plainly different from each other), the covers of the
// more-games items and the banner of the house advert. Covers and banner
// are made once and shared.
class ScreenTextures {
public:
    static constexpr int kSize = 64;
    static constexpr int kSkins = 5;
    // Skins: 0 fire, 1 acid, 2 sonic, 3 ice, 4 electric.
    static std::shared_ptr<Texture> DragonBody(int skin);
    static std::shared_ptr<Texture> DragonBreath(int skin);
    static constexpr int kCoverWidth = 256, kCoverHeight = 150;
    // By the game's place in the carousel.
    static std::shared_ptr<Texture> GameCover(int game);
    static std::shared_ptr<Texture> AdvertBanner();
};
