// Pictures cut from a shared material's texture by a mask, as the appearance
// screen's preview dragon is drawn, and the rims and shadows of pictures:
// the cutting itself on plain pixels, then the frames the desktop draws.
#if defined(EMBERKEEP_DESKTOP)
#include <gtest/gtest.h>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Material.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/SdlTestSupport.h"
#include "platform/Texture.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/MaskedPicture.h"

using sdltest::Frame;
using sdltest::Rgb;

namespace {
// Channels are ints, not bytes, so that tests can subtract and compare them without wrapping,
// gtest prints them as numbers, and values worked out in int, such as x * 16, fit in braces
// without a narrowing error.
struct Px8 {
    int r, g, b, a;
};

// A picture of `w` x `h` pixels, each given as r, g, b, a bytes, rows from the top.
std::shared_ptr<Texture> Picture(int w, int h, const std::vector<Px8>& pixels) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    // The order matters: r, g, b, a of one pixel after another is the layout At reads back. A
    // value outside 0 to 255 would wrap in the cast, so callers keep to that range.
    for (const Px8& p : pixels)
        for (int v : {p.r, p.g, p.b, p.a}) t->rgba.push_back(static_cast<std::uint8_t>(v));
    // Code that alters rgba later has to raise this count, as the cache test does with version++,
    // for the new pixels to be noticed.
    t->version = 1;
    return t;
}

std::shared_ptr<Texture> Solid(int w, int h, Px8 p) { return Picture(w, h, std::vector<Px8>(static_cast<std::size_t>(w * h), p)); }

