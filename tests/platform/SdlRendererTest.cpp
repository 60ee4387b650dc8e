// The desktop renderer draws what a scene holds: checked on the pixels of
// the frame it leaves behind (offscreen EGL by default; SDL_VIDEODRIVER=x11
// under Xvfb runs the same checks through GLX).
#if defined(EMBERKEEP_DESKTOP)
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Joystick.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/SdlTestSupport.h"
#include "scene/Meshes.h"

using sdltest::Frame;
using sdltest::Rgb;

namespace {
// Builds small scenes in code, renders them through an SDL platform and judges the result by
// pixels read back, draw counters and component state. The base fixture opens a platform and holds
// an empty scene for each test; its helpers fill that scene, and Draw renders, saves and hands
// back the frame. A second fixture adds a camera and a canvas for the UI tests. Settings have to
// be on the objects before Draw, since a frame shows the scene as it stands at that call. No test
// steps the scene, so what changes between two frames is what the test changed.
constexpr int kW = 640, kH = 360;
const Color kSky{0.1f, 0.2f, 0.6f, 1};

class SdlRendererTest : public ::testing::Test {
protected:
    // The macro opens a kW by kH window into the member or skips the test. A skip in SetUp keeps
    // the body from running, so tests use platform without a null check.
    void SetUp() override { SDLTEST_OPEN_OR_SKIP(platform, kW, kH); }

    Camera* AddCamera(Vec3 at = {}, Quat rotation = {}) {
        GameObject* g = scene.CreateObject("Camera");
        g->transform.SetLocalPosition(at);
        g->transform.SetLocalRotation(rotation);
        auto* cam = g->AddComponent<Camera>();
        cam->background = kSky;
        // Fog starts far beyond the objects the tests look at, so colours come out as set; a test
        // that wants fog brings these distances in.
        cam->fogStart = 500, cam->fogEnd = 900;
        return cam;
    }
    // A shared material with the light taken out, so its colour shows as set.
    static std::shared_ptr<Material> Flat(Color c) {
        // With a black base colour the light has nothing to reflect, and the emission alone gives
        // the colour. Alpha goes into both, so a half-clear colour stays half-clear.
        auto m = std::make_shared<Material>();
        m->color = {0, 0, 0, c.a};
        m->emission = c;
        return m;
    }
    MeshRenderer* AddBox(const std::string& name, Vec3 at, Vec3 size, std::shared_ptr<Material> material,
                         GameObject* parent = nullptr) {
        GameObject* g = scene.CreateObject(name, parent);
        g->transform.SetLocalPosition(at);
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = Meshes::Box(size);
        r->material = std::move(material);
        return r;
    }
    // One orange dot of size 3 that stays where it is born.
    void OrangeDot(const std::string& name, Vec3 at, bool additive) {
        GameObject* g = scene.CreateObject(name);
        g->transform.SetLocalPosition(at);
        auto* ps = g->AddComponent<ParticleSystem>();
        // One burst particle, no speed, no further emission, and equal start and end values for
        // size and colour: the dot looks the same at whatever age a frame catches it.
        ps->burst = 1;
        ps->speed = 0;
        ps->emissionRate = 0;
        ps->startSize = ps->endSize = 3;
        ps->startColor = ps->endColor = {1, 0.5f, 0, 1};
        ps->additive = additive;
        // Play comes last because the burst is born here: the screen-space test finds its particle
        // alive straight after Play, with no step between. Settings made later could miss it.
        ps->Play();
    }
    Canvas* AddCanvas() {
        GameObject* g = scene.CreateObject("Canvas");
        g->AddComponent<RectTransform>();
        return g->AddComponent<Canvas>();
    }
    // A widget placed by its lower-left corner and size, in canvas units.
    GameObject* AddWidget(Canvas* canvas, const std::string& name, Vec2 at, Vec2 size) {
        GameObject* g = scene.CreateObject(name, &canvas->gameObject());
        auto* rt = g->AddComponent<RectTransform>();
        // Both anchors sit at the canvas's lower-left corner, so the offsets are plain canvas
        // coordinates: {100, 500} with size {400, 40} spans (100, 500) to (500, 540).
        rt->Place({0, 0}, {0, 0}, at, at + size);
        return g;
    }
    // Each test leaves its last frame in /tmp to look at.
    Frame Draw() {
        // Saving and reading back follow the same Render, so the PNG and the returned frame show
        // one picture. A test that draws several times overwrites its file. The result of the save
        // is ignored: an unwritable /tmp fails nothing here.
        platform->Render(scene);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        platform->SaveScreenshot(std::string("/tmp/emberkeep_sdl_") + info->test_suite_name() + "_" + info->name() + ".png");
        return sdltest::LastFrame(*platform);
    }
    // Canvas units to pixels (the canvas is 720 units high).
    static int Px(float units) { return static_cast<int>(units * kH / 720.0f); }
    // Where a point ahead of the default camera (60 degrees high) lands.
    static int ScreenX(float x, float z) {
        // x / z over the tangent of half the view angle, times half the picture height. For x 3
        // and z 10 that is 0.3 / 0.577 * 180 = 93.5, cut to 93, so column 413; x -3 gives column
        // 227.
        return kW / 2 + static_cast<int>(x / z / std::tan(30 * Mathf::Deg2Rad) * kH / 2);
    }

