/*
 * Paints a body atlas and a breath picture for each skin and keeps them for the rest of the
 * program. Body and Breath each paint their whole set on the first call, through PaintAll, and
 * afterwards hand out shared textures from that set. PaintBody fills the atlas area by area, while
 * PaintBreath works out each pixel from its distance and angle to the centre; both take their
 * colours and pattern from the skin's palette row. ColoursOf goes the other way and reads a core
 * and a flame colour back out of a texture's bytes.
 */
#include "scene/models/SkinTextures.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/Texture.h"
#include "scene/models/DragonAtlas.h"
#include "scene/models/PixelCanvas.h"

namespace {
using Area = DragonAtlas::Area;

// Chooses both the motif in PaintPattern and the flame's texture in BreathPattern, so a new value
// needs a case in each.
enum class Pattern { Embers, Spots, Rings, Frost, Bolts };

// The rows of kPalettes fill these fields by position. Nearly all are colours, so moving a field
// without moving its column in every row still compiles and silently swaps colours.
struct Palette {
    const char* name;
    Pattern pattern;
    Color scaleDark, scaleLight, edge;
    Color belly, bellyLine;
    Color membrane, membraneEdge, vein;
    Color horn, hornTip, eye, pupil, bone, mouth;
    Color accent;  // the pattern's own colour
    Color core, flame;
};

// The row number is the skin number. There must be kSkins rows: a missing one would be
// zero-filled, with a null name that can't be appended to the texture's name.
const Palette kPalettes[SkinTextures::kSkins] = {
    {"fuego", Pattern::Embers, {0.58f, 0.07f, 0.04f}, {0.96f, 0.34f, 0.08f}, {0.26f, 0.02f, 0.02f},
     {1.00f, 0.74f, 0.32f}, {0.80f, 0.40f, 0.12f}, {0.50f, 0.08f, 0.05f}, {0.92f, 0.36f, 0.10f}, {1.00f, 0.62f, 0.18f},
     {0.96f, 0.90f, 0.74f}, {0.32f, 0.22f, 0.18f}, {1.00f, 0.90f, 0.20f}, {0.12f, 0.04f, 0.02f},
     {0.36f, 0.05f, 0.03f}, {0.55f, 0.10f, 0.12f}, {1.00f, 0.80f, 0.25f}, {1.00f, 0.96f, 0.62f}, {1.00f, 0.42f, 0.06f}},
    {"acido", Pattern::Spots, {0.07f, 0.34f, 0.08f}, {0.36f, 0.80f, 0.12f}, {0.03f, 0.16f, 0.04f},
     {0.88f, 0.96f, 0.36f}, {0.50f, 0.66f, 0.12f}, {0.12f, 0.32f, 0.08f}, {0.55f, 0.85f, 0.15f}, {0.92f, 0.96f, 0.22f},
     {0.22f, 0.22f, 0.12f}, {0.86f, 0.92f, 0.22f}, {1.00f, 0.98f, 0.30f}, {0.05f, 0.10f, 0.02f},
     {0.06f, 0.22f, 0.05f}, {0.55f, 0.14f, 0.20f}, {0.98f, 0.94f, 0.16f}, {0.92f, 1.00f, 0.50f}, {0.38f, 0.95f, 0.10f}},
    {"sonico", Pattern::Rings, {0.24f, 0.08f, 0.46f}, {0.58f, 0.32f, 0.88f}, {0.12f, 0.03f, 0.26f},
     {0.78f, 0.68f, 0.98f}, {0.42f, 0.30f, 0.72f}, {0.28f, 0.10f, 0.52f}, {0.40f, 0.70f, 0.95f}, {0.30f, 0.95f, 1.00f},
     {0.86f, 0.96f, 1.00f}, {0.22f, 0.86f, 1.00f}, {0.40f, 1.00f, 1.00f}, {0.10f, 0.02f, 0.20f},
     {0.18f, 0.05f, 0.34f}, {0.40f, 0.12f, 0.45f}, {0.25f, 0.95f, 1.00f}, {0.88f, 0.98f, 1.00f}, {0.62f, 0.30f, 1.00f}},
    {"hielo", Pattern::Frost, {0.52f, 0.74f, 0.92f}, {0.88f, 0.96f, 1.00f}, {0.30f, 0.50f, 0.78f},
     {0.96f, 0.99f, 1.00f}, {0.66f, 0.82f, 0.95f}, {0.66f, 0.86f, 1.00f}, {0.92f, 0.98f, 1.00f}, {1.00f, 1.00f, 1.00f},
     {1.00f, 1.00f, 1.00f}, {0.50f, 0.78f, 1.00f}, {0.15f, 0.45f, 1.00f}, {0.02f, 0.08f, 0.30f},
     {0.45f, 0.66f, 0.88f}, {0.40f, 0.55f, 0.80f}, {1.00f, 1.00f, 1.00f}, {1.00f, 1.00f, 1.00f}, {0.55f, 0.85f, 1.00f}},
    {"electrico", Pattern::Bolts, {0.92f, 0.72f, 0.04f}, {1.00f, 0.94f, 0.30f}, {0.12f, 0.10f, 0.02f},
     {0.14f, 0.12f, 0.08f}, {0.95f, 0.80f, 0.10f}, {0.10f, 0.09f, 0.06f}, {0.30f, 0.26f, 0.08f}, {1.00f, 0.90f, 0.20f},
     {0.12f, 0.10f, 0.06f}, {1.00f, 0.90f, 0.30f}, {0.85f, 1.00f, 1.00f}, {0.05f, 0.05f, 0.12f},
     {0.20f, 0.17f, 0.05f}, {0.35f, 0.12f, 0.10f}, {0.06f, 0.05f, 0.04f}, {1.00f, 1.00f, 0.86f}, {1.00f, 0.84f, 0.10f}},
};

// A smooth step from 0 at e0 to 1 at e1, level at both ends; e0 and e1 must differ. Smooth(0.78,
// 1.05, 0.915) is halfway and gives 0.5.
float Smooth(float e0, float e1, float x) {
    float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Rounding down keeps the repeat even below zero: -0.25 gives 0.75. PaintBolts needs this where
// its wave pushes x under 0.
float Fract(float x) { return x - std::floor(x); }

// Maps fractions of an area to canvas pixels, with t growing downwards.
Vec2 InArea(const Area& a, float s, float t) {
    return {static_cast<float>(a.x0) + s * static_cast<float>(a.x1 - a.x0),
            static_cast<float>(a.y0) + t * static_cast<float>(a.y1 - a.y0)};
}

void ClipTo(PixelCanvas& c, const Area& a) { c.Clip(a.x0, a.y0, a.x1, a.y1); }

// ---- Body ----

// Overlapping scales in staggered rows, darker along the spine.
void PaintScales(PixelCanvas& c, const Palette& p) {
    constexpr int kColumn = 14, kRow = 11;
    const Area& a = DragonAtlas::kScales;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) {
            // Odd rows move by half a column, 7 pixels; an odd kColumn would lose the half to
            // integer division.
            int row = (y - a.y0) / kRow, shift = (row % 2) * kColumn / 2;
            int col = (x - a.x0 + shift) / kColumn;
            float cx = static_cast<float>((x - a.x0 + shift) % kColumn) / kColumn - 0.5f;
            float cy = static_cast<float>((y - a.y0) % kRow) / kRow;
            // Distance from the middle of the scale's top edge, stretched so that it is 1 at both
            // upper corners and approaches 1 at the middle of the lower edge. Beyond that the edge
            // colour takes over, which draws the rounded outline.
            float e = std::sqrt(4 * cx * cx + cy * cy);
            float t = static_cast<float>(y - a.y0) / static_cast<float>(a.y1 - a.y0);
            // Column and row are the same for all pixels of a scale, so each scale gets one shade
            // of its own, from -0.12 to just under 0.13. The mixing weight below then stays
            // between 0.08 and 0.98.
            float jitter = PixelCanvas::Noise(col, row, 11) * 0.25f - 0.12f;
            Color base = PixelCanvas::Mix(p.scaleDark, p.scaleLight, 0.2f + 0.65f * t + jitter);
            Color lit = PixelCanvas::Scaled(base, 0.86f + 0.3f * (1 - e));
            c.Set(x, y, PixelCanvas::Mix(lit, p.edge, Smooth(0.78f, 1.05f, e)));
        }
}

void PaintEmbers(PixelCanvas& c, const Area& a, const Palette& p) {
    // Some scales still glow from within.
    for (int i = 0; i < 26; ++i) {
        // The second argument separates the noise for x, y and size, and the seed keeps the motifs
        // apart. The numbers don't depend on the area, so scales and membrane get their dots at
        // the same relative places.
        Vec2 at = InArea(a, PixelCanvas::Noise(i, 1, 3), PixelCanvas::Noise(i, 2, 3));
        c.Disc(at, 2.0f + 2.5f * PixelCanvas::Noise(i, 3, 3), {p.accent.r, p.accent.g, p.accent.b, 0.75f}, 2.5f);
    }
}

void PaintSpots(PixelCanvas& c, const Area& a, const Palette& p) {
    for (int i = 0; i < 22; ++i) {
        Vec2 at = InArea(a, PixelCanvas::Noise(i, 1, 5), PixelCanvas::Noise(i, 2, 5));
        float r = 2.5f + 5.5f * PixelCanvas::Noise(i, 3, 5);
        // The dark disc goes first and reaches 1.5 pixels further, leaving a rim around the accent
        // disc.
        c.Disc(at, r + 1.5f, {p.edge.r, p.edge.g, p.edge.b, 0.8f}, 1.5f);
        c.Disc(at, r, {p.accent.r, p.accent.g, p.accent.b, 1}, 1.5f);
    }
}

void PaintRings(PixelCanvas& c, const Area& a, const Palette& p) {
    // Sound waves spreading from a few points.
    const int kCentres = 4;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) {
            float nearest = 1e9f;
            for (int i = 0; i < kCentres; ++i) {
                Vec2 at = InArea(a, 0.15f + 0.7f * PixelCanvas::Noise(i, 1, 9), 0.15f + 0.7f * PixelCanvas::Noise(i, 2, 9));
                float dx = static_cast<float>(x) - at.x, dy = static_cast<float>(y) - at.y;
                // Only the nearest centre counts, so waves from two centres meet halfway instead
                // of crossing.
                nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
            }
            // A ring every 9 pixels, about 2 pixels thick, fading outwards: at distance 26 the
            // blend is 0.85 * 0.5 = 0.425.
            if (nearest < 46 && Fract(nearest / 9.0f) < 0.24f)
                c.Blend(x, y, p.accent, 0.85f * (1 - nearest / 52));
        }
}

