/*
 * Paints textures in code instead of loading them. Dragon skins and breaths are computed pixel by
 * pixel through Paint from a palette row and made anew on each call. Game covers and the advert
 * banner are composed from vector shapes and icons in design units, turned into a texture once and
 * then shared by later callers. In the vector pictures later shapes cover earlier ones, so the
 * order of the calls is part of each drawing.
 */
#include "scene/ScreenTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/Math.h"
#include "platform/Texture.h"
#include "scene/Icons.h"
#include "scene/UiKit.h"
#include "scene/VectorPicture.h"

namespace {
// One skin's colours: `body` and `scale` paint the hide, `core` and `flame` the breath. `name`
// ends the texture's name.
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

// `t` is clamped, so callers may pass a factor beyond 0..1 and simply get the nearer colour
// unmixed.
Color Mix(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t), Mathf::Lerp(a.a, b.a, t)};
}

// Calls `pixel` once for every position, row by row, and stores four bytes each in the order red,
// green, blue, alpha. Channels are clamped before rounding, so a value above 1 gives 255 and does
// not wrap round.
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

// The second modulo handles negative numbers, whose remainder is negative in C++: -1 with n = 5
// gives -1, then 4. `n` must be positive.
int Wrap(int i, int n) { return ((i % n) + n) % n; }
}  // namespace

std::shared_ptr<Texture> ScreenTextures::DragonBody(int skin) {
    const Palette& p = kPalettes[Wrap(skin, kSkins)];
    // Overlapping scales in staggered rows of 8x8 cells, lit from the top.
    return Paint(std::string("piel_") + p.name, [&p](int x, int y) {
        // Odd rows shift by half a cell, 4 pixels. Distance is measured from the middle of the
        // cell's y = 0 side, so the scale colour fades outwards in arcs and is pure body colour
        // from about 5.7 pixels on (edge * 1.4 reaches 1).
        int row = y / 8;
        float cx = static_cast<float>((x + (row % 2) * 4) % 8) - 3.5f;
        float cy = static_cast<float>(y % 8);
        float edge = std::sqrt(cx * cx + cy * cy) / 8.0f;
        Color c = Mix(p.scale, p.body, edge * 1.4f);
        // Brightness falls from 1 at y = 0 to about 0.65 at the last row.
        float sheen = 1.0f - 0.35f * static_cast<float>(y) / kSize;
        return Color{c.r * sheen, c.g * sheen, c.b * sheen, 1};
    });
}

std::shared_ptr<Texture> ScreenTextures::DragonBreath(int skin) {
    const Palette& p = kPalettes[Wrap(skin, kSkins)];
    // A bright core fading to the flame colour, rippled, transparent at the rim.
    return Paint(std::string("aliento_") + p.name, [&p](int x, int y) {
        // Centre 31.5 and radius 32 are written for a side of 64 pixels and do not follow kSize.
        float u = (static_cast<float>(x) - 31.5f) / 32.0f, v = (static_cast<float>(y) - 31.5f) / 32.0f;
        // The sine shifts the radius by at most 0.08, which makes the rim wavy.
        float r = std::sqrt(u * u + v * v) + 0.08f * Mathf::Sin(static_cast<float>(y) * 0.6f + u * 5);
        Color c = Mix(p.core, p.flame, r * 1.3f);
        // Opaque up to r = 1/6, 0.6 at r = 0.5 and clear from r = 1, so the texture's corners are
        // empty.
        c.a = Mathf::Clamp01(1.2f - r * 1.2f);
        return c;
    });
}

