// Contacts: trigger enters (the dragon's bite zone touching a villager, a
// pickup touching the dragon) and the grid broad phase that keeps an endless
// landscape full of houses cheap to test against.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {

using Log = std::vector<std::string>;
constexpr float kDt = 1.0f / 60.0f;

// Logs "<frame>:<self><-<other>" for each trigger enter this object receives.
class EnterLog : public Component {
public:
    explicit EnterLog(Log& log) : log_(log) {}
    void OnTriggerEnter(Collider& other) override {
        log_.push_back(std::to_string(Time::frameCount) + ":" + gameObject().name + "<-" + other.gameObject().name);
    }

private:
    Log& log_;
};

struct ShapeSpec {
    Collider::Shape shape = Collider::Shape::Sphere;
    float radius = 1;
    float height = 2;
    Vec3 size = Vec3::One();
    bool trigger = false;
    Vec3 euler;
};

Collider* AddShape(GameObject* go, const ShapeSpec& s) {
    auto* c = go->AddComponent<Collider>();
    c->shape = s.shape;
    c->radius = s.radius;
    c->height = s.height;
    c->size = s.size;
    c->isTrigger = s.trigger;
    go->transform.SetLocalRotation(Quat::Euler(s.euler));
    return c;
}

ShapeSpec Sphere(float r, bool trigger = false) {
    ShapeSpec s;
    s.radius = r;
    s.trigger = trigger;
    return s;
}
ShapeSpec Box(Vec3 size, bool trigger = false, Vec3 euler = {}) {
    ShapeSpec s;
    s.shape = Collider::Shape::Box;
    s.size = size;
    s.trigger = trigger;
    s.euler = euler;
    return s;
}
ShapeSpec Capsule(float r, float h, bool trigger = false, Vec3 euler = {}) {
    ShapeSpec s;
    s.shape = Collider::Shape::Capsule;
    s.radius = r;
    s.height = h;
    s.trigger = trigger;
    s.euler = euler;
    return s;
}

// A stays at the origin; B moves along x: apart, three frames touching,
// apart, touching again.
struct EnterCase {
    const char* name;
    ShapeSpec a, b;
    float touchX;  // B's x while touching (it also visits touchX - 0.1 and - 0.2)
};

class EngineTriggerEnter : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EngineTriggerEnter, ReportedOncePerTouchToBothSides) {
    const EnterCase& tc = GetParam();
    Scene scene;
    Log log;
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    AddShape(a, tc.a);
    AddShape(b, tc.b);
    a->AddComponent<EnterLog>(log);
    b->AddComponent<EnterLog>(log);
    const float xs[] = {20, tc.touchX, tc.touchX - 0.1f, tc.touchX - 0.2f, 20, tc.touchX, 20};
    for (float x : xs) {
        b->transform.SetLocalPosition({x, 0, 0});
        scene.Step(kDt);
    }
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"2:A<-B", "2:B<-A", "6:A<-B", "6:B<-A"}));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EngineTriggerEnter,
    ::testing::Values(EnterCase{"SphereTriggerSphere", Sphere(1, true), Sphere(1), 1.9f},
                      EnterCase{"SphereSphereTrigger", Sphere(1), Sphere(1, true), 1.9f},
                      EnterCase{"TwoTriggers", Sphere(1, true), Sphere(0.5f, true), 1.4f},
                      EnterCase{"BoxTriggerSphere", Box({2, 2, 2}, true), Sphere(0.5f), 1.4f},
                      EnterCase{"TurnedBoxTriggerSphere", Box({2, 2, 2}, true, {0, 45, 0}), Sphere(0.5f), 1.85f},
                      EnterCase{"CapsuleTriggerBox", Capsule(0.5f, 4, true), Box({1, 1, 1}), 0.95f},
                      EnterCase{"LyingCapsuleTriggerSphere", Capsule(0.5f, 4, true, {0, 0, 90}), Sphere(0.5f),
                                2.4f},
                      EnterCase{"BoxBoxTrigger", Box({2, 2, 2}), Box({1, 1, 1}, true), 1.45f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnginePhysics, SolidsTouchingEachOtherReportNothing) {
    Scene scene;
    Log log;
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    AddShape(a, Sphere(1));
    AddShape(b, Sphere(1));
    a->AddComponent<EnterLog>(log);
    b->AddComponent<EnterLog>(log);
    scene.Step(kDt);
    EXPECT_TRUE(log.empty());
}

TEST(EnginePhysics, CollidersOfOneObjectDoNotTouchEachOther) {
    Scene scene;
    Log log;
    GameObject* dragon = scene.CreateObject("Dragon");
    AddShape(dragon, Sphere(1, true));
    dragon->AddComponent<Collider>();
    dragon->AddComponent<EnterLog>(log);
    scene.Step(kDt);
    EXPECT_TRUE(log.empty());
}

TEST(EnginePhysics, HiddenCollidersAreNotTouched) {
    Scene scene;
    Log log;
    GameObject* zone = scene.CreateObject("Zone");
    AddShape(zone, Sphere(1, true));
    zone->AddComponent<EnterLog>(log);
    GameObject* sheep = scene.CreateObject("Sheep");
    AddShape(sheep, Sphere(1));
    sheep->SetActive(false);
    scene.Step(kDt);
    EXPECT_TRUE(log.empty());
    sheep->SetActive(true);
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"2:Zone<-Sheep"}));
}