void PaintFrostStar(PixelCanvas& c, Vec2 at, float size, Color colour) {
    for (int k = 0; k < 3; ++k) {
        float angle = static_cast<float>(k) * Mathf::PI / 3;
        Vec2 d{Mathf::Cos(angle) * size, Mathf::Sin(angle) * size};
        c.Line({at.x - d.x, at.y - d.y}, {at.x + d.x, at.y + d.y}, 1.3f, colour);
    }
}

void PaintFrost(PixelCanvas& c, const Area& a, const Palette& p) {
    for (int i = 0; i < 16; ++i)
        PaintFrostStar(c, InArea(a, PixelCanvas::Noise(i, 1, 13), PixelCanvas::Noise(i, 2, 13)),
                       2.5f + 3.5f * PixelCanvas::Noise(i, 3, 13), {p.accent.r, p.accent.g, p.accent.b, 0.9f});
}

// A jagged line from top to bottom of an area, with a glow around it.
void PaintBolt(PixelCanvas& c, const Area& a, float s, int seed, Color colour) {
    Vec2 at = InArea(a, s, 0);
    // Nine steps add up to the area's height, so the bolt ends on its lower edge.
    const float step = static_cast<float>(a.y1 - a.y0) / 9;
    for (int i = 0; i < 9; ++i) {
        // Each step strays up to 7 pixels sideways with no limit on the sum; the clip set by
        // PaintPattern drops what leaves the area.
        Vec2 next{at.x + (PixelCanvas::Noise(i, seed, 17) - 0.5f) * 14, at.y + step};
        // The wide, faint line comes first so the solid one lies on top of its glow.
        c.Line(at, next, 5, {colour.r, colour.g, colour.b, 0.3f});
        c.Line(at, next, 2, colour);
        at = next;
    }
}