    // Members are destroyed in reverse order, so the scene and its components go while the
    // platform still exists. Keep this order.
    std::unique_ptr<SdlPlatform> platform;
    Scene scene;
};

// Wide margins take up rounding. Pure red passes, while the sky, about (25, 51, 153), yellow and
// white each fail on at least one channel.
bool Reddish(Rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; }
bool Greenish(Rgb c) { return c.g > 150 && c.r < 60 && c.b < 60; }

TEST_F(SdlRendererTest, CubeAheadFillsTheCentreAndTheWorldIsLeftHanded) {
    AddCamera();
    AddBox("ahead", {0, 0, 10}, {2, 2, 2}, Flat({1, 0, 0, 1}));
    AddBox("right", {6, 0, 10}, {1, 1, 1}, Flat({0, 1, 0, 1}));
    AddBox("above", {0, 4, 10}, {1, 1, 1}, Flat({1, 1, 0, 1}));
    AddBox("behind", {0, 0, -10}, {8, 8, 8}, Flat({1, 1, 1, 1}));
    Frame f = Draw();
    ASSERT_EQ(f.width, kW);
    ASSERT_EQ(f.height, kH);
    EXPECT_TRUE(Reddish(f.At(kW / 2, kH / 2)));
    EXPECT_LT(f.At(5, 5).Distance(sdltest::Bytes(kSky)), 6) << "corners show the camera's background";
    // +x is on the right half of the screen, +y on the upper half.
    sdltest::Box green = sdltest::InkBox(f, 0, 0, kW, kH, {0, 255, 0}, 200);
    sdltest::Box all = sdltest::InkBox(f, 0, 0, kW, kH, sdltest::Bytes(kSky));
    // The starting values are crossed: if no yellow pixel is found, yellowTop stays 360 and
    // yellowBottom 0, so the comparison of the two fails instead of passing on nothing.
    int greenPixels = 0, yellowTop = kH, yellowBottom = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Rgb c = f.At(x, y);
            if (Greenish(c)) {
                ++greenPixels;
                EXPECT_GT(x, kW / 2);
            }
            if (c.r > 150 && c.g > 150 && c.b < 60) yellowTop = std::min(yellowTop, y), yellowBottom = std::max(yellowBottom, y);
        }
    EXPECT_GT(greenPixels, 50);
    EXPECT_LT(yellowBottom, kH / 2);
    EXPECT_LE(yellowTop, yellowBottom);
    // Nothing behind the camera shows: only the three boxes differ from the sky.
    EXPECT_GT(all.x0, 0);
    EXPECT_FALSE(green.empty());
}