// Four bytes to a pixel, rows from the top: pixel (1, 1) of a picture three wide begins at byte (1
// * 3 + 1) * 4 = 16. Nothing checks x and y, so the caller must know the size.
Px8 At(const Texture& t, int x, int y) {
    const std::uint8_t* p = &t.rgba[static_cast<std::size_t>((y * t.width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

const Px8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};

// The result takes the mask's size, so two repeats over 8 pixels leave 4 pixels to a repeat and 2
// to a stripe. Pixel 2 has its centre at 2.5 / 8 * 2 = 0.625 of a repeat, past the half, hence
// green.
TEST(MaskedPicture, TheTextureRepeatsAcrossTheMaskAsOftenAsTheTilingSays) {
    auto stripes = Picture(2, 1, {kRed, kGreen});
    auto mask = Solid(8, 1, kWhite);
    Texture out;
    MaskedPicture::Compose(stripes.get(), *mask, {{2, 1}}, out);
    // An assertion that ends the test, because At would read past the end of a smaller result.
    ASSERT_EQ(out.width, 8);
    const char expected[] = "RRGGRRGG";
    for (int x = 0; x < 8; ++x) {
        Px8 p = At(out, x, 0);
        EXPECT_EQ(p.r > p.g ? 'R' : 'G', expected[x]) << "pixel " << x;
        EXPECT_EQ(p.a, 255);
    }
}

// The region runs from 0.5 to 1 of the strip's width, which is its blue and white texels; tiled
// twice over four pixels they give BWBW.
TEST(MaskedPicture, ARegionOfTheTextureRepeatsWithoutItsNeighbours) {
    const Px8 kBlue{0, 0, 255, 255};
    auto strip = Picture(4, 1, {kRed, kGreen, kBlue, kWhite});
    auto mask = Solid(4, 1, kWhite);
    Texture out;
    MaskedPicture::Compose(strip.get(), *mask, {{2, 1}, {0.5f, 0}, {1, 1}}, out);
    const char expected[] = "BWBW";
    for (int x = 0; x < 4; ++x) {
        Px8 p = At(out, x, 0);
        // A '?' means a blend: blue mixed half and half with the green texel outside the region,
        // for example, is about (0, 128, 128) and passes neither test.
        char seen = p.r > 200 && p.g > 200 ? 'W' : p.b > 200 && p.r < 50 && p.g < 50 ? 'B' : '?';
        EXPECT_EQ(seen, expected[x]) << "pixel " << x << ": " << p.r << "," << p.g << "," << p.b;
    }
}

// The mask's colour multiplies the texture's: 200 * 128 / 255 is about 100. The mask's alpha acts
// on alpha alone, so a clear mask leaves r, g and b as they were.
TEST(MaskedPicture, TheMaskShadesAndShapesWhatTheTextureColours) {
    struct Case {
        const char* what;
        Px8 texel, mask;
        // How far the texture's own alpha counts, from 0 (taken as opaque) to 1 (as it is). At 0.5
        // a texel alpha of 0 ends half way to 255, about 128.
        float textureAlpha;
        Px8 expected;
    };
    const Case cases[] = {
        {"white mask keeps the texture", {200, 100, 50, 255}, kWhite, 1, {200, 100, 50, 255}},
        {"grey mask darkens it", {200, 100, 50, 255}, {128, 128, 128, 255}, 1, {100, 50, 25, 255}},
        {"clear mask cuts it out", {200, 100, 50, 255}, {255, 255, 255, 0}, 1, {200, 100, 50, 0}},
        {"the texture's alpha counts", {200, 100, 50, 64}, kWhite, 1, {200, 100, 50, 64}},
        {"or counts for nothing", {200, 100, 50, 64}, kWhite, 0, {200, 100, 50, 255}},
        {"or counts half", {200, 100, 50, 0}, kWhite, 0.5f, {200, 100, 50, 128}},
    };
    for (const Case& c : cases) {
        auto texture = Solid(2, 2, c.texel);
        auto mask = Solid(3, 3, c.mask);
        Texture out;
        MaskedPicture::Compose(texture.get(), *mask, {{1, 1}, {0, 0}, {1, 1}, c.textureAlpha}, out);
        // Both pictures have a single colour, so the centre pixel speaks for the whole. The margin
        // of 2 below leaves room for rounding in the blend.
        Px8 p = At(out, 1, 1);
        EXPECT_NEAR(p.r, c.expected.r, 2) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 2) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 2) << c.what;
        EXPECT_NEAR(p.a, c.expected.a, 2) << c.what;
    }
}

TEST(MaskedPicture, ABrokenTextureLeavesTheMaskAloneAndABrokenMaskGivesNothing) {
    auto broken = Solid(2, 2, kRed);
    // Five bytes where 2 * 2 * 4 = 16 are needed: width and height now promise more pixels than
    // rgba holds.
    broken->rgba.resize(5);
    auto mask = Solid(2, 2, {128, 128, 128, 255});
    Texture out;
    MaskedPicture::Compose(broken.get(), *mask, {}, out);
    EXPECT_EQ(At(out, 0, 0).r, 128);
    EXPECT_EQ(At(out, 0, 0).g, 128) << "the broken texture's red leaked in";
    MaskedPicture cache;
    int owner = 0;
    // A mask without its pixels gives a null picture even though the texture is good, whereas a
    // null texture in the next check still gives one.
    EXPECT_FALSE(cache.Get(&owner, Solid(2, 2, kRed), broken, {}));
    EXPECT_TRUE(cache.Get(&owner, nullptr, mask, {})) << "a mask alone is a grey picture";
}

TEST(MaskedPicture, IsMadeAgainOnlyWhenItsTextureChanges) {
    MaskedPicture cache;
    int owner = 0;
    auto mask = Solid(4, 4, kWhite);
    auto red = Solid(2, 2, kRed);
    auto first = cache.Get(&owner, red, mask, {});
    ASSERT_TRUE(first);
    // Copied as a number, so that the comparisons below hold even if the cache refills the same
    // Texture object.
    std::uint64_t made = first->version;
    EXPECT_EQ(cache.Get(&owner, red, mask, {})->version, made) << "made again for nothing";
    red->rgba.assign(red->rgba.size(), 0);
    // The size of rgba is unchanged, so this count is what tells the cache that the pixels are
    // new.
    red->version++;
    auto again = cache.Get(&owner, red, mask, {});
    EXPECT_GT(again->version, made) << "the texture's new pixels were missed";
    EXPECT_EQ(At(*again, 0, 0).r, 0);
    // Green has version 1 while red has reached 2, so a swap can lower the count and must still
    // lead to a new picture.
    auto green = Solid(2, 2, kGreen);
    EXPECT_EQ(At(*cache.Get(&owner, green, mask, {}), 0, 0).g, 255) << "a swapped texture was missed";
}

// Which cells of an 8 x 8 grid over a picture show (row 0 at the bottom, as
// the uvs run), written as the rows from the top for reading.
std::vector<std::string> ShownCells(const GlTextureCache::Coverage& c) {
    std::vector<std::string> rows;
    // Row 7 is the top of the picture and comes out first, which lets the expected strings below
    // be read like the picture itself.
    for (int row = GlTextureCache::Coverage::kCells - 1; row >= 0; --row) {
        std::string r;
        for (int column = 0; column < GlTextureCache::Coverage::kCells; ++column) r += c.Shown(column, row) ? '#' : '.';
        rows.push_back(r);
    }
    return rows;
}

// In a 16 x 16 picture a cell is 2 texels wide. Texel (7, 7) has its centre at 7.5 and is filtered
// from 6.5 to 8.5, which crosses the cell border at 8 both ways: four cells show. Texel (0, 0)
// reaches no further than 1.5, so it stays in one cell and does not wrap to the far edge.
TEST(PictureCoverage, CellsShowWhereATexelOrItsFilteredNeighbourHasAlpha) {
    const Px8 clear{0, 0, 0, 0}, faint{255, 255, 255, 1};
    struct Case {
        const char* what;
        int w, h;
        std::vector<std::pair<int, int>> inked;  // texels (x, y from the top) given alpha
        Px8 ink;
        bool opaque;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> all(8, "########"), none(8, "........");
    const std::vector<Case> cases = {
        {"clear", 16, 16, {}, faint, false, none},
        {"one texel inside the top-left cell", 16, 16, {{0, 0}}, faint, false,
         {"#.......", "........", "........", "........", "........", "........", "........", "........"}},
        // A texel on a cell's edge is read by filtering from the cells beside it.
        {"one texel on the edge of four cells", 16, 16, {{7, 7}}, faint, false,
         {"........", "........", "........", "...##...", "...##...", "........", "........", "........"}},
        {"bottom-right texel", 32, 16, {{31, 15}}, faint, false,
         {"........", "........", "........", "........", "........", "........", "........", ".......#"}},
        {"smaller than the grid: all of it", 4, 4, {}, faint, false, all},
    };
    for (const Case& c : cases) {
        std::vector<Px8> pixels(static_cast<std::size_t>(c.w * c.h), clear);
        for (auto [x, y] : c.inked) pixels[static_cast<std::size_t>(y * c.w + x)] = c.ink;
        GlTextureCache::Coverage cov = GlTextureCache::CoverageOf(*Picture(c.w, c.h, pixels));
        EXPECT_EQ(ShownCells(cov), c.shown) << c.what;
        EXPECT_EQ(cov.opaque, c.opaque) << c.what;
    }
    GlTextureCache::Coverage solid = GlTextureCache::CoverageOf(*Solid(16, 16, kRed));
    EXPECT_TRUE(solid.opaque && solid.All());
    auto almost = Solid(16, 16, kRed);
    // Byte 3 is the alpha of the first pixel. The picture must lose the opaque mark for a single
    // texel at 254.
    almost->rgba[3] = 254;
    EXPECT_FALSE(GlTextureCache::CoverageOf(*almost).opaque) << "one texel short of full alpha";
    Texture broken;
    // Sizes are set but rgba stays empty, so there is no alpha to judge cells by.
    broken.width = broken.height = 16;
    EXPECT_TRUE(GlTextureCache::CoverageOf(broken).All()) << "a picture without its pixels is drawn whole (white)";
}

// Draws real frames of a small scene, a camera with a plain background and one canvas, and reads
// colours back at points given in canvas units.
class SdlUiPictureTest : public ::testing::Test {
protected:
    static constexpr int kW = 640, kH = 360;
    void SetUp() override {
        // The macro returns from SetUp when it fails or skips, and gtest then leaves out the test
        // body, so no test meets a null platform or canvas.
        SDLTEST_OPEN_OR_SKIP(platform, kW, kH);
        GameObject* cam = scene.CreateObject("Camera");
        cam->AddComponent<Camera>()->background = kSky;
        GameObject* c = scene.CreateObject("Canvas");
        c->AddComponent<RectTransform>();
        canvas = c->AddComponent<Canvas>();
    }
    Image* AddPicture(const std::string& name, Vec2 at, Vec2 size) {
        GameObject* g = scene.CreateObject(name, &canvas->gameObject());
        // With both anchors at zero, `at` and `at + size` are the lower left and upper right
        // corners in canvas units, the same system Pixel takes.
        g->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, at, at + size);
        return g->AddComponent<Image>();
    }
    Frame Draw() {
        platform->Render(scene);
        return sdltest::LastFrame(*platform);
    }
    // Canvas units (720 high) to pixels, and the colour there.
    static int Px(float units) { return static_cast<int>(units * kH / 720.0f); }
    // A canvas unit is half a pixel here (360 / 720), so the point (190, 300) is read at pixel
    // (95, 150) from the bottom left.
    static Rgb Pixel(const Frame& f, float x, float y) { return f.AtFromBottom(Px(x), Px(y)); }

    static constexpr Color kSky{0.1f, 0.2f, 0.6f, 1};
    // Declared before the scene, so it is destroyed after it.
    std::unique_ptr<SdlPlatform> platform;
    Scene scene;
    Canvas* canvas = nullptr;
};

TEST_F(SdlUiPictureTest, AMaskedPictureShowsTheMaterialsTextureAndFollowsItsChanges) {
    auto material = std::make_shared<Material>();
    material->SetTexture("_MainTex", Solid(2, 2, kRed));
    // The picture spans x from 100 to 500, so the mask's border falls at 300 and the probes at 180
    // and 420 lie well inside either half.
    Image* pic = AddPicture("dragon", {100, 100}, {400, 200});
    pic->material = material;
    // Left half solid white, right half clear.
    std::vector<Px8> halves;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) halves.push_back(x < 4 ? kWhite : Px8{255, 255, 255, 0});
    pic->mask = Picture(8, 4, halves);
    Rgb sky = sdltest::Bytes(kSky);
    Frame f = Draw();
    EXPECT_LT(Pixel(f, 180, 200).Distance({255, 0, 0}), 20) << "the material's texture inside the mask";
    EXPECT_LT(Pixel(f, 420, 200).Distance(sky), 20) << "the mask's clear half shows what is behind";
    // Both textures carry version 1, so the texture's count alone cannot reveal this swap.
    material->SetTexture("_MainTex", Solid(2, 2, kGreen));
    f = Draw();
    EXPECT_LT(Pixel(f, 180, 200).Distance({0, 255, 0}), 20) << "re-texturing the material shows on the next frame";
    pic->mask = nullptr;
    f = Draw();
    EXPECT_LT(Pixel(f, 420, 200).Distance({0, 255, 0}), 20) << "without a mask the texture fills the picture";
}

