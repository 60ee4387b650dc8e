/*
 * Flies a dragon object through scripted attitudes, one 1/60 s frame at a time, and checks where
 * the chasing FollowCamera ends up and how smoothly it gets there. The shared fixture owns the
 * scene, and its flight helper moves the target first, then steps the scene, then records the
 * camera's largest move and turn in a frame. Tests let the camera settle for some seconds, zero
 * those records where smoothness matters, and then fly the part under test. A derived fixture adds
 * solid blocks in the way, for rising over them and fading them. The tests of sudden obstacles and
 * of attitude angles stand apart from the fixtures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "scene/models/FollowCamera.h"

namespace {
constexpr float kDt = 1.0f / 60;

float Degrees(Quat a, Quat b) {
    float d = std::fabs(Quat::Dot(a.Normalized(), b.Normalized()));
    return 2 * std::acos(std::min(1.0f, d)) * Mathf::Rad2Deg;
}

// Drops the height so that dot products compare headings alone. A vertical vector has no heading
// left, so pass only vectors with some horizontal part.
Vec3 Flat(Vec3 v) { return Vec3{v.x, 0, v.z}.Normalized(); }

class Chase : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is class-wide, so without this a test would start from the clock the previous one
        // left.
        Time::Reset();
        dragon = scene.CreateObject("Dragon");
        dragon->transform.SetPosition({0, 20, 0});
        cam = scene.CreateObject("CamPlayer");
        follow = cam->AddComponent<FollowCamera>();
        follow->target = dragon;
    }
    // Flies the target for `seconds` at `speed` with the attitude given (the
    // heading turning at `turn` degrees a second), one frame at a time.
    void Fly(float heading, float pitch, float bank, float speed, float seconds, float turn = 0) {
        // The count is truncated, so a part frame at the end is dropped. Passing kDt itself gives
        // exactly one frame, which the frame-by-frame loops below rely on.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            heading += turn * kDt;
            Transform& t = dragon->transform;
            // The rotation is set before the move, so the dragon flies along this frame's heading.
            // Negative pitch points the nose up, and at speed 0 only the attitude changes.
            t.SetRotation(Quat::Euler(pitch, heading, bank));
            t.SetPosition(t.position() + t.forward() * speed * kDt);
            Vec3 before = cam->transform.position();
            Quat facing = cam->transform.rotation();
            scene.Step(kDt);
            maxStep = std::max(maxStep, (cam->transform.position() - before).Magnitude());
            maxTurn = std::max(maxTurn, Degrees(facing, cam->transform.rotation()));
        }
    }
    Vec3 Offset() const { return cam->transform.position() - dragon->transform.position(); }

    Scene scene;
    GameObject* dragon = nullptr;
    GameObject* cam = nullptr;
    FollowCamera* follow = nullptr;
    // Largest move and turn of the camera in one frame. Fly only raises them, across calls too, so
    // a test must zero them after settling or the first approach counts as a jump.
    float maxStep = 0, maxTurn = 0;
};

// 400 degrees is the same heading as 40, so a camera that does not wrap angles past a full turn is
// caught here.
class Headings : public Chase, public ::testing::WithParamInterface<float> {};

TEST_P(Headings, SettlesBehindAndAboveLookingAheadOfTheDragon) {
    const float heading = GetParam();
    dragon->transform.SetRotation(Quat::Euler(0, heading, 0));
    Fly(heading, 0, 0, 30, 4);
    const Vec3 forward = Flat(dragon->transform.forward());
    // Below -0.99 means within about 8 degrees of straight behind.
    EXPECT_LT(Vec3::Dot(Flat(Offset()), forward), -0.99f) << "behind";
    float along = std::sqrt(Offset().x * Offset().x + Offset().z * Offset().z);
    EXPECT_GT(along, follow->distance - 1);
    EXPECT_LT(along, follow->distance + 4) << "keeps up, a little behind at speed";
    EXPECT_NEAR(Offset().y, follow->height, 1.5f) << "above";
    Vec3 view = cam->transform.forward();
    EXPECT_GT(Vec3::Dot(Flat(view), forward), 0.99f) << "looks the way the dragon flies";
    EXPECT_LT(view.y, 0) << "and down at the ground ahead";
    Vec3 toDragon = (dragon->transform.position() - cam->transform.position()).Normalized();
    EXPECT_GT(Vec3::Dot(toDragon, view), std::cos(25 * Mathf::Deg2Rad)) << "the dragon in the middle of the view";
    EXPECT_NEAR(cam->transform.right().y, 0, 0.01f) << "level flight, level camera";
}

INSTANTIATE_TEST_SUITE_P(Chase, Headings, ::testing::Values(0.0f, 90.0f, -135.0f, 180.0f, 400.0f),
                         [](const auto& info) {
                             std::string n = std::to_string(static_cast<int>(info.param));
                             // Test names may hold only letters, digits and underscores, so -135
                             // becomes minus135.
                             return n[0] == '-' ? "minus" + n.substr(1) : n;
                         });

TEST_F(Chase, ClimbingLowersTheCameraAndDivingRaisesIt) {
    Fly(0, 0, 0, 20, 4);
    const float level = Offset().y;
    // The climb must come before the dive. It lifts the dragon from 20 to about 71 (20 x sin 40 x
    // 4 s = 51), and the dive then takes 27 off; diving first would end below the ground, where
    // the camera's floor would spoil the offset.
    Fly(0, -40, 0, 20, 4);
    const float climbing = Offset().y;
    Fly(0, 20, 0, 20, 4);
    const float diving = Offset().y;
    EXPECT_LT(climbing, level - 2);
    EXPECT_GT(diving, level + 1);
}

TEST_F(Chase, LeansAShareOfTheBank) {
    Fly(0, 0, -30, 20, 4);
    // The camera's right side dips by the share of the dragon's bank, no more.
    float lean = std::asin(cam->transform.right().y) * Mathf::Rad2Deg;
    // The height of the unit right vector is the sine of its tilt, hence the asin. A share of one
    // half, say, would give -15 degrees.
    EXPECT_NEAR(lean, -30 * follow->rollShare, 1.5f);
}

TEST_F(Chase, SwingsRoundATurnWithoutJerks) {
    Fly(0, 0, 0, 40, 3);
    maxStep = maxTurn = 0;
    Fly(0, 0, -30, 40, 6, 60);  // a full turn a little over every six seconds
    // About 1.08 units a frame: 40 units a second for the dragon's own flight and 25 for the swing
    // round it.
    EXPECT_LT(maxStep, (40 + 25) * kDt) << "no jump in place";
    // The dragon itself turns 60 / 60 = 1 degree a frame.
    EXPECT_LT(maxTurn, 3.0f) << "no jump in direction";
    // It lags the turn but stays on the dragon's tail.
    EXPECT_LT(Vec3::Dot(Flat(Offset()), Flat(dragon->transform.forward())), -0.5f);
}

TEST_F(Chase, NeverGoesUnderTheGround) {
    dragon->transform.SetPosition({0, 0.2f, 0});
    // A raised nose lowers the camera, so hovering at 0.2 with pitch -40 pulls it towards the
    // ground and puts the floor to work.
    Fly(0, -40, 0, 0, 3);
    EXPECT_GE(cam->transform.position().y, follow->minHeight - 1e-4f);
}

TEST_F(Chase, TakesOverFromTheOtherCameraAndEasesIntoPlace) {
    GameObject* menu = scene.CreateObject("CamGameover");
    menu->transform.SetPosition({0, 23, -25});
    menu->transform.LookAt({0, 24, 0});
    dragon->transform.SetRotation(Quat::Euler(0, 180, 0));  // facing the menu camera, as after a landing
    follow->startFrom = menu;
    cam->SetActive(false);
    scene.Step(kDt);
    cam->SetActive(true);
    // No step runs between switching on and these checks, so the activation itself must copy the
    // menu camera's pose; waiting for the next update would leave a frame from the wrong place.
    EXPECT_LT((cam->transform.position() - menu->transform.position()).Magnitude(), 1e-3f);
    EXPECT_LT(Degrees(cam->transform.rotation(), menu->transform.rotation()), 0.1f);
    // The dragon turns round to fly away, as the game's camera turn does.
    maxStep = maxTurn = 0;
    for (int i = 0; i < 180; ++i) {
        // Each frame blends in 1.5 / 60 = 0.025 of the way to the goal, so the turn slows towards
        // its end. 360 degrees faces the same way as the heading 0 flown afterwards.
        Quat towards = Quat::Nlerp(dragon->transform.rotation(), Quat::Euler(0, 360, 0), Mathf::Clamp01(1.5f * kDt));
        dragon->transform.SetRotation(towards);
        Vec3 before = cam->transform.position();
        Quat facing = cam->transform.rotation();
        scene.Step(kDt);
        maxStep = std::max(maxStep, (cam->transform.position() - before).Magnitude());
        maxTurn = std::max(maxTurn, Degrees(facing, cam->transform.rotation()));
    }
    // No jump: at most two degrees of its orbit round the dragon a frame.
    const float orbit = std::sqrt(follow->distance * follow->distance + follow->height * follow->height);
    EXPECT_LT(maxStep, orbit * 2 * Mathf::Deg2Rad);
    EXPECT_LT(maxTurn, 3.0f);
    Fly(0, 0, 0, 10, 3);
    EXPECT_LT(Vec3::Dot(Flat(Offset()), Flat(dragon->transform.forward())), -0.95f) << "behind it in the end";
}

// A low rig among tall blocks: the camera must rise over each one.
class Blocks : public Chase {
protected:
    void SetUp() override {
        Chase::SetUp();
        follow->distance = 10;
        follow->height = 3;
        dragon->transform.SetPosition({0, 2, 0});
        for (int i = 0; i < 6; ++i) {
            GameObject* g = scene.CreateObject("Bloque");
            looks.push_back(g->AddComponent<MeshRenderer>());
            // Staggered across the way, 12 units apart, each 8 high.
            float x = (i % 2 ? 1.0f : -1.0f) * 1.5f;
            // Lowest corner, highest corner and the renderer to fade. The x ranges alternate
            // between -4.5..1.5 and -1.5..4.5, so every block covers x = 0, the dragon's line; the
            // last one ends at z = 86.
            blocks.push_back({{x - 3, 0, 20.0f + 12 * i}, {x + 3, 8, 26.0f + 12 * i}, looks.back()});
        }
        // Ignores the place and radius asked for and appends every block, so the camera has to
        // sort out which ones matter.
        follow->blockers = [this](Vec3, float, std::vector<FollowCamera::Blocker>& out) {
            out.insert(out.end(), blocks.begin(), blocks.end());
        };
    }
    // The comparisons are strict: touching a face does not count as inside.
    bool Inside(Vec3 p) const {
        for (const auto& b : blocks)
            if (p.x > b.min.x && p.x < b.max.x && p.y > b.min.y && p.y < b.max.y && p.z > b.min.z && p.z < b.max.z)
                return true;
        return false;
    }
    std::vector<FollowCamera::Blocker> blocks;
    std::vector<MeshRenderer*> looks;
};

TEST_F(Blocks, RisesSmoothlyOverWhatItWouldComeDownIntoAndNeverEntersIt) {
    Fly(0, 0, 0, 0, 3);  // settled behind the hovering dragon, short of the blocks
    maxStep = 0;
    int inside = 0;
    float highest = 0;
    // Five seconds at 20 take the dragon to about z = 100, so the camera, some 10 behind, clears
    // the last block too. Flying single frames lets its place be checked after each one.
    for (int i = 0; i < static_cast<int>(5 / kDt); ++i) {
        Fly(0, 0, 0, 20, kDt);
        if (Inside(cam->transform.position())) ++inside;
        highest = std::max(highest, cam->transform.position().y);
    }
    EXPECT_EQ(inside, 0);
    EXPECT_GT(highest, 8) << "it went over the blocks";
    EXPECT_LT(maxStep, 20 * kDt + 0.4f) << "no jump";
    // Past them it sinks back to its own height over the open ground.
    Fly(0, 0, 0, 20, 6);
    // With the dragon at 2 and the rig 3 high, that is a height of about 5.
    EXPECT_NEAR(cam->transform.position().y, dragon->transform.position().y + follow->height, 0.5f);
}

TEST(FollowCameraFloor, WhatAppearsUnderItAtOnceItIsAboveAtOnce) {
    // The easing climbs over what it sees coming; what is there all of a
    // sudden (a tile laid under it, the dragon set down low) must not show
    // the camera inside it or under the ground for the frames the easing takes.
    struct Case {
        const char* what;
        bool block;  // a block appears under it; else the dragon drops below the ground
    };
    for (const Case& c : {Case{"a block", true}, Case{"the ground", false}}) {
        SCOPED_TRACE(c.what);
        Time::Reset();
        Scene local;
        GameObject* target = local.CreateObject("Dragon");
        target->transform.SetPosition({0, 20, 0});
        GameObject* eye = local.CreateObject("CamPlayer");
        auto* camera = eye->AddComponent<FollowCamera>();
        camera->target = target;
        std::vector<FollowCamera::Blocker> blocks;
        camera->blockers = [&](Vec3, float, std::vector<FollowCamera::Blocker>& out) {
            out.insert(out.end(), blocks.begin(), blocks.end());
        };
        for (int i = 0; i < 180; ++i) local.Step(kDt);
        const Vec3 at = eye->transform.position();
        float floor = camera->minHeight;
        if (c.block) {
            // The block is put round the settled camera, with its top 6 above it. The null
            // renderer makes it an obstacle with nothing to fade.
            blocks.push_back({{at.x - 4, 0, at.z - 4}, {at.x + 4, at.y + 6, at.z + 4}, nullptr});
            floor = at.y + 6 + camera->clearance;
        } else {
            target->transform.SetPosition({0, -30, 0});
        }
        int under = 0;
        float lowest = 1e9f;
        for (int i = 0; i < 60; ++i) {
            local.Step(kDt);
            lowest = std::min(lowest, eye->transform.position().y);
            // Counting starts with the first frame after the change, so even one frame spent
            // easing up fails.
            if (eye->transform.position().y < floor - 1e-3f) ++under;
        }
        EXPECT_EQ(under, 0) << "frames under its floor of " << floor << "; lowest " << lowest;
    }
}

TEST_F(Blocks, ABlockOnTheLineOfSightFadesAndTheOthersDoNot) {
    // One block between the camera and a dragon hovering just past it.
    dragon->transform.SetPosition({0, 2, 31});
    Fly(0, 0, 0, 0, 2);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(i);
        // Between means starting before the dragon and ending past the camera along z. With the
        // dragon at 31 and the camera about 10 behind, only the first block (20 to 26) qualifies;
        // the second starts at 32.
        bool between = Vec3::Dot(blocks[i].min - dragon->transform.position(), Vec3::Forward()) < 0 &&
                       blocks[i].max.z > cam->transform.position().z;
        if (between) {
            EXPECT_LT(looks[i]->opacity, 0.5f);
        } else {
            EXPECT_EQ(looks[i]->opacity, 1);
        }
    }
    // The camera switched off, everything shows again.
    cam->SetActive(false);
    for (MeshRenderer* r : looks) EXPECT_EQ(r->opacity, 1);
}

TEST_F(Chase, AShakeJoltsTheViewAndDiesAwayToTheSamePlace) {
    // Two cameras on the same dragon; one is shaken.
    GameObject* twin = scene.CreateObject("Twin");
    // The dragon keeps moving, so the shaken camera is compared with an unshaken twin of the same
    // settings and not with a remembered place.
    auto* steady = twin->AddComponent<FollowCamera>();
    steady->target = dragon;
    Fly(0, 0, 0, 10, 1);
    follow->Shake(0.6f, 0.4f);
    float apart = 0;
    for (int i = 0; i < 12; ++i) {
        Fly(0, 0, 0, 10, kDt);
        apart = std::max(apart, (cam->transform.position() - twin->transform.position()).Magnitude());
    }
    EXPECT_GT(apart, 0.1f);
    Fly(0, 0, 0, 10, 0.5f);
    EXPECT_LT((cam->transform.position() - twin->transform.position()).Magnitude(), 1e-4f);
}

TEST_F(Chase, OnATallScreenItRidesCloserAndOnAWideOneAsFarAsOnTheUsualOne) {
    GameObject* ui = scene.CreateObject("Canvas");
    auto* canvas = ui->AddComponent<Canvas>();
    follow->screen = canvas;
    struct Case {
        int w, h;
        float nearness;
    };
    // The nearness figures fit the square root of the screen's aspect over 16:9, capped at 1. For
    // 1000x1000 that is sqrt(0.5625) = 0.75; 2560x1080 would exceed 1 and stays at 1.
    for (Case c : {Case{1280, 720, 1}, Case{2560, 1080, 1}, Case{720, 1280, 0.5625f}, Case{1000, 1000, 0.75f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        canvas->SetScreenSize(c.w, c.h);
        // Hovering, because at speed the camera trails further back and would miss the 0.05
        // tolerance.
        Fly(0, 0, 0, 0, 4);
        Vec3 off = Offset();
        EXPECT_NEAR(std::hypot(off.x, off.z), follow->distance * c.nearness, 0.05f);
        EXPECT_NEAR(off.y, follow->height * c.nearness, 0.05f);
    }
}

TEST_F(Chase, WithoutATargetItStaysPut) {
    follow->target = nullptr;
    cam->transform.SetPosition({1, 2, 3});
    // The dragon still flies off here, so a camera that went on following it would show.
    Fly(0, 0, 0, 30, 1);
    EXPECT_EQ(cam->transform.position(), Vec3(1, 2, 3));
}

TEST(FollowCameraAttitude, ReadsHeadingPitchAndBankBack) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 30, 0}, {-40, -120, 0}, {0, 90, -25}, {15, 200, 20}};
    for (Vec3 c : cases) {
        Vec3 a = FollowCamera::Attitude(Quat::Euler(c.x, c.y, c.z));
        // Brings the heading into -180..180: 200 gives 740, then 20, then -160. The difference
        // below is wrapped the same way, so readings a full turn apart count as equal.
        float heading = std::fmod(c.y + 540, 360.0f) - 180;
        EXPECT_NEAR(a.x, c.x, 0.05f);
        EXPECT_NEAR(std::fmod(a.y - heading + 540, 360.0f) - 180, 0, 0.05f);
        EXPECT_NEAR(a.z, c.z, 0.5f);
    }
}
}  // namespace