TEST(EnginePhysics, MovingAChildMovesItsCollider) {
    Scene scene;
    Log log;
    GameObject* zone = scene.CreateObject("Zone");
    AddShape(zone, Sphere(1, true));
    zone->AddComponent<EnterLog>(log);
    GameObject* cart = scene.CreateObject("Cart");
    cart->transform.SetLocalPosition({50, 0, 0});
    GameObject* wheel = scene.CreateObject("Wheel", cart);
    AddShape(wheel, Sphere(0.5f));
    scene.Step(kDt);
    cart->transform.SetLocalPosition({1, 0, 0});
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"2:Zone<-Wheel"}));
}

// ---- shapes in the world -------------------------------------------------------

struct ProbeCase {
    const char* name;
    ShapeSpec shape;
    Vec3 scale;
    Vec3 point;
    bool inside;
};

class EngineColliderShape : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(EngineColliderShape, OverlapSphereSeesTheTurnedAndScaledShape) {
    const ProbeCase& tc = GetParam();
    Scene scene;
    GameObject* go = scene.CreateObject("Shape");
    Collider* c = AddShape(go, tc.shape);
    go->transform.SetLocalScale(tc.scale);
    std::vector<Collider*> hits = scene.physics.OverlapSphere(tc.point, 0.01f);
    EXPECT_EQ(hits.size() == 1 && hits[0] == c, tc.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Points, EngineColliderShape,
    ::testing::Values(ProbeCase{"SphereScaled", Sphere(0.5f), {4, 4, 4}, {1.9f, 0, 0}, true},
                      ProbeCase{"SphereScaledOutside", Sphere(0.5f), {4, 4, 4}, {2.1f, 0, 0}, false},
                      ProbeCase{"BoxCorner", Box({2, 2, 2}), {1, 1, 1}, {0.95f, 0.95f, 0.95f}, true},
                      ProbeCase{"BoxFaceOutside", Box({2, 2, 2}), {1, 1, 1}, {1.1f, 0, 0}, false},
                      ProbeCase{"TurnedBoxReachesFurther", Box({2, 2, 2}, false, {0, 45, 0}), {1, 1, 1}, {1.35f, 0, 0},
                                true},
                      ProbeCase{"TurnedBoxCornerCut", Box({2, 2, 2}, false, {0, 45, 0}), {1, 1, 1}, {0.9f, 0, 0.9f},
                                false},
                      ProbeCase{"BoxStretched", Box({1, 1, 1}), {6, 1, 1}, {2.9f, 0, 0}, true},
                      ProbeCase{"CapsuleUpright", Capsule(0.5f, 4), {1, 1, 1}, {0, 1.9f, 0}, true},
                      ProbeCase{"CapsuleSideOutside", Capsule(0.5f, 4), {1, 1, 1}, {0.6f, 0, 0}, false},
                      ProbeCase{"CapsuleLying", Capsule(0.5f, 4, false, {0, 0, 90}), {1, 1, 1}, {1.9f, 0, 0}, true},
                      ProbeCase{"CapsuleTall", Capsule(0.5f, 2), {1, 3, 1}, {0, 2.9f, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnginePhysics, OverlapSphereSkipsHiddenAndFarColliders) {
    Scene scene;
    GameObject* near = scene.CreateObject("Near");
    Collider* nearC = AddShape(near, Sphere(1));
    GameObject* hidden = scene.CreateObject("Hidden");
    AddShape(hidden, Sphere(1));
    hidden->SetActive(false);
    GameObject* far = scene.CreateObject("Far");
    far->transform.SetLocalPosition({30, 0, 0});
    AddShape(far, Sphere(1));
    scene.Step(kDt);
    EXPECT_EQ(scene.physics.OverlapSphere({0.5f, 0, 0}, 1), (std::vector<Collider*>{nearC}));
}

// ---- broad phase ---------------------------------------------------------------

class EngineBroadPhase : public ::testing::TestWithParam<int> {};

TEST_P(EngineBroadPhase, FarCollidersAreNotTested) {
    const int farCount = GetParam();
    Scene scene;
    Log log;
    GameObject* bite = scene.CreateObject("Bite");
    AddShape(bite, Sphere(1, true));
    bite->AddComponent<EnterLog>(log);
    GameObject* villager = scene.CreateObject("Villager");
    villager->transform.SetLocalPosition({1.5f, 0, 0});
    AddShape(villager, Sphere(1));
    // Houses all over the landscape, none of them near the bite.
    for (int i = 0; i < farCount; ++i) {
        GameObject* house = scene.CreateObject("House");
        house->transform.SetLocalPosition({40.0f + 10.0f * static_cast<float>(i % 50), 0,
                                          -500.0f + 20.0f * static_cast<float>(i / 50)});
        AddShape(house, Box({4, 4, 4}));
    }
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"1:Bite<-Villager"}));
    EXPECT_EQ(scene.physics.PairTests(), 1u) << "only the villager shares the bite's cells";
}

INSTANTIATE_TEST_SUITE_P(Counts, EngineBroadPhase, ::testing::Values(0, 10, 500, 2000));

// What a query meets comes in one order, whatever the memory layout: by the
// first of the query's cells (x, then z) that each shape covers, in one cell
// in the order the shapes came, and shapes too large for the grid last. A
// particle that dies at its first hit, and a replay of the game, depend on it.
struct MeetOrderCase {
    const char* name;
    std::vector<std::pair<std::string, Vec3>> shapes;  // small spheres, in the order they come
    Vec3 query;
    float radius;
    std::vector<std::string> met;
};

class EngineMeetOrder : public ::testing::TestWithParam<MeetOrderCase> {};

TEST_P(EngineMeetOrder, QueriesMeetShapesCellByCell) {
    const MeetOrderCase& tc = GetParam();
    Scene scene;
    // First into the scene, yet met last.
    GameObject* big = scene.CreateObject("Big");
    big->transform.SetLocalPosition({0, -2000, 0});
    AddShape(big, Sphere(2000.5f));
    for (const auto& [name, at] : tc.shapes) {
        GameObject* g = scene.CreateObject(name);
        g->transform.SetLocalPosition(at);
        AddShape(g, Sphere(0.5f));
    }
    scene.Step(kDt);
    std::vector<std::string> met;
    for (Collider* c : scene.physics.OverlapSphere(tc.query, tc.radius))
        if (c->gameObject().name != "Big") met.push_back(c->gameObject().name);
    EXPECT_EQ(met, tc.met);
    std::vector<Collider*> all = scene.physics.OverlapSphere(tc.query, tc.radius);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back()->gameObject().name, "Big") << "the shape too large for the grid comes last";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineMeetOrder,
    ::testing::Values(
        MeetOrderCase{"one_cell_in_coming_order", {{"A", {2, 0, 2}}, {"B", {1, 0, 1}}}, {1.5f, 0, 1.5f}, 1.5f, {"A", "B"}},
        MeetOrderCase{"lower_x_cell_first", {{"A", {9, 0, 1}}, {"B", {7, 0, 1}}}, {8, 0, 1}, 1.2f, {"B", "A"}},
        MeetOrderCase{"lower_z_cell_first", {{"A", {1, 0, 9}}, {"B", {1, 0, 7}}}, {1, 0, 8}, 1.2f, {"B", "A"}},
        MeetOrderCase{"x_before_z", {{"A", {9, 0, 7}}, {"B", {7, 0, 9}}}, {8, 0, 8}, 2.5f, {"B", "A"}},
        MeetOrderCase{"negative_cells", {{"A", {-1, 0, -1}}, {"B", {-9, 0, -1}}}, {-5, 0, -1}, 4.5f, {"B", "A"}},
        // C covers the query's cells x 0 and 1: it counts from x 0, before B of x 1.
        MeetOrderCase{"first_covered_cell", {{"B", {9, 0, 1}}, {"C", {8, 0, 1}}}, {8, 0, 1}, 1.2f, {"C", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnginePhysics, CollidersAcrossCellBordersAndNegativeCoordinatesMeet) {
    const Vec3 spots[] = {{0, 0, 0}, {-0.2f, 0, -0.2f}, {7.9f, 0, 8.1f}, {-8, 0, 0}, {-1000.1f, 3, 777.7f}};
    for (Vec3 at : spots) {
        Scene scene;
        Log log;
        GameObject* a = scene.CreateObject("A");
        a->transform.SetLocalPosition(at);
        AddShape(a, Sphere(0.5f, true));
        a->AddComponent<EnterLog>(log);
        GameObject* b = scene.CreateObject("B");
        b->transform.SetLocalPosition(at + Vec3{0.6f, 0, 0.6f});
        AddShape(b, Sphere(0.5f));
        scene.Step(kDt);
        EXPECT_EQ(log, (Log{"1:A<-B"})) << at.x << "," << at.z;
    }
}

// Shapes far larger than a cell (a whole-level kill zone, a wide query) must
// work and must not walk millions of cells.
TEST(EnginePhysics, HugeShapesAndQueriesStillMeetTheirNeighbours) {
    Scene scene;
    Log log;
    GameObject* world = scene.CreateObject("World");
    AddShape(world, Sphere(1e6f, true));
    world->AddComponent<EnterLog>(log);
    GameObject* dragon = scene.CreateObject("Dragon");
    dragon->transform.SetLocalPosition({12345, 50, -6789});
    Collider* dragonC = AddShape(dragon, Sphere(1));
    scene.Step(kDt);
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"1:World<-Dragon"}));
    std::vector<Collider*> all = scene.physics.OverlapSphere({0, 0, 0}, 5e5f);
    EXPECT_NE(std::find(all.begin(), all.end(), dragonC), all.end());
    EXPECT_EQ(all.size(), 2u);
}

