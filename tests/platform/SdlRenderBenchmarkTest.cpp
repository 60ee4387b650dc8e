// Frame time of a scene shaped like a game level (four ground tiles with
// their trees and houses, bats, a winged flyer breathing fire, the playing
// HUD) at 1280x720. Prints the figures; the 60 fps target (16.7 ms) is read
// from them, not asserted. Leaves its last frame in /tmp to look at.
#if defined(EMBERKEEP_DESKTOP)
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Joystick.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/SdlTestSupport.h"
#include "scene/Meshes.h"

namespace {

// Fills a scene with ground, a flyer, bats and a HUD, then steps and renders it for a fixed number
// of frames and reports the timings. Building happens once, in the constructor; after that the
// test touches the level through the clock label, which it rewrites each frame, and the renderer
// count, which it compares with the platform's own figures. The scene is held by reference and
// owns what is built, so it must outlive the level.
class LevelLikeScene {
public:
    explicit LevelLikeScene(Scene& s) : scene_(s) {
        BuildGround();
        BuildFlyer();
        BuildBats();
        BuildHud();
    }
    Text* clock = nullptr;
    // Counts the calls to Put: 4 tiles of 201, 5 for the flyer and 3 for each of 20 bats make 869.
    // The title is a TextMesh and is not included.
    std::size_t renderers = 0;

private:
    static std::shared_ptr<Material> Mat(Color c) {
        auto m = std::make_shared<Material>();
        m->color = c;
        return m;
    }
    // Mesh renderers are added through here so that the count stays true; one added directly would
    // break the final equality check. Callers pass the same mesh and material pointers for
    // repeated things, which is what lets those share a draw.
    MeshRenderer* Put(const std::string& name, GameObject* parent, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> mat, Vec3 at, Vec3 scale = Vec3::One()) {
        GameObject* g = scene_.CreateObject(name, parent);
        g->transform.SetLocalPosition(at);
        g->transform.SetLocalScale(scale);
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->material = std::move(mat);
        ++renderers;
        return r;
    }
    static std::shared_ptr<Texture> GroundTexture() {
        auto t = std::make_shared<Texture>();
        t->width = t->height = 64;
        // A fixed seed gives the same speckle on each run, so timings compare like with like.
        unsigned seed = 7;
        for (int i = 0; i < 64 * 64; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Takes the high byte, since the low bits of this kind of generator repeat quickly.
            // The result lies between 170 and 229, so it fits a byte; 200 gives the greenish pixel
            // 120, 200, 66.
            auto v = static_cast<std::uint8_t>(170 + (seed >> 24) % 60);
            t->rgba.insert(t->rgba.end(), {static_cast<std::uint8_t>(v * 3 / 5), v, static_cast<std::uint8_t>(v / 3), 255});
        }
        return t;
    }
    void BuildGround() {
        auto ground = Meshes::Plane(100, 10, {0.45f, 0.7f, 0.3f, 1});
        auto groundMat = Mat(Color::White());
        groundMat->SetTexture("_MainTex", GroundTexture());
        groundMat->EnableKeyword("_NORMALMAP");
        auto tree = Meshes::Cylinder(0.4f, 0.3f, 3, 6, {0.45f, 0.3f, 0.15f, 1});
        // Trunk and crown become one mesh, so a tree costs one renderer instead of two. The house
        // and its roof are joined the same way.
        Meshes::Append(*tree, *Meshes::Cylinder(2.2f, 0, 6, 8, {0.2f, 0.5f, 0.2f, 1}), {0, 2.5f, 0});
        auto house = Meshes::Box({5, 4, 6}, {0.85f, 0.8f, 0.7f, 1});
        Meshes::Append(*house, *Meshes::Cylinder(4.5f, 0, 2.5f, 4, {0.6f, 0.2f, 0.15f, 1}), {0, 2, 0});
        auto person = Meshes::Box({0.6f, 2, 0.6f});
        auto treeMat = Mat(Color::White()), houseMat = Mat(Color::White()), personMat = Mat({0.3f, 0.3f, 0.8f, 1});
        unsigned seed = 99;
        // Dropping 8 bits leaves 24, which a float holds exactly; dividing by 2^24 gives a
        // fraction from 0 to just under 1. A fraction of 0.5 between -48 and 48 gives 0. The seed
        // is shared by reference, so adding or removing a call moves everything placed after it.
        auto rnd = [&seed](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int tile = 0; tile < 4; ++tile) {
            // Two by two tiles, 100 apart to match the plane's size: tile 0 is at x -50, z 0 and
            // tile 3 at x 50, z 100.
            Vec3 origin{static_cast<float>(tile % 2) * 100 - 50, 0, static_cast<float>(tile / 2) * 100};
            GameObject* t = scene_.CreateObject("tile");
            t->transform.SetLocalPosition(origin);
            Put("ground", t, ground, groundMat, {});
            // Tiles are 100 wide, so offsets up to 48 keep the trunks within their own tile.
            for (int i = 0; i < 160; ++i) Put("tree", t, tree, treeMat, {rnd(-48, 48), 0, rnd(-48, 48)}, Vec3::One() * rnd(0.8f, 1.3f));
            for (int i = 0; i < 10; ++i) {
                Vec3 at{rnd(-40, 40), 0, rnd(-40, 40)};
                // Lifted by half the 4-high box; the villagers below are lifted by 1, half of
                // their 2.
                Put("house", t, house, houseMat, at + Vec3{0, 2, 0});
                for (int p = 0; p < 3; ++p) Put("villager", t, person, personMat, at + Vec3{rnd(-6, 6), 1, rnd(-6, 6)});
            }
        }
        GameObject* title = scene_.CreateObject("title");
        title->transform.SetLocalPosition({0, 22, 60});
        title->transform.SetLocalRotation(Quat::Euler(0, 180, 0));
        auto* tm = title->AddComponent<TextMesh>();
        tm->text = "Emberkeep";
        tm->size = 4;
        tm->color = {1, 0.62f, 0.2f, 1};
    }
    // One state with one curve, from -1 up to 1 at half the period and back to -1. Equal first and
    // last keys let the beat repeat without a jump.
    std::shared_ptr<AnimatorController> Flap(float period) {
        auto c = std::make_shared<AnimatorController>();
        c->entry = "fly";
        AnimatorController::State s;
        s.name = "fly";
        s.length = period;
        s.curves.push_back({"wing", {{0, -1}, {period / 2, 1}, {period, -1}}});
        c->states.push_back(s);
        return c;
    }
    void Wings(GameObject* body, float span, std::shared_ptr<Material> mat) {
        auto wing = Meshes::Box({span, 0.1f, span * 0.4f});
        // Position and axis both change sign with the side, so a single channel value moves the
        // two wings as mirror images. A span of 4 puts their centres at x -2 and 2. The channel
        // name must match the curve in Flap, whose controller each winged body's Animator is
        // given.
        for (float side : {-1.0f, 1.0f}) {
            MeshRenderer* w = Put("wing", body, wing, mat, {side * span * 0.5f, 0.2f, 0});
            w->poseChannel = "wing";
            w->poseAxis = {0, 0, side};
            w->poseDegrees = 35;
        }
    }
    void BuildFlyer() {
        GameObject* flyer = scene_.CreateObject("flyer");
        flyer->transform.SetLocalPosition({0, 14, 30});
        flyer->AddComponent<Animator>()->SetController(Flap(0.8f));
        auto skin = Mat({0.7f, 0.15f, 0.1f, 1});
        Put("body", flyer, Meshes::Sphere(1.2f, 12, 8), skin, {}, {1, 0.8f, 2.2f});
        Put("head", flyer, Meshes::Sphere(0.7f, 10, 6), skin, {0, 0.4f, 2.6f});
        Put("tail", flyer, Meshes::Cylinder(0.5f, 0, 3.5f, 6), skin, {0, 0, -2})->transform().SetLocalRotation(Quat::Euler(-90, 0, 0));
        Wings(flyer, 4, skin);
        GameObject* mouth = scene_.CreateObject("breath", flyer);
        mouth->transform.SetLocalPosition({0, 0.3f, 3.2f});
        mouth->transform.SetLocalRotation(Quat::Euler(25, 0, 0));
        auto* fire = mouth->AddComponent<ParticleSystem>();
        // Rate times lifetime sets the load: about 160 live particles here, and about 62 for each
        // smoke column below. The smoke needs 2.5 s to fill up, within the 4.5 s that the test
        // simulates.
        fire->emissionRate = 160;
        fire->lifetime = 1;
        fire->speed = 12;
        fire->coneAngle = 12;
        fire->startSize = 0.8f;
        fire->endSize = 3.5f;
        fire->startColor = {1, 0.8f, 0.3f, 1};
        fire->endColor = {0.9f, 0.2f, 0.05f, 0};
        fire->Play();
        for (int i = 0; i < 3; ++i) {
            GameObject* s = scene_.CreateObject("smoke");
            s->transform.SetLocalPosition({static_cast<float>(i) * 12 - 12, 3, 55});
            s->transform.SetLocalRotation(Quat::Euler(-90, 0, 0));
            auto* smoke = s->AddComponent<ParticleSystem>();
            smoke->emissionRate = 25;
            smoke->lifetime = 2.5f;
            smoke->speed = 3;
            smoke->startSize = 2;
            smoke->endSize = 6;
            smoke->startColor = {0.3f, 0.3f, 0.3f, 0.6f};
            smoke->endColor = {0.5f, 0.5f, 0.5f, 0};
            // Added light could only brighten the picture, so dark smoke has to be blended over
            // it.
            smoke->additive = false;
            smoke->Play();
        }
        GameObject* cam = scene_.CreateObject("camera");
        cam->transform.SetLocalPosition({0, 20, 15});
        cam->transform.SetLocalRotation(Quat::Euler(18, 0, 0));
        cam->AddComponent<Camera>();
    }
    void BuildBats() {
        auto body = Meshes::Sphere(0.4f, 8, 6, {0.2f, 0.15f, 0.2f, 1});
        auto mat = Mat(Color::White());
        // Body mesh, material and controller are shared by all the bats, while each has its own
        // Animator. Wings builds a new box per call, so wing meshes are shared by the two wings of
        // one bat and not across the flock.
        auto flap = Flap(0.3f);
        for (int i = 0; i < 20; ++i) {
            GameObject* bat = scene_.CreateObject("bat");
            // Five columns by four rows, at three heights: bat 7 is at x 0, height 13, z 50.
            bat->transform.SetLocalPosition({static_cast<float>(i % 5) * 6 - 12, 12 + static_cast<float>(i % 3), 45 + static_cast<float>(i / 5) * 5});
            bat->AddComponent<Animator>()->SetController(flap);
            Put("batBody", bat, body, mat, {});
            Wings(bat, 1.2f, mat);
        }
    }
    GameObject* Ui(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
        GameObject* g = scene_.CreateObject(name, parent);
        // Both anchors are the same point, so the size stays fixed and the offset is the distance
        // from the anchor to the centre. The bar's offset of -45 and height of 90 span -90 to 0,
        // flush with the top edge.
        g->AddComponent<RectTransform>()->Place(anchor, anchor, offset - size * 0.5f, offset + size * 0.5f);
        return g;
    }
    Text* Label(GameObject* parent, const std::string& s, Vec2 anchor, Vec2 offset, Vec2 size, float fontSize) {
        auto* t = Ui("label", parent, anchor, offset, size)->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
    void BuildHud() {
        GameObject* c = scene_.CreateObject("canvas");
        c->AddComponent<RectTransform>();
        c->AddComponent<Canvas>();
        auto* bar = Ui("bar", c, {0.5f, 1}, {0, -45}, {1280, 90})->AddComponent<Image>();
        bar->color = {0, 0, 0, 0.35f};
        // Kept for the test, which replaces this text before each render.
        clock = Label(c, "01:00", {0.5f, 1}, {0, -45}, {300, 80}, 56);
        clock->bold = true;
        Label(c, "Puntos: 12 450", {0, 1}, {200, -45}, {360, 60}, 34)->align = Text::Align::Left;
        auto* speed = Ui("speed", c, {1, 0}, {-250, 160}, {360, 40})->AddComponent<Slider>();
        speed->maxValue = 10;
        speed->SetValueWithoutNotify(4);
        Label(c, "Velocidad 4", {1, 0}, {-250, 210}, {360, 40}, 28);
        auto* gauge = Ui("gauge", c, {0.5f, 0}, {0, 60}, {500, 30})->AddComponent<Slider>();
        gauge->maxValue = 2;
        gauge->interactable = false;
        gauge->SetValueWithoutNotify(1.3f);
        for (int i = 0; i < 10; ++i) {
            // Ten dots 50 apart run from -225 to 225, centred on the anchor; the first six are
            // lit.
            auto* dot = Ui("dot", c, {0.5f, 0}, {static_cast<float>(i) * 50 - 225, 110}, {30, 30})->AddComponent<Image>();
            dot->shape = Image::Shape::Circle;
            dot->color = i < 6 ? Color{1, 0.5f, 0.1f, 1} : Color{1, 1, 1, 0.3f};
        }
        GameObject* pause = Ui("pause", c, {1, 1}, {-70, -45}, {90, 70});
        auto* face = pause->AddComponent<Image>();
        face->color = {0.16f, 0.11f, 0.09f, 0.88f};
        face->cornerRadius = 14;
        pause->AddComponent<Button>();
        Label(pause, "II", {0.5f, 0.5f}, {0, 0}, {90, 70}, 36);
        GameObject* fireButton = Ui("fire", c, {1, 0}, {-130, 330}, {170, 170});
        auto* round = fireButton->AddComponent<Image>();
        round->shape = Image::Shape::Circle;
        round->color = {0.9f, 0.35f, 0.1f, 0.8f};
        fireButton->AddComponent<Button>();
        Label(fireButton, "Fuego", {0.5f, 0.5f}, {0, 0}, {170, 60}, 30);
        Ui("stick", c, {0, 0}, {190, 190}, {300, 300})->AddComponent<Joystick>();
    }
    Scene& scene_;
};

// Takes a copy because it sorts. The index is rounded down with no interpolation: for 240 values
// the median is element 119 and p95 element 227. The list must not be empty, and p must lie
// between 0 and 1.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

TEST(SdlRenderBenchmark, LevelLikeSceneAt1280x720) {
    // Declared before the scene, so it is destroyed after it.
    std::unique_ptr<SdlPlatform> platform;
    SDLTEST_OPEN_OR_SKIP(platform, 1280, 720);
    Scene scene;
    LevelLikeScene level(scene);
    constexpr int kWarmUp = 30, kFrames = 240;
    std::vector<double> renderMs, frameMs;
    char clock[32];
    for (int i = 0; i < kWarmUp + kFrames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        // The step is a fixed 1/60 s however long the frame really took, so slow and fast machines
        // simulate the same motion.
        scene.Step(1.0f / 60, [&] { platform->PollEvents(scene); });
        // The clock label changes every frame, as the game's countdown does.
        std::snprintf(clock, sizeof clock, "00:%05.2f", 60 - i / 60.0);
        // A step of 1/60 is more than 0.01, so two decimals are enough to make each text new:
        // "00:60.00" first, "00:55.52" last.
        level.clock->text = clock;
        auto t1 = std::chrono::steady_clock::now();
        platform->Render(scene);
        glFinish();  // count the rasteriser's work, not only the submission
        auto t2 = std::chrono::steady_clock::now();
        // The first 30 frames run in full but are not recorded, which keeps first-use costs out of
        // the figures.
        if (i < kWarmUp) continue;
        renderMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        // Measured from before the step, so it adds simulation and event polling to the render
        // time.
        frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    auto stats = platform->renderer().stats();
    double mean = 0;
    for (double v : renderMs) mean += v;
    mean /= static_cast<double>(renderMs.size());
    std::printf("[ bench    ] %s\n", platform->glDescription().c_str());
    std::printf("[ bench    ] render mean %.2f ms, median %.2f ms, p95 %.2f ms; whole frame median %.2f ms\n", mean,
                Percentile(renderMs, 0.5), Percentile(renderMs, 0.95), Percentile(frameMs, 0.5));
    std::printf("[ bench    ] %zu renderers: %d instances in %d world draws (%d culled), %d particles, %d UI draws, %zu text blocks\n",
                level.renderers, stats.world.instances, stats.world.drawCalls, stats.world.culled,
                stats.world.particles, stats.uiDrawCalls, stats.textBlocks);
    platform->SaveScreenshot("/tmp/emberkeep_sdl_benchmark.png");
    // Repeated things share draws: a few dozen calls for hundreds of objects,
    // each of which is either drawn or culled.
    EXPECT_LT(stats.world.drawCalls, 40);
    // The sum can equal 869 only if these counters cover a single frame.
    EXPECT_EQ(static_cast<std::size_t>(stats.world.instances + stats.world.culled), level.renderers);
    // The HUD has five labels and the world one title, so the limit leaves room for some past
    // clock texts but not for one per frame.
    EXPECT_LT(stats.textBlocks, 60u) << "a clock showing 240 different texts does not keep them all";
}

}  // namespace
#endif