void PaintBolts(PixelCanvas& c, const Area& a, const Palette& p) {
    // Black bands round the body, each carrying a bolt.
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) {
            float wave = 4 * Mathf::Sin(static_cast<float>(y) * 0.12f);
            // Bands repeat every 32 pixels and are 0.3 * 32 = 9.6 wide, swaying by 4 pixels either
            // way.
            if (Fract((static_cast<float>(x - a.x0) + wave) / 32.0f) < 0.3f) c.Blend(x, y, p.accent, 0.92f);
        }
    // In an area 128 pixels wide the bolts start at 5, 37, 69 and 101, near the middle of each
    // band before its sway.
    for (int b = 0; b < 4; ++b) PaintBolt(c, a, (static_cast<float>(b) * 32 + 5) / 128.0f, b, {1.0f, 1.0f, 0.8f, 1});
}

void PaintPattern(PixelCanvas& c, const Area& a, const Palette& p) {
    // Discs, stars and bolts can reach past the area and would mark its neighbours in the atlas.
    // The clip must be lifted again afterwards, or the painters that follow would lose their
    // pixels.
    ClipTo(c, a);
    switch (p.pattern) {
        case Pattern::Embers: PaintEmbers(c, a, p); break;
        case Pattern::Spots: PaintSpots(c, a, p); break;
        case Pattern::Rings: PaintRings(c, a, p); break;
        case Pattern::Frost: PaintFrost(c, a, p); break;
        case Pattern::Bolts: PaintBolts(c, a, p); break;
    }
    c.Unclip();
}