TEST_F(SdlRendererTest, ScreenshotIsAPngOfTheLastFrame) {
    AddCamera();
    AddBox("ahead", {0, 0, 10}, {2, 2, 2}, Flat({1, 0, 0, 1}));
    Frame drawn = Draw();
    std::string path = "/tmp/emberkeep_sdl_renderer_test.png";
    ASSERT_TRUE(platform->SaveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Frame loaded;
    ASSERT_TRUE(sdltest::DecodePng(bytes, loaded));
    EXPECT_EQ(loaded.width, kW);
    EXPECT_EQ(loaded.height, kH);
    EXPECT_EQ(loaded.rgb, drawn.rgb);
    EXPECT_TRUE(Reddish(loaded.At(kW / 2, kH / 2)));
    EXPECT_FALSE(platform->SaveScreenshot("/nonexistent-folder/shot.png"));
}

TEST_F(SdlRendererTest, LightShadesFacesAndFogHidesTheFarEdge) {
    // Raised by 3 and tipped down 15 degrees, the camera looks onto the top of the near box as
    // well as its front. From the box's own height the top would be hidden.
    Camera* cam = AddCamera({0, 3, 0}, Quat::Euler(15, 0, 0));
    auto lit = std::make_shared<Material>();
    lit->color = {0.8f, 0.8f, 0.8f, 1};
    AddBox("near", {-2, 0, 12}, {2, 2, 2}, lit);
    AddBox("far", {30, 10, 98}, {12, 12, 12}, Flat({1, 0, 0, 1}));
    // Replaces the 500 to 900 set by AddCamera, which would leave the red box clear of fog.
    cam->fogStart = 20, cam->fogEnd = 100;
    cam->fogColor = {0.9f, 0.9f, 0.9f, 1};
    // Normalised, this is about (0, -0.96, 0.29): down and slightly away from the camera. The top
    // face meets the light at a cosine of 0.96 and the front face at 0.29, far enough apart for
    // the brightness check.
    platform->light().direction = Vec3{0, -1, 0.3f}.Normalized();  // mostly from above
    Frame f = Draw();
    // The lit box shows two faces to the camera at different brightness.
    sdltest::Box box = sdltest::InkBox(f, 0, 0, kW / 2, kH, sdltest::Bytes(kSky));
    ASSERT_FALSE(box.empty());
    Rgb top = f.At((box.x0 + box.x1) / 2, box.y0 + 2), front = f.At((box.x0 + box.x1) / 2, box.y1 - 3);
    EXPECT_GT(std::abs(top.r - front.r), 20) << "faces towards and across the light differ";
    // At 98 of a fog that ends at 100, red has all but gone into the fog colour.
    sdltest::Box far = sdltest::InkBox(f, kW / 2, 0, kW, kH, sdltest::Bytes(kSky));
    ASSERT_FALSE(far.empty());
    Rgb c = f.At((far.x0 + far.x1) / 2, (far.y0 + far.y1) / 2);
    EXPECT_LT(c.Distance(sdltest::Bytes(cam->fogColor)), 40);
}

TEST_F(SdlRendererTest, RepeatedObjectsShareOneInstancedDraw) {
    AddCamera({0, 0, -20});
    auto mesh = Meshes::Box({1, 1, 1});
    auto mat = Flat({0, 1, 0, 1});
    for (int i = 0; i < 200; ++i) {
        GameObject* g = scene.CreateObject("tree");
        // Twenty columns by ten rows: index 0 lands at (-10, -5) and 199 at (9, 4). At 30 units
        // from the camera the view reaches about 30.8 to each side and 17.3 up, so none of these
        // is culled.
        g->transform.SetLocalPosition({static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 5, 10});
        g->transform.SetLocalScale({0.4f, 0.4f, 0.4f});
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = mat;
    }
    // Far off to the side: culled, never drawn.
    AddBox("offscreen", {500, 0, 10}, {1, 1, 1}, mat);
    Frame f = Draw();
    auto stats = platform->renderer().stats();
    EXPECT_EQ(stats.world.drawCalls, 1);
    EXPECT_EQ(stats.world.instances, 200);
    EXPECT_EQ(stats.world.culled, 1);
    // A tree covers about 0.4 / 30 / 0.577 * 180 = 4.2 pixels a side, some 17 pixels, so 200 of
    // them give near 3,400. The bound also proves that the instances stand in their own places:
    // stacked on one spot they would cover only a handful.
    EXPECT_GT(sdltest::CountInk(f, 0, 0, kW, kH, sdltest::Bytes(kSky)), 2000);
}

TEST_F(SdlRendererTest, MeshAndTextureChangesShowAfterAVersionBump) {
    AddCamera();
    auto mat = std::make_shared<Material>();
    // Unlike Flat, a white base without emission, under white ambient and a black lamp, shows the
    // texture's own colour whatever way the face points.
    mat->color = Color::White();
    mat->emission = {0, 0, 0, 0};
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 2;
    tex->rgba.assign(16, 0);
    for (int i = 0; i < 4; ++i) tex->rgba[i * 4] = 255, tex->rgba[i * 4 + 3] = 255;  // red
    mat->SetTexture("_MainTex", tex);
    MeshRenderer* r = AddBox("box", {0, 0, 5}, {2, 2, 2}, mat);
    platform->light().ambient = {1, 1, 1, 1};
    platform->light().color = {0, 0, 0, 1};
    EXPECT_TRUE(Reddish(Draw().At(kW / 2, kH / 2)));
    for (int i = 0; i < 4; ++i) tex->rgba[i * 4] = 0, tex->rgba[i * 4 + 1] = 255;  // green
    EXPECT_TRUE(Reddish(Draw().At(kW / 2, kH / 2))) << "unchanged until the version moves";
    // The version number, not the content, makes the renderer upload again. Code that edits pixels
    // or vertices in place has to raise it, or the screen keeps the old data, as the check above
    // shows.
    ++tex->version;
    EXPECT_TRUE(Greenish(Draw().At(kW / 2, kH / 2)));
    // Vertex colours multiply in; a new mesh version re-uploads them.
    for (auto& c : r->mesh->colors) c = {0, 0, 0, 1};
    ++r->mesh->version;
    Rgb dark = Draw().At(kW / 2, kH / 2);
    EXPECT_LT(dark.r + dark.g + dark.b, 30);
}

TEST_F(SdlRendererTest, BrokenMeshesAndTexturesAreSkippedNotFatal) {
    AddCamera();
    auto bad = std::make_shared<Mesh>();
    bad->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bad->indices = {0, 1, 7};  // past the last vertex
    GameObject* g = scene.CreateObject("bad");
    g->transform.SetLocalPosition({0, 0, 5});
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = bad;
    auto mat = Flat({1, 0, 0, 1});
    auto tex = std::make_shared<Texture>();
    tex->width = 64, tex->height = 64;  // but no pixels
    mat->SetTexture("_MainTex", tex);
    AddBox("ok", {0, 0, 8}, {2, 2, 2}, mat);
    scene.CreateObject("empty")->AddComponent<MeshRenderer>();  // no mesh, no material
    Frame f = Draw();
    EXPECT_TRUE(Reddish(f.At(kW / 2, kH / 2))) << "the box draws, its broken texture as white";
}

TEST_F(SdlRendererTest, TransparentSurfacesBlendOverWhatIsBehind) {
    AddCamera();
    AddBox("wall", {0, 0, 12}, {6, 6, 1}, Flat({1, 0, 0, 1}));
    auto glass = Flat({0, 0, 1, 0.5f});
    glass->transparent = true;
    AddBox("glass", {0, 0, 8}, {2, 2, 0.1f}, glass);
    Rgb c = Draw().At(kW / 2, kH / 2);
    // Half blue over red comes to about 127 in both channels. Without blending one of them would
    // be near zero: red if the glass hid the wall, blue if the glass were missing.
    EXPECT_GT(c.r, 90);
    EXPECT_GT(c.b, 90);
}

TEST_F(SdlRendererTest, PoseChannelTurnsThePartAtDrawTimeOnly) {
    AddCamera();
    GameObject* body = scene.CreateObject("body");
    body->transform.SetLocalPosition({0, 0, 10});
    auto controller = std::make_shared<AnimatorController>();
    controller->entry = "fly";
    AnimatorController::State fly;
    fly.name = "fly";
    // The curve is 1 at both keys, so the channel holds 1 between them and the part turns by 1 *
    // 90 degrees without the scene being stepped.
    fly.curves.push_back({"wing", {{0, 1}, {1, 1}}});
    controller->states.push_back(fly);
    body->AddComponent<Animator>()->SetController(controller);
    // A bar lying along x; the pose turns it upright about its z axis.
    MeshRenderer* wing = AddBox("wing", {}, {6, 0.5f, 0.5f}, Flat({0, 1, 0, 1}), body);
    wing->poseChannel = "wing";
    wing->poseAxis = {0, 0, 1};
    wing->poseDegrees = 90;
    Frame f = Draw();
    sdltest::Box b = sdltest::InkBox(f, 0, 0, kW, kH, sdltest::Bytes(kSky));
    ASSERT_FALSE(b.empty());
    EXPECT_GT(b.height(), 3 * b.width());
    // Compared exactly: the pose goes into what is drawn, and the transform keeps the identity it
    // was created with. A pose written back here could pile up frame after frame.
    Quat q = wing->transform().localRotation();
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 0);
    EXPECT_EQ(q.z, 0);
    EXPECT_EQ(q.w, 1);
}