// The bite swallows a villager at its enter: the hidden villager hears no
// enter of its own, nor the second zone's.
TEST(EnginePhysics, ObjectHiddenByAnEarlierEnterHearsNoMore) {
    Scene scene;
    Log log;
    struct Swallow : Component {
        void OnTriggerEnter(Collider& other) override {
            if (other.gameObject().name == "Villager") other.gameObject().SetActive(false);
        }
    };
    GameObject* bite = scene.CreateObject("Bite");
    AddShape(bite, Sphere(1, true));
    bite->AddComponent<Swallow>();
    bite->AddComponent<EnterLog>(log);
    GameObject* alarm = scene.CreateObject("Alarm");
    alarm->transform.SetLocalPosition({1.5f, 0, 0});
    AddShape(alarm, Sphere(1, true));
    alarm->AddComponent<EnterLog>(log);
    GameObject* villager = scene.CreateObject("Villager");
    villager->transform.SetLocalPosition({0.8f, 0, 0});
    AddShape(villager, Sphere(0.5f));
    villager->AddComponent<EnterLog>(log);
    scene.Step(kDt);
    std::sort(log.begin(), log.end());
    // Bite and Alarm touch each other too; the villager is gone after the bite.
    EXPECT_EQ(log, (Log{"1:Alarm<-Bite", "1:Bite<-Alarm", "1:Bite<-Villager"}));
    EXPECT_FALSE(villager->activeInHierarchy());
}