TEST_F(SdlUiPictureTest, RimAndShadowFrameAPictureAndFadeWithADisabledButton) {
    // The face covers 200 to 400 both ways. A rim of 20 begins at 180, so x = 190 is rim and 170
    // is sky. The shadow, moved by (60, -60), covers x 260 to 460 and y 140 to 340, so (450, 170)
    // is shadow and (300, 100) lies below it.
    Image* face = AddPicture("face", {200, 200}, {200, 200});
    face->color = Color::White();
    face->outlineColor = {1, 0, 0, 1};
    face->outlineWidth = 20;
    face->shadowColor = {0, 1, 0, 1};
    face->shadowOffset = {60, -60};
    Rgb sky = sdltest::Bytes(kSky);
    Frame f = Draw();
    EXPECT_LT(Pixel(f, 300, 300).Distance({255, 255, 255}), 20) << "the face on top";
    EXPECT_LT(Pixel(f, 190, 300).Distance({255, 0, 0}), 20) << "the rim just outside the face";
    EXPECT_LT(Pixel(f, 170, 300).Distance(sky), 20) << "nothing past the rim";
    EXPECT_LT(Pixel(f, 450, 170).Distance({0, 255, 0}), 20) << "the shadow, moved by its offset";
    EXPECT_LT(Pixel(f, 300, 300 - 200).Distance(sky), 20) << "the shadow's own edge";
    auto* button = face->gameObject().AddComponent<Button>();
    button->interactable = false;
    f = Draw();
    Rgb rim = Pixel(f, 190, 300);
    // The sky is about (26, 51, 153). If the rim is laid over it with alpha a, its distance from
    // pure red is 433 * (1 - a) and its gain in red 229 * a, so these two checks ask for an a
    // between about 0.18 and 0.81.
    EXPECT_GT(rim.Distance({255, 0, 0}), 80) << "the rim of a button that cannot be pressed does not fade with it";
    EXPECT_GT(rim.r, sky.r + 40) << "and it still shows";
}

