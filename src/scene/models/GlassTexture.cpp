/*
 * Paints the pane into a PixelCanvas on the first call and hands out the same texture from then
 * on. Shards, Crack and Rings all draw from one running Noise counter, so an extra draw, or
 * another order, changes the shapes that come after it.
 */
#include "scene/models/GlassTexture.h"

#include <cmath>
#include <vector>

#include "platform/Texture.h"
#include "scene/models/PixelCanvas.h"

namespace {
constexpr Color kCrack{1, 1, 1, 0.95f};
constexpr Color kSheen{0.9f, 0.96f, 1.0f, 0.07f};

struct Noise {
    int n = 0;
    float operator()() { return PixelCanvas::Noise(n++, 7, 1999); }
};

Vec2 Step(Vec2 at, float angle, float length) { return {at.x + Mathf::Cos(angle) * length, at.y + Mathf::Sin(angle) * length}; }

// A crack wandering outwards, thinning and fading, with side branches.
void Crack(PixelCanvas& c, Noise& noise, Vec2 from, float angle, float reach, float width, int depth) {
    Vec2 at = from;
    for (float gone = 0; gone < reach;) {
        float step = 10 + noise() * 16;
        angle += (noise() - 0.5f) * 0.45f;
        Vec2 next = Step(at, angle, step);
        // Half way along, fade is 0.65: a width of 2.6 is drawn as 2.3, at 0.65 of the crack's
        // opacity.
        float fade = 1 - 0.7f * gone / reach;
        c.Line(at, next, width * fade + 0.6f, {kCrack.r, kCrack.g, kCrack.b, kCrack.a * fade});
        // A branch gets 0.45 of the reach still left and one level less of depth, so branching
        // ends at depth 0.
        if (depth > 0 && noise() < 0.18f)
            Crack(c, noise, next, angle + (noise() < 0.5f ? -1 : 1) * (0.5f + noise() * 0.6f), (reach - gone) * 0.45f,
                  width * 0.6f, depth - 1);
        at = next;
        gone += step;
    }
}

void Rings(PixelCanvas& c, Noise& noise, Vec2 impact) {
    const int kPieces = 26;
    for (float radius : {12.0f, 30.0f, 58.0f, 92.0f})
        for (int k = 0; k < kPieces; ++k) {
            // Gaps grow more likely outwards: the threshold is 0.34 on the ring of radius 12 and
            // 0.61 on the ring of 92.
            if (noise() < 0.3f + radius / 300) continue;
            float a0 = static_cast<float>(k) * 2 * Mathf::PI / kPieces, a1 = a0 + 2 * Mathf::PI / kPieces;
            c.Line(Step(impact, a0, radius * (0.9f + noise() * 0.2f)), Step(impact, a1, radius * (0.9f + noise() * 0.2f)),
                   1.6f, {1, 1, 1, 0.75f});
        }
}

// Loose shards near the impact: pale wedges that catch the light.
void Shards(PixelCanvas& c, Noise& noise, Vec2 impact) {
    for (int i = 0; i < 9; ++i) {
        float a = noise() * 2 * Mathf::PI, r = 8 + noise() * 50, size = 6 + noise() * 10;
        Vec2 at = Step(impact, a, r);
        // Lines laid side by side fill the wedge, each starting half a unit further along one edge
        // and ending a unit shorter on the other.
        for (int s = 0; s < static_cast<int>(size); ++s)
            c.Line(Step(at, a + 1.4f, static_cast<float>(s) * 0.5f), Step(at, a, size - static_cast<float>(s)), 1.2f,
                   {0.92f, 0.97f, 1.0f, 0.18f});
    }
}
}  // namespace

std::shared_ptr<Texture> GlassTexture::Cracked() {
    static const std::shared_ptr<Texture> pane = [] {
        PixelCanvas c(kWidth, kHeight, kSheen);
        const Vec2 impact{kWidth * 0.56f, kHeight * 0.44f};
        Noise noise;
        c.Disc(impact, 7, {1, 1, 1, 0.9f}, 3);
        Shards(c, noise, impact);
        constexpr int kCracks = 17;
        for (int i = 0; i < kCracks; ++i)
            Crack(c, noise, impact, (static_cast<float>(i) + noise() * 0.7f) * 2 * Mathf::PI / kCracks,
                  120 + noise() * 260, 2.6f, 2);
        Rings(c, noise, impact);
        return c.ToTexture("cristal_roto");
    }();
    return pane;
}