TEST_F(SdlRendererTest, ParticlesShowAsSoftDotsBlendedByTheirSetting) {
    AddCamera();
    for (bool additive : {true, false}) {
        OrangeDot(additive ? "sparks" : "smoke", {additive ? -3.0f : 3.0f, 0, 10}, additive);
    }
    Frame f = Draw();
    Rgb sky = sdltest::Bytes(kSky);
    // Additive adds onto the blue sky; alpha blending covers it.
    Rgb added = f.At(ScreenX(-3, 10), kH / 2), covered = f.At(ScreenX(3, 10), kH / 2);
    // Orange, about (255, 128, 0), added to the sky's (25, 51, 153) clips red at 255 and leaves
    // blue at 153. Blended at full alpha it replaces the sky, and blue falls towards 0.
    EXPECT_GT(added.r, 200);
    EXPECT_GT(added.b, sky.b - 10);
    EXPECT_GT(covered.r, 200);
    EXPECT_LT(covered.b, 60);
    // The dot is round and soft: its edge fades back to the sky.
    EXPECT_LT(f.At(ScreenX(3, 10), kH / 2 - 45).Distance(sky), 40);
}

TEST_F(SdlRendererTest, ParticlesOutOfSightAreLeftOutButADotReachingIntoViewIsDrawn) {
    AddCamera();
    // Ahead; behind the camera; far off to the right; and just past the right
    // edge, with half its dot inside the picture.
    const Vec3 places[] = {{0, 0, 10}, {0, 0, -10}, {30, 0, 10}, {11, 0, 10}};
    // A dot of size 3 at z 10 has a radius of about 47 pixels. At x 11 its middle is on column
    // 662, past the last column 639, but it reaches in to about 615. At x 30 the middle is near
    // column 1255, far outside.
    for (Vec3 at : places) OrangeDot("sparks", at, false);
    Frame f = Draw();
    EXPECT_EQ(platform->renderer().stats().world.particles, 2);
    EXPECT_GT(f.At(kW / 2, kH / 2).r, 200);
    EXPECT_GT(f.At(kW - 1, kH / 2).r, 150) << "the dot whose middle is out of the picture shows its inner half";
}

