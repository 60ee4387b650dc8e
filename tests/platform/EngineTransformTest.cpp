// Rotations and the transform hierarchy. The dragon steers by yaw, pitch and
// roll, the camera looks at it, villages hang houses under a root: a sign
// flipped anywhere here sends the dragon the wrong way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace {

// Allowed error per component. Checks on longer calculations or on angles in degrees pass a wider
// one.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = kTol) {
    // Each axis is compared on its own, with an absolute tolerance. A NaN makes its comparison
    // false, so it ends up as a failure instead of slipping through.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Two quaternions for the same rotation (q and -q) turn every axis alike.
::testing::AssertionResult SameRotation(Quat a, Quat b, float tol = kTol) {
    // A rotation is linear, so two that agree on the three axes agree on every vector. The first
    // axis that differs supplies the failure message.
    for (Vec3 v : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
        auto r = Near(a * v, b * v, tol);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// std::sin and std::cos take radians, while Quat::Euler takes degrees.
float Deg(float d) { return d * Mathf::Deg2Rad; }

// ---- conventions ----------------------------------------------------------------

struct AxisCase {
    const char* name;
    // Degrees about x (pitch), y (yaw) and z (roll).
    Vec3 euler;
    Vec3 in;
    Vec3 out;
};

class EngineEulerAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(EngineEulerAxes, TurnsTheWayTheGameExpects) {
    const AxisCase& tc = GetParam();
    EXPECT_TRUE(Near(Quat::Euler(tc.euler) * tc.in, tc.out));
}

// 0.5 and about 0.866. A pitch of 30 therefore turns (0, 0, 1) into (0, -0.5, 0.866).
const float s30 = std::sin(Deg(30)), c30 = std::cos(Deg(30));

// AllThree fixes the whole order: a roll of 90 takes +x to +y, a pitch of 30 takes that to (0,
// c30, s30), and a yaw of 90 carries the z part over to x, giving (s30, c30, 0). The cases that
// combine two turns would give another vector if their order were swapped.
INSTANTIATE_TEST_SUITE_P(
    Conventions, EngineEulerAxes,
    ::testing::Values(
        // A positive yaw carries +z towards +x.
        AxisCase{"YawForwardToRight", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        AxisCase{"YawRightToBack", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        AxisCase{"NegativeYawForwardToLeft", {0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        AxisCase{"HalfTurn", {0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
        // A positive pitch lowers the nose.
        AxisCase{"PitchLowersForward", {30, 0, 0}, {0, 0, 1}, {0, -s30, c30}},
        AxisCase{"PitchStraightDown", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        // A positive roll raises the right wing.
        AxisCase{"RollRaisesRight", {0, 0, 30}, {1, 0, 0}, {c30, s30, 0}},
        AxisCase{"RollKeepsForward", {0, 0, 45}, {0, 0, 1}, {0, 0, 1}},
        // z first, then x, then y.
        AxisCase{"PitchBeforeYaw", {90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
        AxisCase{"RollBeforeYaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        AxisCase{"RollBeforePitch", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        AxisCase{"AllThree", {30, 90, 90}, {1, 0, 0}, {s30, c30, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineMath, TransformAxesFollowTheRotation) {
    Scene scene;
    Transform& t = scene.CreateObject("Dragon")->transform;
    // With this yaw all of forward, right and the expected signs differ from the unrotated axes,
    // so accessors that ignored the rotation or turned it the other way would fail.
    t.SetEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(t.right(), {0, 0, -1}));
    EXPECT_TRUE(Near(t.up(), {0, 1, 0}));
}

// ---- EulerAngles --------------------------------------------------------------------

struct EulerCase {
    Vec3 in;
    Vec3 expected;  // in [0, 360)
};

class EngineEulerAngles : public ::testing::TestWithParam<EulerCase> {};

// Shortest way round the circle. 359.99 and 0.01 are 359.98 apart as numbers but 0.02 as angles,
// so a result just below 360 still matches an expected 0. The fmod removes full turns first.
float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST_P(EngineEulerAngles, InvertsEuler) {
    const EulerCase& tc = GetParam();
    Vec3 got = Quat::Euler(tc.in).EulerAngles();
    // 360 itself is not allowed. Wrapping a tiny negative angle by adding 360 can round to exactly
    // 360 in float, which this check would catch.
    for (float v : {got.x, got.y, got.z}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 360.0f);
    }
    EXPECT_LT(AngleGap(got.x, tc.expected.x), 0.01f) << got.x;
    EXPECT_LT(AngleGap(got.y, tc.expected.y), 0.01f) << got.y;
    EXPECT_LT(AngleGap(got.z, tc.expected.z), 0.01f) << got.z;
    // Compared with the original input, not with the expected angles, so a mistake in the table
    // cannot hide a wrong rotation.
    EXPECT_TRUE(SameRotation(Quat::Euler(got), Quat::Euler(tc.in)));
}

// Each pitch stays strictly within 90 degrees of level. The same rotation can also be written with
// a pitch beyond that and the other two angles half a turn away, so this limit is what lets the
// table name one answer. In the case with 400 and -370, full turns drop out: 400 - 360 = 40 and
// -370 + 720 = 350.
INSTANTIATE_TEST_SUITE_P(
    RoundTrip, EngineEulerAngles,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-10, 0, 0}, {350, 0, 0}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                      EulerCase{{0, 0, -45}, {0, 0, 315}}, EulerCase{{45, 135, 225}, {45, 135, 225}},
                      EulerCase{{-80, 359, 1}, {280, 359, 1}}, EulerCase{{80, 400, -370}, {80, 40, 350}},
                      EulerCase{{30, 180, 0}, {30, 180, 0}}, EulerCase{{0, 0, 180}, {0, 0, 180}},
                      EulerCase{{5, 720, 0}, {5, 0, 0}}));

// Straight up or down the roll folds into the heading; the rotation must stay.
TEST(EngineMath, EulerAnglesAtGimbalLockKeepTheRotation) {
    // At a pitch of 90 only yaw minus roll counts, so {90, 30, 20} is the same rotation as {90,
    // 10, 0}; at -90 it is their sum, so {-90, 30, 20} equals {-90, 50, 0}. Yaw and roll can't be
    // compared one by one here, so the test checks the rotation and the pitch.
    const Vec3 cases[] = {{90, 30, 20}, {-90, 30, 20}, {90, 0, 0}, {270, 200, 10}, {90, 0, 90}};
    for (Vec3 e : cases) {
        Vec3 got = Quat::Euler(e).EulerAngles();
        EXPECT_TRUE(SameRotation(Quat::Euler(got), Quat::Euler(e), 1e-3f)) << e.x << " " << e.y << " " << e.z;
        EXPECT_LT(AngleGap(got.x, e.x), 0.01f);
    }
}

// ---- LookAt, Rotate, RotateAround ---------------------------------------------------

struct LookCase {
    Vec3 from, target;
};

class EngineLookAt : public ::testing::TestWithParam<LookCase> {};

TEST_P(EngineLookAt, PointsForwardAtTheTargetStayingUpright) {
    const LookCase& tc = GetParam();
    Scene scene;
    Transform& cam = scene.CreateObject("Camera")->transform;
    cam.SetLocalPosition(tc.from);
    cam.SetEulerAngles({10, 20, 30});  // whatever it was before
    cam.LookAt(tc.target);
    Vec3 dir = (tc.target - tc.from).Normalized();
    EXPECT_TRUE(Near(cam.forward(), dir));
    // A level right axis rules out roll but would also hold for a camera turned upside down, hence
    // the check on up() that follows.
    EXPECT_NEAR(cam.right().y, 0.0f, kTol) << "no roll";
    EXPECT_GT(cam.up().y, 0.0f) << "not upside down";
    EXPECT_NEAR(Vec3::Dot(cam.up(), cam.forward()), 0.0f, kTol);
}

// The last two targets lie almost straight below, where little is left of the direction to take a
// heading from. None is exactly vertical: up().y would then be 0 and the upright check could not
// hold. That case has its own test.
INSTANTIATE_TEST_SUITE_P(Targets, EngineLookAt,
                         ::testing::Values(LookCase{{0, 0, 0}, {0, 0, 10}}, LookCase{{0, 0, 0}, {0, 0, -10}},
                                           LookCase{{0, 0, 0}, {10, 0, 0}}, LookCase{{0, 0, 0}, {-3, 0, -4}},
                                           LookCase{{0, 10, -20}, {0, 0, 0}}, LookCase{{5, 2, 5}, {-7, 9, 1}},
                                           LookCase{{0, 50, 0}, {1, 0, 0.5f}}, LookCase{{0, 0, 0}, {0, -1, -0.01f}}));

TEST(EngineMath, LookAtStraightUpOrAtItselfStaysDefined) {
    Scene scene;
    Transform& t = scene.CreateObject("Camera")->transform;
    // Straight up leaves the heading open, so nothing but the forward axis is checked.
    t.LookAt({0, 10, 0});
    EXPECT_TRUE(Near(t.forward(), {0, 1, 0}));
    Quat before = t.rotation();
    // The direction to its own position has zero length and can't be normalised; the rotation has
    // to stay as it was.
    t.LookAt(t.position());
    EXPECT_TRUE(SameRotation(t.rotation(), before));
}

struct AroundCase {
    const char* name;
    Vec3 point, axis;
    float degrees;
    // The object has no parent and starts unrotated, so start is also its world position and
    // forward is simply where +z ends up.
    Vec3 start, position, forward;
};

class EngineRotateAround : public ::testing::TestWithParam<AroundCase> {};

TEST_P(EngineRotateAround, TurnsPositionAndFacingTogether) {
    const AroundCase& tc = GetParam();
    Scene scene;
    Transform& t = scene.CreateObject("Orbiter")->transform;
    t.SetLocalPosition(tc.start);
    t.RotateAround(tc.point, tc.axis, tc.degrees);
    EXPECT_TRUE(Near(t.position(), tc.position, 1e-3f));
    EXPECT_TRUE(Near(t.forward(), tc.forward));
}

// OffCentre by numbers: the start minus the point is (0, 3, 5), a turn of -90 about up makes it
// (-5, 3, 0), and adding the point back gives (0, 3, 5). LongAxis uses an axis of length 5 and
// must turn just as far as a unit axis.
INSTANTIATE_TEST_SUITE_P(
    Orbits, EngineRotateAround,
    ::testing::Values(AroundCase{"QuarterAboutUp", {0, 0, 0}, {0, 1, 0}, 90, {0, 0, 10}, {10, 0, 0}, {1, 0, 0}},
                      AroundCase{"HalfAboutUp", {0, 0, 0}, {0, 1, 0}, 180, {0, 0, 10}, {0, 0, -10}, {0, 0, -1}},
                      AroundCase{"OffCentre", {5, 0, 5}, {0, 1, 0}, -90, {5, 3, 10}, {0, 3, 5}, {-1, 0, 0}},
                      AroundCase{"AboutRight", {0, 0, 0}, {1, 0, 0}, 90, {0, 0, 10}, {0, -10, 0}, {0, -1, 0}},
                      AroundCase{"LongAxis", {0, 0, 0}, {0, 5, 0}, 90, {0, 0, 10}, {10, 0, 0}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineMath, RotateTurnsAboutTheObjectsOwnAxis) {
    Scene scene;
    Transform& t = scene.CreateObject("Dragon")->transform;
    t.SetEulerAngles({0, 90, 0});  // heading +x
    // After the yaw the object's own right wing points to world -z. Turning about world +x instead
    // would leave a heading of +x unchanged, so the lowered nose proves that the local axis is
    // used.
    t.Rotate(Vec3::Right(), 30);    // then nose down about its own right wing
    EXPECT_TRUE(Near(t.forward(), {c30, -s30, 0}));
    EXPECT_TRUE(Near(t.eulerAngles(), {30, 90, 0}, 1e-2f));
}

// ---- hierarchy ----------------------------------------------------------------------

TEST(EngineTransform, ChildWorldPoseComposesTheParents) {
    // A point is scaled, then turned, then shifted at each level, from the innermost parent
    // outwards. The parents that are rotated have uniform scale, so the world scale of the chimney
    // is a plain product per axis.
    Scene scene;
    GameObject* village = scene.CreateObject("Village");
    GameObject* house = scene.CreateObject("House", village);
    GameObject* chimney = scene.CreateObject("Chimney", house);
    village->transform.SetLocalPosition({10, 0, 0});
    village->transform.SetLocalRotation(Quat::Euler(0, 90, 0));
    village->transform.SetLocalScale({2, 2, 2});
    house->transform.SetLocalPosition({0, 0, 1});
    house->transform.SetLocalRotation(Quat::Euler(0, 90, 0));
    chimney->transform.SetLocalPosition({0, 1, 1});
    chimney->transform.SetLocalScale({0.5f, 3, 1});

    // The offset (0, 0, 1) doubles to (0, 0, 2), the village yaw turns it to (2, 0, 0), and the
    // village position makes it (12, 0, 0).
    EXPECT_TRUE(Near(house->transform.position(), {12, 0, 0}));
    EXPECT_TRUE(Near(house->transform.forward(), {0, 0, -1}));
    // Village turns +z to +x and doubles; House turns again: +z ends up -z.
    EXPECT_TRUE(Near(chimney->transform.position(), {12, 2, -2}));
    EXPECT_TRUE(Near(chimney->transform.lossyScale(), {1, 6, 2}));
    EXPECT_TRUE(SameRotation(chimney->transform.rotation(), Quat::Euler(0, 180, 0)));
    EXPECT_TRUE(Near(house->transform.TransformPoint({1, 0, 0}), {10, 0, 0}));
    // The chimney's world position, taken back into the space of the house, must give its local
    // position again.
    EXPECT_TRUE(Near(house->transform.InverseTransformPoint({12, 2, -2}), {0, 1, 1}));
}

TEST(EngineTransform, SettingTheWorldPoseOfAChildKeepsItThere) {
    Scene scene;
    GameObject* parent = scene.CreateObject("Parent");
    parent->transform.SetLocalPosition({3, 4, 5});
    parent->transform.SetLocalRotation(Quat::Euler(20, 70, -10));
    parent->transform.SetLocalScale({2, 2, 2});
    GameObject* child = scene.CreateObject("Child", parent);
    // The setters take world values, so the parent's shift, turn and scale of 2 have to be undone
    // to find the local ones. Setting the rotation afterwards must not move the child.
    child->transform.SetPosition({-1, 7, 2});
    child->transform.SetRotation(Quat::Euler(0, 45, 0));
    EXPECT_TRUE(Near(child->transform.position(), {-1, 7, 2}, 1e-3f));
    EXPECT_TRUE(SameRotation(child->transform.rotation(), Quat::Euler(0, 45, 0)));
    // Moves along the world axes: x goes from -1 to 0 although the child is turned by 45 degrees
    // and its parent is both turned and scaled.
    child->transform.Translate({1, 0, 0});
    EXPECT_TRUE(Near(child->transform.position(), {0, 7, 2}, 1e-3f));
}

struct ReparentCase {
    const char* name;
    // Despite its name this decides about the whole pose: with true the world position, rotation
    // and scale are kept, with false the local ones.
    bool worldPositionStays;
};

class EngineReparent : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(EngineReparent, KeepsWorldOrLocalPose) {
    const bool stays = GetParam().worldPositionStays;
    Scene scene;
    GameObject* mouth = scene.CreateObject("Mouth");
    mouth->transform.SetLocalPosition({0, 5, 10});
    mouth->transform.SetLocalRotation(Quat::Euler(0, 90, 0));
    mouth->transform.SetLocalScale({2, 2, 2});
    GameObject* flame = scene.CreateObject("Flame");
    flame->transform.SetLocalPosition({1, 2, 3});
    flame->transform.SetLocalRotation(Quat::Euler(10, 0, 0));
    flame->transform.SetLocalScale({1, 3, 1});
    // Taken while the flame is still a root, before the parent can affect it.
    const Vec3 worldPos = flame->transform.position();
    const Quat worldRot = flame->transform.rotation();
    const Vec3 worldScale = flame->transform.lossyScale();

    flame->transform.SetParent(&mouth->transform, stays);
    ASSERT_EQ(flame->parent(), mouth);
    if (stays) {
        EXPECT_TRUE(Near(flame->transform.position(), worldPos, 1e-3f));
        EXPECT_TRUE(SameRotation(flame->transform.rotation(), worldRot));
        // Under a parent scaled by 2 the local scale has to become (0.5, 1.5, 0.5) for the world
        // scale to stay at (1, 3, 1).
        EXPECT_TRUE(Near(flame->transform.lossyScale(), worldScale)) << "the flame keeps its size";
    } else {
        EXPECT_TRUE(Near(flame->transform.localPosition(), {1, 2, 3}));
        // (1, 2, 3) doubles to (2, 4, 6), a yaw of 90 turns it into (6, 4, -2), and adding (0, 5,
        // 10) gives (6, 9, 8).
        EXPECT_TRUE(Near(flame->transform.position(), {6, 9, 8}));
        EXPECT_TRUE(Near(flame->transform.lossyScale(), {2, 6, 2}));
    }

    // And back out to the root.
    flame->transform.SetParent(nullptr, stays);
    EXPECT_EQ(flame->parent(), nullptr);
    // Mouth is a root too, so this shows that an object coming back to the top level goes to the
    // end of the list.
    EXPECT_EQ(scene.roots().back(), &flame->transform);
    if (stays) {
        EXPECT_TRUE(Near(flame->transform.position(), worldPos, 1e-3f));
        EXPECT_TRUE(Near(flame->transform.lossyScale(), worldScale));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineReparent,
                         ::testing::Values(ReparentCase{"WorldStays", true}, ReparentCase{"LocalStays", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineTransform, ReparentingKeepsSiblingsAndRootsInOrder) {
    Scene scene;
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    GameObject* c = scene.CreateObject("C");
    EXPECT_EQ(scene.roots(), (std::vector<Transform*>{&a->transform, &b->transform, &c->transform}));
    // Each move must take the object out of its old list as well as add it to the new one.
    // Children appear in the order they were attached, and those left behind keep their order.
    b->transform.SetParent(&a->transform);
    c->transform.SetParent(&a->transform);
    EXPECT_EQ(scene.roots(), (std::vector<Transform*>{&a->transform}));
    EXPECT_EQ(a->transform.children(), (std::vector<Transform*>{&b->transform, &c->transform}));
    b->transform.SetParent(&c->transform);
    EXPECT_EQ(a->transform.children(), (std::vector<Transform*>{&c->transform}));
    EXPECT_EQ(b->Path(), "A/C/B");
}

// A parent may not become its own descendant: that would loop forever in
// every position lookup. Such a call leaves the hierarchy as it was.
TEST(EngineTransform, SetParentRefusesToMakeALoop) {
    Scene scene;
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B", a);
    GameObject* c = scene.CreateObject("C", b);
    a->transform.SetLocalPosition({1, 0, 0});
    // First a grandchild as the parent, then the object itself: the refusal has to look up the
    // whole chain, not just at the direct parent.
    a->transform.SetParent(&c->transform);
    a->transform.SetParent(&a->transform);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), b);
    // Reading a world position walks up the parents, so this would not return if a loop had been
    // made. The value is the offset of A alone, since B and C have none.
    EXPECT_TRUE(Near(c->transform.position(), {1, 0, 0}));
    EXPECT_EQ(scene.roots(), (std::vector<Transform*>{&a->transform}));
}

}  // namespace
