#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Scene.h"
#include "platform/Time.h"
#include "scene/models/FollowCamera.h"

namespace {
constexpr float kDt = 1.0f / 60;

float Degrees(Quat a, Quat b) {
    float d = std::fabs(Quat::Dot(a.Normalized(), b.Normalized()));
    return 2 * std::acos(std::min(1.0f, d)) * Mathf::Rad2Deg;
}

Vec3 Flat(Vec3 v) { return Vec3{v.x, 0, v.z}.Normalized(); }

class Chase : public ::testing::Test {
protected:
    void SetUp() override {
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
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            heading += turn * kDt;
            Transform& t = dragon->transform;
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
    float maxStep = 0, maxTurn = 0;
};

class Headings : public Chase, public ::testing::WithParamInterface<float> {};

TEST_P(Headings, SettlesBehindAndAboveLookingAheadOfTheDragon) {
    const float heading = GetParam();
    dragon->transform.SetRotation(Quat::Euler(0, heading, 0));
    Fly(heading, 0, 0, 30, 4);
    const Vec3 forward = Flat(dragon->transform.forward());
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
                             return n[0] == '-' ? "minus" + n.substr(1) : n;
                         });

TEST_F(Chase, ClimbingLowersTheCameraAndDivingRaisesIt) {
    Fly(0, 0, 0, 20, 4);
    const float level = Offset().y;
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
    EXPECT_NEAR(lean, -30 * follow->rollShare, 1.5f);
}

TEST_F(Chase, SwingsRoundATurnWithoutJerks) {
    Fly(0, 0, 0, 40, 3);
    maxStep = maxTurn = 0;
    Fly(0, 0, -30, 40, 6, 60);  // a full turn a little over every six seconds
    EXPECT_LT(maxStep, (40 + 25) * kDt) << "no jump in place";
    EXPECT_LT(maxTurn, 3.0f) << "no jump in direction";
    // It lags the turn but stays on the dragon's tail.
    EXPECT_LT(Vec3::Dot(Flat(Offset()), Flat(dragon->transform.forward())), -0.5f);
}

TEST_F(Chase, NeverGoesUnderTheGround) {
    dragon->transform.SetPosition({0, 0.2f, 0});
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
    EXPECT_LT((cam->transform.position() - menu->transform.position()).Magnitude(), 1e-3f);
    EXPECT_LT(Degrees(cam->transform.rotation(), menu->transform.rotation()), 0.1f);
    // The dragon turns round to fly away, as the game's camera turn does.
    maxStep = maxTurn = 0;
    for (int i = 0; i < 180; ++i) {
        Quat towards = Quat::Nlerp(dragon->transform.rotation(), Quat::Euler(0, 360, 0), Mathf::Clamp01(1.5f * kDt));
        dragon->transform.SetRotation(towards);
        Vec3 before = cam->transform.position();
        Quat facing = cam->transform.rotation();
        scene.Step(kDt);
        maxStep = std::max(maxStep, (cam->transform.position() - before).Magnitude());
        maxTurn = std::max(maxTurn, Degrees(facing, cam->transform.rotation()));
    }
    EXPECT_LT(maxStep, 0.5f);
    EXPECT_LT(maxTurn, 3.0f);
    Fly(0, 0, 0, 10, 3);
    EXPECT_LT(Vec3::Dot(Flat(Offset()), Flat(dragon->transform.forward())), -0.95f) << "behind it in the end";
}

TEST_F(Chase, WithoutATargetItStaysPut) {
    follow->target = nullptr;
    cam->transform.SetPosition({1, 2, 3});
    Fly(0, 0, 0, 30, 1);
    EXPECT_EQ(cam->transform.position(), Vec3(1, 2, 3));
}

TEST(FollowCameraAttitude, ReadsHeadingPitchAndBankBack) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 30, 0}, {-40, -120, 0}, {0, 90, -25}, {15, 200, 20}};
    for (Vec3 c : cases) {
        Vec3 a = FollowCamera::Attitude(Quat::Euler(c.x, c.y, c.z));
        float heading = std::fmod(c.y + 540, 360.0f) - 180;
        EXPECT_NEAR(a.x, c.x, 0.05f);
        EXPECT_NEAR(std::fmod(a.y - heading + 540, 360.0f) - 180, 0, 0.05f);
        EXPECT_NEAR(a.z, c.z, 0.5f);
    }
}
}  // namespace