TEST_F(SdlRendererTest, WorldTextFacesAlongItsForwardReadable) {
    AddCamera();
    GameObject* g = scene.CreateObject("title");
    g->transform.SetLocalPosition({0, 0, 10});
    g->transform.SetLocalRotation(Quat::Euler(0, 180, 0));  // its forward points back at the camera
    auto* t = g->AddComponent<TextMesh>();
    t->text = "L";
    t->size = 4;
    t->color = {0, 1, 0, 1};
    Frame f = Draw();
    sdltest::Box b = sdltest::InkBox(f, 0, 0, kW, kH, sdltest::Bytes(kSky), 150);
    ASSERT_FALSE(b.empty());
    // An "L" as read: the upright stroke on the left, the foot along the bottom.
    int leftColumn = 0, rightColumn = 0;
    for (int y = b.y0; y <= b.y1; ++y) {
        // Each column is taken an eighth of the width in from its side, clear of soft outer edges.
        // The left one runs down the whole upright and the right one crosses only the foot; a
        // mirrored L would swap the counts.
        leftColumn += Greenish(f.At(b.x0 + b.width() / 8, y));
        rightColumn += Greenish(f.At(b.x1 - b.width() / 8, y));
    }
    EXPECT_GT(leftColumn, 3 * rightColumn + 5);
}

TEST_F(SdlRendererTest, FrameCapHoldsTheRate) {
    AddCamera();
    platform->SetFrameCap(20);
    double start = platform->NowSeconds();
    // Render is called directly, because the saving and reading back in Draw take time of their
    // own and could hide a cap that does not hold. The bound is 5 / 20 - 0.01 = 0.24 seconds and
    // only a lower one, so a slow machine still passes.
    for (int i = 0; i < 6; ++i) platform->Render(scene);
    // The first frame opens the schedule; five more take a twentieth each.
    EXPECT_GE(platform->NowSeconds() - start, 5 / 20.0 - 0.01);
}

class SdlUiTest : public SdlRendererTest {
protected:
    void SetUp() override {
        SdlRendererTest::SetUp();
        // A skip leaves only the base SetUp. This body goes on running with no platform, so it has
        // to stop here itself.
        if (!platform) return;
        AddCamera();
        canvas = AddCanvas();
    }
    // A text on a black backing, so its ink is easy to find.
    Text* AddLabel(const std::string& s, Vec2 at, Vec2 size, Text::Align align = Text::Align::Left) {
        GameObject* g = AddWidget(canvas, "label", at, size);
        // The backing fills the whole rectangle, so whatever InkOf finds there that is not black
        // is text. Without it the sky between the letters would count as ink.
        g->AddComponent<Image>()->color = Color::Black();
        auto* t = g->AddComponent<Text>();
        t->text = s;
        t->fontSize = 48;
        t->align = align;
        t->valign = Text::VAlign::Top;
        return t;
    }
    sdltest::Box InkOf(const Frame& f, Vec2 at, Vec2 size) {
        // Canvas y grows upwards and frame rows downwards, so top and bottom swap: a label at y
        // 400, 250 high, covers rows 360 - 325 = 35 to 360 - 200 = 160.
        return sdltest::InkBox(f, Px(at.x), kH - Px(at.y + size.y), Px(at.x + size.x), kH - Px(at.y), {0, 0, 0});
    }
    Canvas* canvas = nullptr;
};