namespace {
using V = VectorPicture;
using Shape = VectorPicture::Shape;
// Design units for the covers, with y growing upwards; shapes use these whatever the pixel size of
// the texture.
constexpr Vec2 kCover{256, 150};

// Fills the whole cover, so it has to be the first thing a cover draws.
void Sky(VectorPicture& pic, Color bottom, Color top) {
    pic.Fill(V::Box(kCover * 0.5f, kCover * 0.5f), V::Vertical(0, bottom, kCover.y, top));
}

void Bubbles(VectorPicture& pic, Color c) {
    // The radius comes from x modulo 4, which for these positions gives 3.5 or 5.5.
    for (Vec2 b : {Vec2{30, 40}, Vec2{40, 70}, Vec2{34, 100}, Vec2{220, 50}, Vec2{210, 90}, Vec2{228, 118}})
        pic.Fill(V::Ring(b, 3.5f + std::fmod(b.x, 4.0f), 1.2f), c);
}

// Scatters by modulo instead of random numbers, so a cover looks the same each time. Star 0 is at
// (11, 47), star 1 at (48, 60); y stays between 40 and 146, leaving the ground free.
void Stars(VectorPicture& pic, int count, Color c) {
    for (int i = 0; i < count; ++i) {
        float x = std::fmod(37.0f * static_cast<float>(i) + 11, kCover.x);
        float y = 40 + std::fmod(53.0f * static_cast<float>(i) + 7, kCover.y - 44);
        pic.Fill(V::Circle({x, y}, 0.8f + std::fmod(static_cast<float>(i), 3.0f) * 0.5f), c);
    }
}

// The outline is written for size 1 around `at`, facing right. At scale 1.4 the tail reaches 66 *
// 1.4 = 92.4 to the left, so leave that room when moving it.
Shape Shark(Vec2 at, float s) {
    auto p = [&](float x, float y) { return at + Vec2{x * s, y * s}; };
    return V::Union({V::Ellipse(at, Vec2{46, 13} * s), V::Polygon({p(-6, 8), p(8, 30), p(16, 8)}),
                     V::Polygon({p(-40, 0), p(-66, 20), p(-58, 0), p(-66, -18)}),
                     V::Polygon({p(4, -8), p(18, -22), p(20, -6)})});
}

Shape Fish(Vec2 at, float s) {
    auto p = [&](float x, float y) { return at + Vec2{x * s, y * s}; };
    return V::Union(V::Ellipse(at, Vec2{10, 6} * s), V::Polygon({p(-7, 0), p(-16, 7), p(-16, -7)}));
}

// The circles' centres lie below the picture and only their tops show: the far hills rise to 50
// and 40, the near ones to 30 and 20. Far is filled first so that near overlaps it.
void Hills(VectorPicture& pic, Color near, Color far) {
    pic.Fill(V::Union(V::Circle({60, -60}, 110), V::Circle({220, -90}, 130)), far);
    pic.Fill(V::Union(V::Circle({150, -120}, 150), V::Circle({0, -150}, 170)), near);
}

void Cindervale(VectorPicture& pic) {
    Sky(pic, {0.98f, 0.55f, 0.2f}, {0.45f, 0.16f, 0.4f});
    pic.Fill(V::Circle({190, 70}, 30), Color{1, 0.85f, 0.45f, 0.9f});
    Hills(pic, {0.2f, 0.08f, 0.14f}, {0.36f, 0.14f, 0.24f});
    pic.Stamp(*Icons::Get(Icons::Kind::Dragon), {96, 84}, {92, 92}, {0.14f, 0.05f, 0.08f, 1});
}

void Finmarrow(VectorPicture& pic) {
    Sky(pic, {0.02f, 0.12f, 0.3f}, {0.1f, 0.45f, 0.72f});
    // Faint slanted shafts of light, drawn before the shark so that it swims in front of them.
    for (int i = 0; i < 4; ++i)
        pic.Fill(V::Box({40.0f + 60 * static_cast<float>(i), 120}, {8, 60}, 0, 20), Color{1, 1, 1, 0.06f});
    pic.Fill(Shark({130, 74}, 1.4f), Color{0.55f, 0.66f, 0.76f, 1});
    pic.Fill(V::Ellipse({140, 66}, {48, 5}), Color{0.9f, 0.94f, 0.96f, 0.7f});
    Bubbles(pic, {0.8f, 0.95f, 1, 0.8f});
}

void Kelpwick(VectorPicture& pic) {
    Sky(pic, {0.02f, 0.2f, 0.2f}, {0.1f, 0.55f, 0.55f});
    for (int i = 0; i < 6; ++i) {
        float x = 18 + 44.0f * static_cast<float>(i);
        pic.Fill(V::Union(V::Segment({x, 0}, {x + 8, 50}, 4), V::Segment({x + 8, 50}, {x - 4, 95}, 3)),
                 Color{0.1f, 0.5f, 0.2f, 1});
    }
    // A diver: helmet with its window, body, fins.
    pic.Fill(V::Union({V::Circle({126, 92}, 17), V::Box({112, 70}, {30, 12}, 10, 14), V::Polygon({{80, 58}, {62, 48}, {66, 68}})}),
             Color{0.95f, 0.72f, 0.2f, 1});
    pic.Fill(V::Circle({132, 94}, 9), Color{0.55f, 0.85f, 0.95f, 1});
    Bubbles(pic, {0.85f, 1, 1, 0.8f});
}

void Tarnpool(VectorPicture& pic) {
    Sky(pic, {0.1f, 0.6f, 0.7f}, {0.5f, 0.9f, 0.95f});
    // The sandy bottom is the top of a huge circle: -210 + 250 = 40 high in the middle, falling to
    // about 5 at the left edge.
    pic.Fill(V::Circle({128, -210}, 250), Color{0.95f, 0.85f, 0.55f, 1});
    pic.Fill(Shark({120, 86}, 1.2f), Color{0.3f, 0.38f, 0.5f, 1});
    for (Vec2 r : {Vec2{40, 28}, Vec2{200, 22}}) pic.Fill(V::Ellipse(r, {14, 6}), Color{0.65f, 0.55f, 0.4f, 1});
}

void Shoalcraft(VectorPicture& pic) {
    Sky(pic, {0.05f, 0.25f, 0.5f}, {0.25f, 0.6f, 0.85f});
    // A heart drawn with small fish.
    for (int i = 0; i < 28; ++i) {
        float t = Mathf::PI * 2 * static_cast<float>(i) / 28;
        // The usual heart curve. An odd power keeps the sine's sign, which gives the left half its
        // negative x. At t = 0 hy is 5, the notch at y = 97; at half a turn it is -17, the tip at
        // y = 13.4.
        float hx = 16 * Mathf::Pow(Mathf::Sin(t), 3.0f);
        float hy = 13 * Mathf::Cos(t) - 5 * Mathf::Cos(2 * t) - 2 * Mathf::Cos(3 * t) - Mathf::Cos(4 * t);
        Color c = i % 3 == 0 ? Color{1, 0.6f, 0.2f, 1} : i % 3 == 1 ? Color{1, 0.85f, 0.3f, 1} : Color{1, 1, 1, 1};
        pic.Fill(Fish({128 + hx * 3.8f, 78 + hy * 3.8f}, 0.75f), c);
    }
}

void Orbwarden(VectorPicture& pic) {
    Sky(pic, {0.02f, 0.02f, 0.08f}, {0.12f, 0.05f, 0.25f});
    Stars(pic, 40, {1, 1, 1, 0.85f});
    // The gradient's centre is up and left of the planet's, so the light seems to come from there.
    pic.Fill(V::Circle({128, 75}, 34), V::Radial({116, 88}, 50, {0.4f, 0.8f, 1, 1}, {0.1f, 0.25f, 0.6f, 1}));
    // Only the part of the ring inside the tilted box is kept, leaving two pieces beside the
    // planet.
    pic.Fill(V::Intersect(V::Ring({128, 75}, 52, 3), V::Box({128, 75}, {60, 16}, 0, -12)), Color{1, 0.85f, 0.5f, 0.9f});
    pic.Fill(V::Arc({128, 75}, 46, 3, 20, 160), Color{0.5f, 1, 0.8f, 0.8f});
    pic.Fill(V::Circle({210, 120}, 10), Color{0.9f, 0.45f, 0.3f, 1});
}

void Emberkeep(VectorPicture& pic) {
    Sky(pic, {0.95f, 0.45f, 0.15f}, {0.18f, 0.1f, 0.3f});
    Stars(pic, 14, {1, 0.95f, 0.8f, 0.6f});
    Hills(pic, {0.12f, 0.12f, 0.08f}, {0.22f, 0.16f, 0.12f});
    for (int i = 0; i < 4; ++i) {
        float x = 140 + 26.0f * static_cast<float>(i);
        // Walls reach y = 39 and the roof starts at 38; the overlap of 1 avoids a seam between
        // them.
        pic.Fill(V::Union(V::Box({x, 30}, {9, 9}), V::Polygon({{x - 12, 38}, {x, 50}, {x + 12, 38}})),
                 Color{0.1f, 0.06f, 0.05f, 1});
        pic.Fill(V::Circle({x, 52}, 9), Color{1, 0.6f, 0.15f, 0.55f});
    }
    pic.Stamp(*Icons::Get(Icons::Kind::Flame), {206, 62}, {36, 36});
    pic.Stamp(*Icons::Get(Icons::Kind::Dragon), {70, 92}, {90, 90}, {0.85f, 0.2f, 0.08f, 1});
}

// Must run last: the cut has to remove whatever the cover drew in the corners, and the rim must
// lie over the picture.
void Frame(VectorPicture& pic) {
    // Clear outside rounded corners, as the carousel rounds its items, and a dark rim inside them.
    Shape outer = V::Box(kCover * 0.5f, kCover * 0.5f, 15);
    // The box reaches 2 units past the picture on each side, so its own edge does not leave a
    // faint line along the border.
    pic.Cut(V::Minus(V::Box(kCover * 0.5f, kCover * 0.5f + Vec2{2, 2}), outer));
    pic.Fill(V::Minus(outer, V::Box(kCover * 0.5f, kCover * 0.5f - Vec2{5, 5}, 11)), Color{0.09f, 0.05f, 0.03f, 1});
}
}  // namespace