void PaintBelly(PixelCanvas& c, const Palette& p) {
    const Area& a = DragonAtlas::kBelly;
    c.Area(a.x0, a.y0, a.x1, a.y1, [&p](float s, float t) {
        // Eleven plates along t, each closing with a dark line over roughly its last fifth. Across
        // s the brightness falls from 1.1 in the middle to 0.9 at the sides.
        float plate = Fract(t * 11);
        Color base = PixelCanvas::Scaled(p.belly, 0.9f + 0.2f * (1 - std::fabs(s - 0.5f) * 2));
        return PixelCanvas::Mix(base, p.bellyLine, Smooth(0.78f, 0.95f, plate));
    });
}

void PaintHorn(PixelCanvas& c, const Palette& p) {
    const Area& a = DragonAtlas::kHorn;
    c.Area(a.x0, a.y0, a.x1, a.y1, [&p](float, float t) {
        float ridge = Fract(t * 7) < 0.15f ? 0.88f : 1.0f;
        // The power holds the base colour longer: halfway along, the tip colour has a weight of
        // only about 0.38.
        return PixelCanvas::Scaled(PixelCanvas::Mix(p.horn, p.hornTip, Mathf::Pow(t, 1.4f)), ridge);
    });
}

void PaintEye(PixelCanvas& c, const Palette& p) {
    const Area& a = DragonAtlas::kEye;
    c.Area(a.x0, a.y0, a.x1, a.y1, [&p](float s, float t) {
        float ds = s - 0.5f, dt = t - 0.5f;
        Color iris = PixelCanvas::Scaled(p.eye, 1.15f - 0.5f * std::sqrt(ds * ds + dt * dt));
        // Half the pupil's width: 0.09 at mid-height, narrowing to 0.018 at the top and bottom, so
        // the slit doesn't close.
        float slit = 0.09f * (1 - std::fabs(dt) * 1.6f);
        return std::fabs(ds) < slit ? p.pupil : iris;
    });
}