TEST_F(SdlUiTest, ImagesLandOnTheirRectangleWithTheirShape) {
    AddWidget(canvas, "square", {100, 100}, {200, 200})->AddComponent<Image>()->color = {1, 1, 0, 1};
    auto* round = AddWidget(canvas, "round", {400, 100}, {200, 200})->AddComponent<Image>();
    round->color = {1, 1, 0, 1};
    round->shape = Image::Shape::Circle;
    auto* half = AddWidget(canvas, "half", {700, 100}, {200, 200})->AddComponent<Image>();
    half->color = {1, 1, 1, 0.5f};
    GameObject* shrunk = AddWidget(canvas, "shrunk", {1000, 100}, {200, 200});
    shrunk->AddComponent<Image>()->color = {1, 1, 0, 1};
    shrunk->transform.SetLocalScale({0.5f, 0.5f, 1});
    Frame f = Draw();
    Rgb yellow{255, 255, 0}, sky = sdltest::Bytes(kSky);
    // Px halves canvas units at this window size, so the square from 100 to 300 fills pixels 50 to
    // 150. The samples at 105 and 95 fall on 52 and 47, either side of its edge.
    EXPECT_LT(f.AtFromBottom(Px(200), Px(200)).Distance(yellow), 10);
    EXPECT_LT(f.AtFromBottom(Px(105), Px(105)).Distance(yellow), 10) << "a square fills its corners";
    EXPECT_LT(f.AtFromBottom(Px(95), Px(200)).Distance(sky), 10);
    EXPECT_LT(f.AtFromBottom(Px(500), Px(200)).Distance(yellow), 10);
    EXPECT_LT(f.AtFromBottom(Px(405), Px(105)).Distance(sky), 10) << "a circle leaves its corners";
    Rgb mixed = f.AtFromBottom(Px(800), Px(200));
    EXPECT_NEAR(mixed.r, (255 + sky.r) / 2, 8);
    EXPECT_NEAR(mixed.b, (255 + sky.b) / 2, 8);
    // Scaled about its middle to half size.
    EXPECT_LT(f.AtFromBottom(Px(1100), Px(200)).Distance(yellow), 10);
    // Half size about the middle spans 1050 to 1150, so this point shows the sky. Scaling about
    // the lower-left corner would leave it yellow.
    EXPECT_LT(f.AtFromBottom(Px(1010), Px(110)).Distance(sky), 10);
}

TEST_F(SdlUiTest, TextKeepsAccentsLineBreaksAndLeadingSpaces) {
    struct Case {
        std::string a, b;
        const char* what;
    };
    Vec2 size{500, 250};
    Text* first = AddLabel("E", {50, 400}, size);
    Text* second = AddLabel("E", {650, 400}, size);
    Frame f = Draw();
    sdltest::Box plain = InkOf(f, {50, 400}, size);
    ASSERT_FALSE(plain.empty()) << "text draws";
    first->text = "É";
    second->text = "   E";
    f = Draw();
    sdltest::Box accented = InkOf(f, {50, 400}, size), indented = InkOf(f, {650, 400}, size);
    EXPECT_LT(accented.y0, plain.y0 - 3) << "the accent rises above the letter";
    EXPECT_EQ(accented.y1, plain.y1);
    EXPECT_GT(indented.x0 - Px(650), plain.x0 - Px(50) + 10) << "leading spaces push the text right";
    first->text = "E\nE";
    f = Draw();
    sdltest::Box two = InkOf(f, {50, 400}, size);
    EXPECT_GT(two.height(), 2 * plain.height());
    EXPECT_EQ(two.width(), plain.width());
}

TEST_F(SdlUiTest, OversizedAndOddTextIsHandled) {
    // With a 24-pixel font, 20,000 of these on one line run to hundreds of thousands of pixels,
    // far wider than a GL texture commonly may be.
    Text* huge = AddLabel(std::string(20000, 'W'), {0, 0}, {100, 100});
    huge->wrap = false;
    AddLabel("", {200, 0}, {100, 100});
    AddLabel("\xff\xfe broken \xc3", {400, 0}, {300, 100});
    AddLabel("\n\n  \n", {700, 0}, {300, 100});
    Text* tiny = AddLabel("tiny", {1000, 0}, {100, 100});
    tiny->fontSize = 0.001f;
    AddLabel("ok", {600, 400}, {300, 100});
    Draw();
    Frame f = Draw();
    EXPECT_FALSE(InkOf(f, {600, 400}, {300, 100}).empty()) << "the rest of the UI still draws";
}

