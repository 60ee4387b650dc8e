/*
 * Judges painted pictures by reading their raw RGBA bytes back as 0..1 colours and measuring
 * shares, means and differences, so a picture may be repainted as long as its look stays within
 * the thresholds. The plain tests cover sizes, wrapping of skin numbers and sharing, while the
 * parameterised ones run once per row of a table that pairs a skin with two colour predicates.
 * Areas of the atlas select which pixels of a body are measured. The flame colours derived from a
 * breath picture are checked on real pictures and on broken ones, and the glass pane is judged by
 * how many pixels are clear or cracked.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "platform/Texture.h"
#include "scene/models/DragonAtlas.h"
#include "scene/models/GlassTexture.h"
#include "scene/models/SkinTextures.h"

namespace {
struct Px {
    float r, g, b, a;
};

// Pixels lie row by row, four bytes each: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) *
// 4 = 36. Nothing is range-checked, so callers confirm the size or stay within width and height.
Px At(const Texture& t, int x, int y) {
    const std::uint8_t* p = &t.rgba[static_cast<std::size_t>((y * t.width + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Share of an area's pixels that pass `is`.
double Share(const Texture& t, const DragonAtlas::Area& a, const std::function<bool(Px)>& is) {
    // The area is half-open, x1 and y1 being outside it, and must hold at least one pixel: an
    // empty one divides 0 by 0 and gives NaN, which fails every comparison.
    int hits = 0, all = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x, ++all) hits += is(At(t, x, y));
    return static_cast<double>(hits) / all;
}

// Result is 0..1 over all four channels. The bytes widen to int before the subtraction, so 10
// against 250 gives 240 and does not wrap. Equal alpha adds nothing but still counts in the
// divisor: opaque bodies need a mean colour difference above 0.133 to reach 0.1. The second
// picture must be at least as long as the first.
double MeanDifference(const Texture& a, const Texture& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
    return sum / static_cast<double>(a.rgba.size()) / 255.0;
}

bool WellMade(const Texture& t, int size) {
    return t.width == size && t.height == size && t.rgba.size() == static_cast<std::size_t>(size * size * 4) &&
           t.version > 0 && !t.name.empty();
}

TEST(SkinTextures, FiveBodiesAndFiveBreathsOfTheirSizesAllDifferent) {
    for (int i = 0; i < SkinTextures::kSkins; ++i) {
        SCOPED_TRACE(i);
        // These stop the test on a wrong size, because the byte-by-byte comparison below relies on
        // equal lengths.
        ASSERT_TRUE(WellMade(*SkinTextures::Body(i), SkinTextures::kBodySize));
        ASSERT_TRUE(WellMade(*SkinTextures::Breath(i), SkinTextures::kBreathSize));
        // Comparing only with earlier skins visits each pair once, ten pairs for five skins, and
        // the earlier pictures have already passed the size check.
        for (int j = 0; j < i; ++j) {
            EXPECT_GT(MeanDifference(*SkinTextures::Body(i), *SkinTextures::Body(j)), 0.1) << j;
            EXPECT_GT(MeanDifference(*SkinTextures::Breath(i), *SkinTextures::Breath(j)), 0.05) << j;
            EXPECT_NE(SkinTextures::Body(i)->name, SkinTextures::Body(j)->name);
        }
    }
    // The atlas areas are used directly as pixel coordinates in a body, so both sizes have to
    // agree.
    EXPECT_EQ(DragonAtlas::kSize, SkinTextures::kBodySize);
}

// Pointers are compared, so equal numbers must give the very same picture. Going from -1 to 4
// needs more than the % operator, which gives -1 for -1 % 5.
TEST(SkinTextures, SkinNumbersWrapIntoTheFive) {
    EXPECT_EQ(SkinTextures::Body(5), SkinTextures::Body(0));
    EXPECT_EQ(SkinTextures::Body(-1), SkinTextures::Body(4));
    EXPECT_EQ(SkinTextures::Breath(7), SkinTextures::Breath(2));
    EXPECT_EQ(SkinTextures::Body(3), SkinTextures::Body(3)) << "made once and shared";
}

// Each skin's scales in its own colours, and the pattern that tells it apart.
struct SkinLook {
    int skin;
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<bool(Px)> colour;  // most of the scales
    std::function<bool(Px)> mark;    // some of them
};

const SkinLook kLooks[] = {
    {0, "fire", [](Px p) { return p.r > p.g + 0.2f && p.r > p.b + 0.2f; },
     [](Px p) { return p.r > 0.9f && p.g > 0.6f; }},  // glowing embers
    {1, "acid", [](Px p) { return p.g > p.r && p.g > p.b + 0.1f; },
     [](Px p) { return p.r > 0.8f && p.g > 0.8f && p.b < 0.4f; }},  // yellow spots
    {2, "sonic", [](Px p) { return p.b > p.g + 0.1f && p.r > p.g; },
     [](Px p) { return p.g > 0.7f && p.b > 0.8f && p.r < 0.5f; }},  // cyan rings
    {3, "ice", [](Px p) { return p.b >= p.r && p.b > 0.6f; },
     [](Px p) { return p.r > 0.9f && p.g > 0.9f && p.b > 0.9f; }},  // white frost
    {4, "electric",
     [](Px p) { return (p.r > 0.7f && p.g > 0.55f && p.b < 0.45f) || p.r + p.g + p.b < 0.45f || (p.r > 0.9f && p.g > 0.9f); },
     [](Px p) { return p.r + p.g + p.b < 0.3f; }},  // black bands
};

class Skins : public ::testing::TestWithParam<SkinLook> {};

TEST_P(Skins, ScalesWearTheSkinsColoursAndPattern) {
    const SkinLook& look = GetParam();
    const Texture& body = *SkinTextures::Body(look.skin);
    EXPECT_GT(Share(body, DragonAtlas::kScales, look.colour), 0.75) << look.name;
    // The pattern has to be visible yet stay a pattern: under 2% it is as good as missing, over
    // 60% it has taken over the scales.
    double marked = Share(body, DragonAtlas::kScales, look.mark);
    EXPECT_GT(marked, 0.02) << look.name;
    EXPECT_LT(marked, 0.6) << look.name;
}

TEST_P(Skins, TheOtherPartsOfTheAtlasHaveTheirOwnColours) {
    const Texture& body = *SkinTextures::Body(GetParam().skin);
    auto mean = [&body](const DragonAtlas::Area& a) {
        double s[3] = {};
        int n = 0;
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x, ++n) {
                Px p = At(body, x, y);
                s[0] += p.r, s[1] += p.g, s[2] += p.b;
            }
        return std::array<double, 3>{s[0] / n, s[1] / n, s[2] / n};
    };
    // Sum of the three channel differences, so 0..3: means of (0.5, 0.3, 0.2) and (0.45, 0.25,
    // 0.1) are 0.2 apart, just enough for the 0.15 asked below.
    auto distance = [](std::array<double, 3> a, std::array<double, 3> b) {
        return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
    };
    const auto scales = mean(DragonAtlas::kScales);
    for (const auto& area : {DragonAtlas::kBelly, DragonAtlas::kHorn, DragonAtlas::kEye, DragonAtlas::kMouth})
        EXPECT_GT(distance(mean(area), scales), 0.15) << "area at " << area.x0 << "," << area.y0;
    // The whole body picture is opaque.
    for (std::size_t i = 3; i < body.rgba.size(); i += 4) ASSERT_EQ(body.rgba[i], 255);
}

TEST_P(Skins, TheBreathIsASolidCoreFadingToASeeThroughRim) {
    const Texture& breath = *SkinTextures::Breath(GetParam().skin);
    const int c = breath.width / 2;
    Px core = At(breath, c, c);
    EXPECT_GT(core.a, 0.95f);
    EXPECT_GT(core.r + core.g + core.b, 2.2f) << "bright";
    for (Px corner : {At(breath, 0, 0), At(breath, breath.width - 1, 0), At(breath, 0, breath.height - 1)})
        EXPECT_LT(corner.a, 0.02f);
    // Row 2 in the middle column is near the edge but not in a corner, so this catches a flame cut
    // off by the picture's border.
    EXPECT_LT(At(breath, c, 2).a, 0.15f) << "the rim";

    // The colours are derived from the picture itself; the core must be the brighter by channel
    // sum and opaque, the flame fully transparent.
    SkinTextures::BreathColours colours = SkinTextures::ColoursOf(breath);
    EXPECT_GT(colours.core.r + colours.core.g + colours.core.b, colours.flame.r + colours.flame.g + colours.flame.b);
    EXPECT_EQ(colours.core.a, 1);
    EXPECT_EQ(colours.flame.a, 0);
}

INSTANTIATE_TEST_SUITE_P(All, Skins, ::testing::ValuesIn(kLooks), [](const auto& info) { return std::string(info.param.name); });

TEST(SkinTextures, BreathColoursFollowTheSkin) {
    auto flame = [](int skin) { return SkinTextures::ColoursOf(*SkinTextures::Breath(skin)).flame; };
    Color fire = flame(0), acid = flame(1), sonic = flame(2), ice = flame(3), electric = flame(4);
    EXPECT_GT(fire.r, fire.g + 0.3f);
    EXPECT_GT(acid.g, acid.r);
    EXPECT_GT(sonic.b, sonic.g);
    EXPECT_GT(ice.b, ice.r);
    EXPECT_GT(electric.g, electric.b + 0.4f);
}

TEST(SkinTextures, ABrokenPictureGivesPlainWhiteFlames) {
    Texture empty;
    // Claims 8 x 8, which needs 256 bytes, but holds 10, so the size has to be checked against the
    // data before any pixel is read.
    Texture short_;
    short_.width = short_.height = 8;
    short_.rgba.assign(10, 255);
    for (const Texture* t : {&empty, &short_}) {
        SkinTextures::BreathColours c = SkinTextures::ColoursOf(*t);
        EXPECT_EQ(c.core, Color::White());
        EXPECT_EQ(c.flame.a, 0);
    }
}

TEST(GlassTexture, ACrackedPaneSeeThroughMostly) {
    auto glass = GlassTexture::Cracked();
    ASSERT_EQ(glass->width, GlassTexture::kWidth);
    ASSERT_EQ(glass->height, GlassTexture::kHeight);
    ASSERT_EQ(glass->rgba.size(), static_cast<std::size_t>(glass->width * glass->height * 4));
    EXPECT_EQ(glass, GlassTexture::Cracked());
    int clear = 0, cracks = 0, farCracks = 0;
    // The point of impact, as fractions of the pane; distances from it are in pixels.
    const float ix = glass->width * 0.56f, iy = glass->height * 0.44f;
    for (int y = 0; y < glass->height; ++y)
        for (int x = 0; x < glass->width; ++x) {
            Px p = At(*glass, x, y);
            EXPECT_GT(p.r + p.g + p.b, 2.4f) << "white glass only";
            if (p.a < 0.15f) ++clear;
            // Alpha from 0.15 to 0.6 counts as neither clear nor crack, which leaves room for soft
            // edges.
            if (p.a > 0.6f) {
                ++cracks;
                if (std::hypot(x - ix, y - iy) > 150) ++farCracks;
            }
        }
    const int all = glass->width * glass->height;
    EXPECT_GT(clear, all * 7 / 10) << "the game shows through";
    EXPECT_GT(cracks, all / 50);
    EXPECT_GT(farCracks, 100) << "cracks run out across the screen";
    EXPECT_GT(At(*glass, static_cast<int>(ix), static_cast<int>(iy)).a, 0.8f) << "the point of impact";
}
}  // namespace