TEST_F(SdlUiPictureTest, LeavingOutWhatNeverShowsChangesNoPixel) {
    // Shadows under opaque faces of every shape, under see-through and
    // textured faces, pictures with empty parts, circles and soft dots.
    auto shadowed = [&](const char* name, Vec2 at, Vec2 size, Image::Shape shape, float radius, Color face) {
        // The half-clear shadow lies mostly under its face, so a shadow part left out wrongly
        // changes the pixels wherever the face lets it through.
        Image* i = AddPicture(name, at, size);
        i->shape = shape;
        i->cornerRadius = radius;
        i->color = face;
        i->shadowColor = {0, 0, 0, 0.5f};
        i->shadowOffset = {6, -10};
        i->outlineColor = {1, 0.8f, 0, 1};
        i->outlineWidth = 3;
        return i;
    };
    shadowed("rounded", {40, 440}, {220, 160}, Image::Shape::Rect, 30, {0.7f, 0.2f, 0.1f, 1});
    shadowed("tall", {300, 380}, {90, 260}, Image::Shape::Rect, 20, {0.2f, 0.6f, 0.3f, 1});
    shadowed("square", {440, 440}, {160, 160}, Image::Shape::Rect, 0, {0.9f, 0.9f, 0.2f, 1});
    shadowed("round", {660, 420}, {200, 200}, Image::Shape::Circle, 0, {0.2f, 0.3f, 0.9f, 1});
    shadowed("oval", {900, 460}, {300, 120}, Image::Shape::Circle, 0, {0.8f, 0.3f, 0.9f, 1});
    shadowed("see-through", {40, 180}, {200, 160}, Image::Shape::Rect, 24, {0.9f, 0.9f, 0.9f, 0.6f});
    Image* textured = shadowed("textured", {280, 180}, {160, 160}, Image::Shape::Rect, 20, Color::White());
    std::vector<Px8> gradient;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) gradient.push_back({x * 16, y * 16, 128, 255});
    textured->sprite = Picture(16, 16, gradient);
    Image* holed = shadowed("holed", {480, 180}, {160, 160}, Image::Shape::Rect, 20, Color::White());
    std::vector<Px8> ring(256, kGreen);
    // One clear texel near the middle: the picture is nearly opaque, yet the shadow under it has
    // to be drawn for that hole.
    ring[8 * 16 + 8].a = 0;
    holed->sprite = Picture(16, 16, ring);
    auto* disabled = shadowed("disabled", {680, 180}, {160, 160}, Image::Shape::Rect, 20, {0.7f, 0.2f, 0.1f, 1})
                         ->gameObject()
                         .AddComponent<Button>();
    // The face colour has alpha 1, but a disabled button fades it, so opacity judged from the
    // colour alone would drop a shadow that shows.
    disabled->interactable = false;
    // A picture empty but for a few marks, stretched and squeezed.
    std::vector<Px8> marks(64 * 32, Px8{0, 0, 0, 0});
    // A cell is 8 x 4 texels here. The marks include two corners and texels on cell borders: x =
    // 40 begins column 5, so filtering carries it into column 4 too.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 2}, {40, 5}, {63, 31}, {20, 16}, {21, 16}, {0, 31}})
        marks[static_cast<std::size_t>(y * 64 + x)] = {255, 255, 255, 200};
    AddPicture("marks", {880, 160}, {360, 200})->sprite = Picture(64, 32, marks);
    AddPicture("marks small", {880, 40}, {90, 60})->sprite = Picture(64, 32, marks);
    Image* dot = AddPicture("dot", {40, 20}, {140, 140});
    dot->shape = Image::Shape::Circle;
    dot->color = {1, 1, 1, 0.7f};

    // Nothing in the scene changes between the two draws, so a difference can come from the
    // trimming alone.
    Frame trimmed = Draw();
    platform->renderer().SetUiTrimming(false);
    Frame whole = Draw();
    platform->renderer().SetUiTrimming(true);
    // The loop indexes both frames by the length of one, so equal sizes must be certain first.
    ASSERT_EQ(trimmed.rgb.size(), whole.rgb.size());
    int differing = 0, worst = 0;
    for (std::size_t i = 0; i < whole.rgb.size(); ++i) {
        int d = std::abs(int{trimmed.rgb[i]} - int{whole.rgb[i]});
        worst = std::max(worst, d);
        differing += d > 2;
    }
    EXPECT_EQ(differing, 0) << "channels off by more than 2 (at most " << worst << ")";
    // Two empty frames would agree as well. At least a quarter of the 640 x 360 pixels, 57600,
    // must therefore differ from the sky.
    EXPECT_GT(sdltest::CountInk(whole, 0, 0, kW, kH, sdltest::Bytes(kSky)), kW * kH / 4) << "the widgets were drawn";
}
}  // namespace
#endif