TEST(EnginePhysics, DestroyedColliderLeavesNoContactBehind) {
    Scene scene;
    Log log;
    GameObject* zone = scene.CreateObject("Zone");
    AddShape(zone, Sphere(1, true));
    zone->AddComponent<EnterLog>(log);
    GameObject* sheep = scene.CreateObject("Sheep");
    AddShape(sheep, Sphere(1));
    scene.Step(kDt);
    scene.Destroy(sheep);
    scene.Step(kDt);
    EXPECT_TRUE(scene.physics.OverlapSphere({0, 0, 0}, 0.5f).size() == 1);
    GameObject* lamb = scene.CreateObject("Lamb");
    AddShape(lamb, Sphere(1));
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"1:Zone<-Sheep", "3:Zone<-Lamb"}));
}

}  // namespace

namespace {
// Hears a trigger enter, then leaves the scene (a villager swallowed).
class LeaveOnEnter : public Component {
public:
    explicit LeaveOnEnter(Log& log) : log_(log) {}
    void OnTriggerEnter(Collider& other) override {
        log_.push_back(gameObject().name + "<-" + other.gameObject().name);
        gameObject().SetActive(false);
    }

private:
    Log& log_;
};
}  // namespace

// Two triggers meeting: the one that came into the scene first hears first,
// wherever the allocator put them, so a replay of the game in another
// process plays the same. Here the second comes to lie below the first in
// memory (it takes the place freed by one destroyed before it).
TEST(EnginePhysics, TheTriggerThatCameFirstHearsFirst) {
    Scene scene;
    Log log;
    GameObject* gone = scene.CreateObject("Gone");
    AddShape(gone, Sphere(1, true));
    GameObject* first = scene.CreateObject("First");
    first->transform.SetLocalPosition(Vec3(100, 0, 0));
    Collider* firstCollider = AddShape(first, Sphere(1, true));
    first->AddComponent<LeaveOnEnter>(log);
    scene.Destroy(gone);
    scene.Step(kDt);
    GameObject* second = scene.CreateObject("Second");
    second->transform.SetLocalPosition(Vec3(100, 0, 0.5f));
    Collider* secondCollider = AddShape(second, Sphere(1, true));
    second->AddComponent<LeaveOnEnter>(log);
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"First<-Second"})) << "the second lies " << (secondCollider < firstCollider ? "below" : "above")
                                           << " the first in memory";
}