TEST_F(SdlUiTest, TextAlignsAndWrapsInsideItsRectangle) {
    Vec2 size{600, 300};
    struct Case {
        Text::Align align;
        Text::VAlign valign;
    };
    const Case cases[] = {{Text::Align::Left, Text::VAlign::Top},
                          {Text::Align::Center, Text::VAlign::Middle},
                          {Text::Align::Right, Text::VAlign::Bottom}};
    for (const Case& c : cases) {
        Text* t = AddLabel("Ab", {300, 200}, size);
        t->align = c.align;
        t->valign = c.valign;
        Frame f = Draw();
        sdltest::Box ink = InkOf(f, {300, 200}, size);
        ASSERT_FALSE(ink.empty());
        int x0 = Px(300), x1 = Px(900), top = kH - Px(500), bottom = kH - Px(200);
        // Gaps in pixels between the ink and the rectangle, which spans columns 150 to 450 and
        // rows 110 to 260. The vertical limits below are looser than the horizontal ones, since a
        // line keeps room above and below its letters.
        int left = ink.x0 - x0, right = x1 - ink.x1, above = ink.y0 - top, below = bottom - ink.y1;
        if (c.align == Text::Align::Left) {
            EXPECT_LT(left, 8);
        }
        if (c.align == Text::Align::Right) {
            EXPECT_LT(right, 8);
        }
        if (c.align == Text::Align::Center) {
            EXPECT_NEAR(left, right, 4);
        }
        if (c.valign == Text::VAlign::Top) {
            EXPECT_LT(above, 15);
        }
        if (c.valign == Text::VAlign::Bottom) {
            EXPECT_LT(below, 15);
        }
        if (c.valign == Text::VAlign::Middle) {
            EXPECT_NEAR(above, below, 8);
        }
        t->gameObject().SetActive(false);
    }
    // Too long for one line: wraps at a space and stays within the width.
    Text* t = AddLabel("uno dos tres cuatro cinco seis siete", {300, 200}, size);
    Frame f = Draw();
    sdltest::Box ink = InkOf(f, {300, 200}, size);
    EXPECT_LE(ink.x1, Px(900));
    // With a 24-pixel font the ink of one line stays under 36 rows, so more than that means a
    // second line. The same bound, turned round, shows below that switching wrap off brings back a
    // single line.
    EXPECT_GT(ink.height(), Px(48) * 3 / 2);
    t->wrap = false;
    f = Draw();
    EXPECT_LT(InkOf(f, {300, 200}, size).height(), Px(48) * 3 / 2);
}

TEST_F(SdlUiTest, WidgetsDrawTheirState) {
    auto* slider = AddWidget(canvas, "slider", {100, 500}, {400, 40})->AddComponent<Slider>();
    slider->maxValue = 10;
    slider->SetValueWithoutNotify(5);
    auto* toggle = AddWidget(canvas, "toggle", {600, 500}, {60, 60})->AddComponent<Toggle>();
    GameObject* b = AddWidget(canvas, "button", {100, 100}, {200, 100});
    b->AddComponent<Image>()->color = {1, 1, 1, 1};
    auto* button = b->AddComponent<Button>();
    UiStyle& style = platform->uiStyle();
    style.sliderFill = {1, 0, 0, 1};
    style.sliderTrack = {0, 1, 0, 1};
    Frame f = Draw();
    EXPECT_TRUE(Reddish(f.AtFromBottom(Px(150), Px(520))));
    EXPECT_TRUE(Greenish(f.AtFromBottom(Px(450), Px(520))));
    Rgb off = f.AtFromBottom(Px(630), Px(525));
    Rgb idle = f.AtFromBottom(Px(200), Px(150));
    toggle->SetIsOnWithoutNotify(true);
    slider->SetValueWithoutNotify(10);
    // The pointer is given in canvas units, at the middle of the button's 100 to 300 by 100 to
    // 200. The id 7 ties this press to the release further down.
    scene.ui.PointerDown(7, {200, 150});
    ASSERT_TRUE(button->pressed());
    f = Draw();
    EXPECT_TRUE(Reddish(f.AtFromBottom(Px(450), Px(520)))) << "a full slider is filled to its end";
    Rgb pressed = f.AtFromBottom(Px(200), Px(150));
    EXPECT_LT(pressed.r, idle.r - 20) << "a held button darkens";
    int checkInk = sdltest::CountInk(f, Px(600), kH - Px(560), Px(660), kH - Px(500), off, 100);
    EXPECT_GT(checkInk, 20) << "a toggle that is on shows a tick";
    scene.ui.PointerUp(7, {200, 150});
    button->interactable = false;
    f = Draw();
    Rgb faded = f.AtFromBottom(Px(200), Px(150));
    EXPECT_LT(faded.Distance(sdltest::Bytes(kSky)), idle.Distance(sdltest::Bytes(kSky)) - 100);
}