void PaintMembrane(PixelCanvas& c, const Palette& p) {
    const Area& a = DragonAtlas::kMembrane;
    c.Area(a.x0, a.y0, a.x1, a.y1, [&p](float s, float t) {
        return PixelCanvas::Scaled(PixelCanvas::Mix(p.membrane, p.membraneEdge, t * t * 0.8f), 0.9f + 0.15f * s);
    });
    // Veins fan out from the wrist and the shoulder to the trailing edge.
    const Vec2 wrist = InArea(a, 0.66f, 0.02f), shoulder = InArea(a, 0.04f, 0.04f);
    for (float s : {0.98f, 0.8f, 0.6f, 0.42f}) c.Line(wrist, InArea(a, s, 0.98f), 2.5f, p.vein);
    c.Line(shoulder, InArea(a, 0.2f, 0.98f), 2.5f, p.vein);
    c.Line(shoulder, wrist, 3.5f, p.vein);
    // Comes last, so the motif lies over the veins; Area repaints every pixel and would wipe out
    // anything drawn earlier.
    PaintPattern(c, a, p);
}

void PaintBone(PixelCanvas& c, const Palette& p) {
    const Area& a = DragonAtlas::kBone;
    c.Area(a.x0, a.y0, a.x1, a.y1, [&p](float s, float) { return PixelCanvas::Scaled(p.bone, 0.85f + 0.3f * s); });
}

void PaintMouth(PixelCanvas& c, const Palette& p) {
    const Area& a = DragonAtlas::kMouth;
    c.Area(a.x0, a.y0, a.x1, a.y1, [&p](float, float t) { return PixelCanvas::Scaled(p.mouth, 1.1f - 0.6f * t); });
}

std::shared_ptr<Texture> PaintBody(const Palette& p) {
    // The fill gives any part of the atlas that no painter covers the dark scale colour instead of
    // leaving it transparent.
    PixelCanvas c(SkinTextures::kBodySize, SkinTextures::kBodySize, p.scaleDark);
    PaintScales(c, p);
    // Must follow PaintScales, which overwrites each pixel of the same area.
    PaintPattern(c, DragonAtlas::kScales, p);
    PaintBelly(c, p);
    PaintHorn(c, p);
    PaintEye(c, p);
    PaintMembrane(c, p);
    PaintBone(c, p);
    PaintMouth(c, p);
    return c.ToTexture(std::string("piel_") + p.name);
}

// ---- Breath ----

// How bright and how solid the pattern leaves the flame at radius r (0 at
// the centre, 1 at the rim) and angle a; the core stays plain.
float BreathPattern(const Palette& p, float r, float a, Color& colour) {
    // Returns a factor for the flame's opacity and may tint `colour` in place. The angle is
    // multiplied by whole numbers throughout, so the picture has no seam where Atan2 jumps from pi
    // to -pi.
    if (r < 0.2f) return 1;
    switch (p.pattern) {
        case Pattern::Embers:  // licking tongues
            // Seven tongues, bent into a spiral by the radius term; the factor runs from 0.44 to
            // 1.
            return 0.72f + 0.28f * Mathf::Sin(7 * a + 9 * r);
        case Pattern::Spots: {  // bubbles
            float bubbles = Mathf::Sin(23 * a) * Mathf::Sin(31 * r);
            if (bubbles > 0.75f) colour = PixelCanvas::Mix(colour, p.accent, 0.7f);
            return 0.85f + 0.15f * bubbles;
        }
        case Pattern::Rings:  // waves
            // Six bands per unit of radius, tinted over the first quarter of each, for example
            // from r = 0.333 to 0.375.
            if (Fract(r * 6) < 0.25f) colour = PixelCanvas::Mix(colour, p.accent, 0.8f);
            return 1;
        case Pattern::Frost: {  // six crystal spokes
            // The sine is zero at six angles, 60 degrees apart, and the spokes are tinted around
            // these.
            float spoke = std::fabs(Mathf::Sin(3 * a));
            if (spoke < 0.12f) colour = PixelCanvas::Mix(colour, p.accent, 0.9f);
            return 0.8f + 0.2f * (1 - spoke);
        }
        case Pattern::Bolts: {  // jagged forks
            // Ten forks, since the outer sine has ten zeros in a turn. The inner sine shifts each
            // by up to 0.12 radians as r grows, which makes them jagged.
            float fork = std::fabs(Mathf::Sin(5 * a + 0.6f * Mathf::Sin(40 * r)));
            if (fork < 0.1f) colour = PixelCanvas::Mix(colour, {1, 1, 1, 1}, 0.9f);
            return 0.75f + 0.25f * (1 - fork);
        }
    }
    return 1;
}

