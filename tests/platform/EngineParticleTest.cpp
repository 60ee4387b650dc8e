// CPU particles: the dragon's breath. Its particles must fly where the head
// points, live as long as asked, and report what they hit, since burning a
// house is nothing else than a breath particle touching it.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {

using Log = std::vector<std::string>;
constexpr float kDt = 0.1f;

class HitLog : public Component {
public:
    explicit HitLog(Log& log) : log_(log) {}
    void OnParticleCollision(GameObject& other) override {
        log_.push_back(std::to_string(Time::frameCount) + ":" + other.name);
    }

private:
    Log& log_;
};

struct Breath {
    Scene scene;
    Log log;
    GameObject* head = scene.CreateObject("Head");
    ParticleSystem* ps = head->AddComponent<ParticleSystem>();
    Breath() {
        head->AddComponent<HitLog>(log);
        ps->emissionRate = 0;
        ps->coneAngle = 0;
        ps->speed = 10;
        ps->lifetime = 5;
        ps->burst = 1;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
    GameObject* Target(const std::string& name, Vec3 at, unsigned layer = 1, bool trigger = false) {
        GameObject* g = scene.CreateObject(name);
        g->transform.SetLocalPosition(at);
        auto* c = g->AddComponent<Collider>();
        c->shape = Collider::Shape::Box;
        c->size = {2, 2, 2};
        c->layer = layer;
        c->isTrigger = trigger;
        return g;
    }
};

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-3f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

TEST(EngineParticle, ParticlesLeaveAlongTheEmittersForwardAxis) {
    Breath b;
    b.head->transform.SetLocalPosition({3, 2, 1});
    b.head->transform.SetEulerAngles({0, 90, 0});  // facing +x
    b.ps->burst = 5;
    b.ps->Play();
    ASSERT_EQ(b.ps->AliveCount(), 5);
    b.Frames(2);
    for (auto& p : b.ps->particles()) {
        EXPECT_TRUE(Near(p.position, {5, 2, 1}));
        EXPECT_TRUE(Near(p.velocity, {10, 0, 0}));
    }
}

TEST(EngineParticle, ParticlesStayInsideTheCone) {
    Breath b;
    b.head->transform.SetEulerAngles({30, 0, 0});  // nose down
    b.ps->coneAngle = 15;
    b.ps->burst = 200;
    b.ps->maxParticles = 200;
    b.ps->Play();
    Vec3 forward = b.head->transform.forward();
    float widest = 0;
    for (auto& p : b.ps->particles()) {
        float cosAngle = Vec3::Dot(p.velocity.Normalized(), forward);
        float angle = std::acos(std::min(1.0f, cosAngle)) * Mathf::Rad2Deg;
        EXPECT_LE(angle, 15.01f);
        EXPECT_NEAR(p.velocity.Magnitude(), 10.0f, 1e-3f);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 10.0f) << "the cone is used, not just its axis";
}

TEST(EngineParticle, ParticlesAgeGrowAndDie) {
    Breath b;
    b.ps->lifetime = 0.55f;
    b.ps->startSize = 1;
    b.ps->endSize = 2.1f;
    b.ps->gravity = {0, -10, 0};
    b.ps->Play();
    b.Frames(5);
    ASSERT_EQ(b.ps->AliveCount(), 1);
    const auto& p = b.ps->particles()[0];
    EXPECT_NEAR(p.age, 0.5f, 1e-5f);
    EXPECT_NEAR(p.size, 2.0f, 1e-4f);
    EXPECT_LT(p.velocity.y, -4.9f) << "gravity pulls";
    EXPECT_TRUE(b.ps->isPlaying());
    b.Frames(1);
    EXPECT_EQ(b.ps->AliveCount(), 0);
}

// After a step the living stay in their order, whichever died: the oldest
// at the front of the list by age, others in the middle by a hit (marked
// dead by the contacts since the last step), or all of them.
struct SurvivorCase {
    const char* name;
    std::vector<std::pair<float, bool>> ages;  // age and dead, in list order; lifetime 1
    std::vector<int> living;                   // list places that remain, in order
};

void PrintTo(const SurvivorCase& c, std::ostream* os) { *os << c.name; }

class EngineParticleSurvivors : public ::testing::TestWithParam<SurvivorCase> {};

TEST_P(EngineParticleSurvivors, TheLivingKeepTheirOrder) {
    const SurvivorCase& tc = GetParam();
    Breath b;
    auto& list = b.ps->particles();
    for (std::size_t i = 0; i < tc.ages.size(); ++i) {
        ParticleSystem::Particle p;
        p.position = {static_cast<float>(i), 0, 0};  // its place, as a name
        p.age = tc.ages[i].first;
        p.dead = tc.ages[i].second;
        list.push_back(p);
    }
    b.ps->Simulate(0.1f);
    std::vector<int> living;
    for (const auto& p : b.ps->particles()) {
        EXPECT_FALSE(p.dead);
        living.push_back(static_cast<int>(p.position.x));
    }
    EXPECT_EQ(living, tc.living);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineParticleSurvivors,
    ::testing::Values(SurvivorCase{"none_die", {{0.5f, false}, {0.2f, false}, {0.0f, false}}, {0, 1, 2}},
                      SurvivorCase{"oldest_age_out", {{0.95f, false}, {0.92f, false}, {0.3f, false}}, {2}},
                      SurvivorCase{"hit_in_the_middle", {{0.5f, false}, {0.4f, true}, {0.3f, false}}, {0, 2}},
                      SurvivorCase{"aged_and_hit", {{0.95f, false}, {0.5f, false}, {0.4f, true}, {0.95f, false}, {0.1f, false}},
                                   {1, 4}},
                      SurvivorCase{"hit_at_the_front", {{0.2f, true}, {0.1f, false}}, {1}},
                      SurvivorCase{"all_die", {{0.95f, false}, {0.5f, true}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineParticle, EmissionRateStopAndCap) {
    Breath b;
    b.ps->burst = 0;
    b.ps->emissionRate = 30;
    b.ps->Play();
    b.Frames(10);
    EXPECT_NEAR(b.ps->AliveCount(), 30, 1);
    b.ps->Stop();
    EXPECT_FALSE(b.ps->isEmitting());
    b.Frames(5);
    EXPECT_NEAR(b.ps->AliveCount(), 30, 1);
    EXPECT_TRUE(b.ps->isPlaying()) << "still playing while particles live";

    b.ps->maxParticles = 40;
    b.ps->Play();
    b.Frames(20);
    EXPECT_LE(b.ps->AliveCount(), 40);
    EXPECT_GE(b.ps->AliveCount(), 39);
}

// The head at the origin breathes along +z at 10 units a second (one unit a
// frame); the box of side 2 centred at z = 5 spans z 4..6 and the particle
// has a radius of 0.5.
struct HitCase {
    const char* name;
    unsigned targetLayer;
    unsigned mask;
    bool trigger;
    bool killOnHit;
    Log expected;
};

class EngineParticleHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(EngineParticleHits, HitsAreReportedWithTheObjectHit) {
    const HitCase& tc = GetParam();
    Breath b;
    b.ps->collision.enabled = true;
    b.ps->collision.layers = tc.mask;
    b.ps->collision.killOnHit = tc.killOnHit;
    b.Target("House", {0, 0, 5}, tc.targetLayer, tc.trigger);
    b.Target("Elsewhere", {20, 0, 5});
    b.ps->Play();
    b.Frames(9);
    EXPECT_EQ(b.log, tc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, EngineParticleHits,
    ::testing::Values(HitCase{"Hit", 1, ~0u, false, true, {"4:House"}},
                      HitCase{"PassThrough", 1, ~0u, false, false, {"4:House", "5:House", "6:House"}},
                      HitCase{"OtherLayer", 2, 1, false, true, {}}, HitCase{"LayerInMask", 4, 5, false, true, {"4:House"}},
                      HitCase{"TriggersAreNotHit", 1, ~0u, true, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineParticle, KilledParticleIsGoneAfterItsHit) {
    Breath b;
    b.ps->collision.enabled = true;
    b.Target("House", {0, 0, 5});
    b.ps->Play();
    b.Frames(4);
    EXPECT_EQ(b.ps->AliveCount(), 0);
}

TEST(EngineParticle, NoCollisionNoHits) {
    Breath b;
    b.Target("House", {0, 0, 5});
    b.ps->Play();
    b.Frames(9);
    EXPECT_TRUE(b.log.empty());
    EXPECT_EQ(b.ps->AliveCount(), 1);
}

TEST(EngineParticle, HiddenEmitterStopsAndComesBackEmpty) {
    Breath b;
    b.ps->burst = 3;
    b.ps->Play();
    b.Frames(1);
    b.head->SetActive(false);
    EXPECT_EQ(b.ps->AliveCount(), 0);
    EXPECT_FALSE(b.ps->isPlaying());
    b.Frames(3);
    b.head->SetActive(true);
    b.Frames(1);
    EXPECT_EQ(b.ps->AliveCount(), 0);

    // Particles of a hidden emitter do not move.
    b.head->SetActive(false);
    b.ps->Play();
    b.Frames(3);
    ASSERT_EQ(b.ps->AliveCount(), 3);
    EXPECT_TRUE(Near(b.ps->particles()[0].position, {0, 0, 0}));
}

// The first particle's hit burns the house down (hides it): the other
// particles of that frame hit nothing more.
TEST(EngineParticle, HitThatHidesTheTargetEndsItsHits) {
    Breath b;
    b.ps->collision.enabled = true;
    b.ps->collision.killOnHit = false;
    b.ps->burst = 3;
    b.Target("House", {0, 0, 5});
    struct Burn : Component {
        void OnParticleCollision(GameObject& other) override { other.SetActive(false); }
    };
    b.head->AddComponent<Burn>();
    b.ps->Play();
    b.Frames(9);
    EXPECT_EQ(b.log, (Log{"4:House"}));
}

TEST(EngineParticle, HitThatDestroysTheTargetReportsItOnce) {
    Breath b;
    b.ps->collision.enabled = true;
    b.ps->collision.killOnHit = false;
    b.ps->burst = 4;
    GameObject* house = b.Target("House", {0, 0, 5});
    b.head->AddComponent<HitLog>(b.log);  // a second listener on the emitter
    struct Burner : Component {
        void OnParticleCollision(GameObject& other) override { scene().Destroy(&other); }
    };
    b.head->AddComponent<Burner>();
    ObjRef ref(house);
    b.ps->Play();
    b.Frames(9);
    EXPECT_FALSE(ref);
    // Four particles hit in frame 4, both listeners hear each; then it is gone.
    EXPECT_EQ(b.log, (Log(8, "4:House")));
}

}  // namespace
