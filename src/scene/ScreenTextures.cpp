#include "scene/ScreenTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace {
struct Palette {
    const char* name;
    Color body, scale, core, flame;
};

// Fire red/orange, acid green, sonic violet, ice pale blue, electric yellow.
const Palette kPalettes[ScreenTextures::kSkins] = {
    {"fuego", {0.72f, 0.12f, 0.07f}, {0.98f, 0.48f, 0.10f}, {1.00f, 0.95f, 0.55f}, {0.95f, 0.30f, 0.05f}},
    {"acido", {0.18f, 0.52f, 0.12f}, {0.62f, 0.92f, 0.20f}, {0.90f, 1.00f, 0.55f}, {0.35f, 0.85f, 0.10f}},
    {"sonico", {0.40f, 0.16f, 0.62f}, {0.78f, 0.50f, 0.95f}, {0.98f, 0.85f, 1.00f}, {0.62f, 0.30f, 0.95f}},
    {"hielo", {0.62f, 0.80f, 0.93f}, {0.92f, 0.97f, 1.00f}, {1.00f, 1.00f, 1.00f}, {0.55f, 0.85f, 1.00f}},
    {"electrico", {0.85f, 0.72f, 0.05f}, {1.00f, 0.95f, 0.35f}, {1.00f, 1.00f, 0.90f}, {0.98f, 0.85f, 0.10f}},
};

Color Mix(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t), Mathf::Lerp(a.a, b.a, t)};
}

std::shared_ptr<Texture> Paint(const std::string& name, const std::function<Color(int x, int y)>& pixel) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = t->height = ScreenTextures::kSize;
    t->rgba.resize(static_cast<std::size_t>(t->width * t->height * 4));
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255)); };
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            Color c = pixel(x, y);
            std::size_t i = static_cast<std::size_t>((y * t->width + x) * 4);
            t->rgba[i] = byte(c.r);
            t->rgba[i + 1] = byte(c.g);
            t->rgba[i + 2] = byte(c.b);
            t->rgba[i + 3] = byte(c.a);
        }
    t->version = 1;
    return t;
}

int Wrap(int i, int n) { return ((i % n) + n) % n; }
}  // namespace

std::shared_ptr<Texture> ScreenTextures::DragonBody(int skin) {
    const Palette& p = kPalettes[Wrap(skin, kSkins)];
    // Overlapping scales in staggered rows of 8x8 cells, lit from the top.
    return Paint(std::string("piel_") + p.name, [&p](int x, int y) {
        int row = y / 8;
        float cx = static_cast<float>((x + (row % 2) * 4) % 8) - 3.5f;
        float cy = static_cast<float>(y % 8);
        float edge = std::sqrt(cx * cx + cy * cy) / 8.0f;
        Color c = Mix(p.scale, p.body, edge * 1.4f);
        float sheen = 1.0f - 0.35f * static_cast<float>(y) / kSize;
        return Color{c.r * sheen, c.g * sheen, c.b * sheen, 1};
    });
}

std::shared_ptr<Texture> ScreenTextures::DragonBreath(int skin) {
    const Palette& p = kPalettes[Wrap(skin, kSkins)];
    // A bright core fading to the flame colour, rippled, transparent at the rim.
    return Paint(std::string("aliento_") + p.name, [&p](int x, int y) {
        float u = (static_cast<float>(x) - 31.5f) / 32.0f, v = (static_cast<float>(y) - 31.5f) / 32.0f;
        float r = std::sqrt(u * u + v * v) + 0.08f * std::sin(static_cast<float>(y) * 0.6f + u * 5);
        Color c = Mix(p.core, p.flame, r * 1.3f);
        c.a = Mathf::Clamp01(1.2f - r * 1.2f);
        return c;
    });
}

std::shared_ptr<Texture> ScreenTextures::GameCover(int game) {
    // Diagonal bands in a colour of the game's own and a bright disc.
    float hue = static_cast<float>(Wrap(game, 7)) / 7.0f;
    Color base{0.5f + 0.5f * std::cos(6.283f * hue), 0.5f + 0.5f * std::cos(6.283f * (hue - 0.33f)),
               0.5f + 0.5f * std::cos(6.283f * (hue - 0.67f))};
    Color dark{base.r * 0.45f, base.g * 0.45f, base.b * 0.45f};
    return Paint("portada_" + std::to_string(game), [=](int x, int y) {
        bool band = ((x + y) / 8) % 2 == 0;
        float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
        bool disc = dx * dx + dy * dy < 14.0f * 14.0f;
        Color c = disc ? Mix(base, Color::White(), 0.6f) : band ? base : dark;
        c.a = 1;
        return c;
    });
}