// Any number is accepted: 7 gives cover 0 and -1 gives cover 6. The lock is held while drawing, so
// a second caller waits for the finished cover instead of painting it again. Callers share one
// texture, and a change made to it shows everywhere.
std::shared_ptr<Texture> ScreenTextures::GameCover(int game) {
    static std::mutex lock;
    static std::map<int, std::shared_ptr<Texture>> made;
    int g = Wrap(game, 7);
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = made[g];
    if (slot) return slot;
    VectorPicture pic(kCoverWidth, kCoverHeight, kCover);
    // The position in this table is the game's number; a new cover also needs the array size and
    // the 7 passed to Wrap raised.
    void (*const draw[7])(VectorPicture&) = {Cindervale, Finmarrow, Kelpwick, Tarnpool, Shoalcraft, Orbwarden, Emberkeep};
    draw[g](pic);
    Frame(pic);
    slot = pic.ToTexture("portada_" + std::to_string(g));
    return slot;
}

// Drawn on the first call and kept until the program ends, under a lock like the covers.
std::shared_ptr<Texture> ScreenTextures::AdvertBanner() {
    static std::mutex lock;
    static std::shared_ptr<Texture> made;
    std::lock_guard<std::mutex> guard(lock);
    if (made) return made;
    constexpr Vec2 design{400, 100};
    // 400 by 100 units on 512 by 128 pixels is a factor of 1.28 both ways, so circles stay round.
    VectorPicture pic(512, 128, design);
    pic.Fill(V::Box(design * 0.5f, design * 0.5f), V::Vertical(0, {0.1f, 0.2f, 0.5f, 1}, 100, {0.45f, 0.2f, 0.55f, 1}));
    for (int i = 0; i < 36; ++i) {
        float x = std::fmod(53.0f * static_cast<float>(i) + 9, design.x), y = std::fmod(29.0f * static_cast<float>(i) + 5, design.y);
        pic.Fill(V::Circle({x, y}, 0.8f + std::fmod(static_cast<float>(i), 3.0f) * 0.6f), Color{1, 1, 1, 0.7f});
    }
    const Icons::Kind parade[] = {Icons::Kind::Dragon, Icons::Kind::Star, Icons::Kind::Trophy, Icons::Kind::Star,
                                  Icons::Kind::Dragon};
    for (int i = 0; i < 5; ++i) {
        // Discs of radius 30 stand 70 apart, from x = 60 to 340, which leaves gaps of 10 between
        // them and 30 at both ends.
        float x = 60 + 70.0f * static_cast<float>(i);
        pic.Fill(V::Circle({x, 50}, 30), Color{0, 0, 0, 0.25f});
        pic.Stamp(*Icons::Get(parade[i]), {x, 50}, {44, 44}, i % 2 ? UiKit::kGold : Color::White());
    }
    made = pic.ToTexture("publicidad_cabecera");
    return made;
}