std::shared_ptr<Texture> PaintBreath(const Palette& p) {
    const int n = SkinTextures::kBreathSize;
    PixelCanvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The half samples pixel centres, which keeps the picture symmetric: with n = 4 the
            // values are -0.75, -0.25, 0.25 and 0.75.
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(n) * 2 - 1;
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(n) * 2 - 1;
            float r = std::sqrt(u * u + v * v), a = Mathf::Atan2(v, u);
            Color colour = PixelCanvas::Mix(p.core, p.flame, Smooth(0.12f, 0.5f, r));
            // Must run before alpha is set, because the tinting mixes whole colours and may change
            // alpha too.
            float solid = BreathPattern(p, r, a, colour);
            // Full strength up to r = 0.5, then a straight fade to 0 at the rim: 0.5 at r = 0.75.
            // The clamp keeps the corners, where r exceeds 1, fully transparent.
            colour.a = Mathf::Clamp01((1 - r) / 0.5f) * Mathf::Clamp01(solid);
            c.Set(x, y, colour);
        }
    return c.ToTexture(std::string("aliento_") + p.name);
}

using Set = std::array<std::shared_ptr<Texture>, SkinTextures::kSkins>;

Set PaintAll(std::shared_ptr<Texture> (*paint)(const Palette&)) {
    Set all;
    for (int i = 0; i < SkinTextures::kSkins; ++i) all[static_cast<std::size_t>(i)] = paint(kPalettes[i]);
    return all;
}

// Wraps any skin number into range. The remainder of a negative number is negative in C++, hence
// the added kSkins: with five skins, -1 gives 4 and 7 gives 2.
int Index(int skin) { return ((skin % SkinTextures::kSkins) + SkinTextures::kSkins) % SkinTextures::kSkins; }
}  // namespace

std::shared_ptr<Texture> SkinTextures::Body(int skin) {
    // Initialised once, on the first call, which therefore paints every skin; later calls only
    // look one up.
    static const Set bodies = PaintAll(PaintBody);
    return bodies[static_cast<std::size_t>(Index(skin))];
}

std::shared_ptr<Texture> SkinTextures::Breath(int skin) {
    static const Set breaths = PaintAll(PaintBreath);
    return breaths[static_cast<std::size_t>(Index(skin))];
}

SkinTextures::BreathColours SkinTextures::ColoursOf(const Texture& t) {
    // Averages over the core disc and over the ring around it, weighted by
    // how solid each pixel is.
    float core[4] = {}, flame[4] = {};
    // Guards the byte access below; an empty or short picture yields white for both colours.
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() < static_cast<std::size_t>(t.width * t.height * 4))
        return {Color::White(), {1, 1, 1, 0}};
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.width) * 2 - 1;
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height) * 2 - 1;
            float r = std::sqrt(u * u + v * v);
            // Pixels between the two zones, where core blends into flame, count for neither, nor
            // do those near the rim.
            float* sum = r < 0.15f ? core : (r > 0.3f && r < 0.6f) ? flame : nullptr;
            if (!sum) continue;
            const std::uint8_t* px = &t.rgba[static_cast<std::size_t>((y * t.width + x) * 4)];
            float w = static_cast<float>(px[3]) / 255.0f;
            for (int k = 0; k < 3; ++k) sum[k] += w * static_cast<float>(px[k]) / 255.0f;
            // The fourth slot holds the total weight and is the divisor later, so transparent
            // pixels don't darken the average.
            sum[3] += w;
        }
    auto average = [](const float* s, float alpha) {
        return s[3] > 0 ? Color{s[0] / s[3], s[1] / s[3], s[2] / s[3], alpha} : Color{1, 1, 1, alpha};
    };
    // Alpha is fixed here, not averaged: 1 for the core and 0 for the flame. A zone without any
    // solid pixel comes out white.
    return {average(core, 1), average(flame, 0)};
}