TEST_F(SdlUiTest, SpritesJoystickKnobAndCaretShow) {
    // A 2x2 picture, rows from the top: red green / blue white.
    auto sprite = std::make_shared<Texture>();
    sprite->width = sprite->height = 2;
    sprite->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto* pic = AddWidget(canvas, "picture", {100, 100}, {200, 200})->AddComponent<Image>();
    pic->sprite = sprite;
    auto* stick = AddWidget(canvas, "stick", {700, 100}, {300, 300})->AddComponent<Joystick>();
    stick->handleRange = 1;
    UiStyle& style = platform->uiStyle();
    style.joystickBase = {0, 1, 0, 1};
    style.joystickKnob = {1, 0, 0, 1};
    style.caretBlinkSeconds = 0;
    Text* label = AddLabel("ab", {100, 450}, {400, 100});
    auto* field = label->gameObject().AddComponent<InputField>();
    field->textComponent = label;
    Frame f = Draw();
    EXPECT_TRUE(Reddish(f.AtFromBottom(Px(140), Px(260)))) << "the top row of the picture is at the top";
    // Of the four quarters only the white one is high in both blue and green, so these two checks
    // together name it.
    EXPECT_GT(f.AtFromBottom(Px(260), Px(140)).b, 200);
    EXPECT_GT(f.AtFromBottom(Px(260), Px(140)).g, 200);
    EXPECT_TRUE(Reddish(f.AtFromBottom(Px(850), Px(250)))) << "a knob at rest sits in the middle";
    int unfocused = sdltest::CountInk(f, Px(100), kH - Px(550), Px(500), kH - Px(450), {0, 0, 0});
    // The stick spans 700 to 1000, so its middle is (850, 250) and this press lies on its right
    // edge. The knob leaves the middle, which then shows the green base.
    scene.ui.PointerDown(3, {1000, 250});
    scene.ui.Focus(field);
    f = Draw();
    EXPECT_TRUE(Greenish(f.AtFromBottom(Px(850), Px(250))));
    EXPECT_TRUE(Reddish(f.AtFromBottom(Px(960), Px(250)))) << "pushed right, the knob follows";
    int focused = sdltest::CountInk(f, Px(100), kH - Px(550), Px(500), kH - Px(450), {0, 0, 0});
    EXPECT_GT(focused, unfocused + 10) << "a focused field shows its caret";
    scene.ui.PointerUp(3, {1000, 250});
}

TEST_F(SdlUiTest, ScreenSpaceParticlesDrawAtCanvasCoordinates) {
    GameObject* g = AddWidget(canvas, "click", {640, 360}, {10, 10});
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->screenSpace = true;
    ps->burst = 1;
    ps->speed = 0;
    ps->emissionRate = 0;
    ps->startSize = ps->endSize = 80;
    ps->startColor = ps->endColor = {1, 1, 1, 1};
    ps->additive = false;
    ps->Play();
    ASSERT_EQ(ps->AliveCount(), 1);
    // Read from the system instead of worked out from the widget, so the check holds wherever the
    // particle is born. The count asserted above makes index 0 valid.
    Vec3 at = ps->particles()[0].position;
    Frame f = Draw();
    Rgb c = f.AtFromBottom(Px(at.x), Px(at.y));
    EXPECT_GT(c.r + c.g + c.b, 600);
    EXPECT_LT(f.AtFromBottom(Px(at.x + 60), Px(at.y)).Distance(sdltest::Bytes(kSky)), 10);
}

TEST_F(SdlUiTest, ResizeFollowsTheWindowAndFullscreenTogglesSafely) {
    AddWidget(canvas, "corner", {0, 0}, {100, 100})->AddComponent<Image>()->color = {1, 1, 0, 1};
    SDL_SetWindowSize(platform->window(), 400, 300);
    Frame f = Draw();
    int w = 0, h = 0;
    platform->DrawableSize(w, h);
    EXPECT_EQ(f.width, w);
    EXPECT_EQ(f.height, h);
    // The whole reference screen fits; the taller window's extra height is extra units.
    float scale = std::min(w / 1280.0f, h / 720.0f);
    // At 400 by 300 the scale is min(0.3125, 0.417) = 0.3125, so the canvas measures 1280 by 960
    // units: the full width and 240 more in height.
    EXPECT_NEAR(canvas->PixelsPerUnit(), scale, 1e-5);
    EXPECT_NEAR(canvas->size.x, w / scale, 0.01);
    EXPECT_NEAR(canvas->size.y, h / scale, 0.01);
    // Plain pixels, because Px is tied to the starting height. The 100-unit square is about 31
    // pixels wide at 400 by 300, and the sky's green of 51 cannot pass for yellow's 255.
    EXPECT_GT(f.AtFromBottom(5, 5).g, 200) << "the UI keeps its corner after the resize";
    platform->ToggleFullscreen();
    Draw();
    platform->ToggleFullscreen();
    f = Draw();
    EXPECT_GT(f.width, 0);
}

}  // namespace
#endif
