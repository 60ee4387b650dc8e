// The order of one frame: time, input, contacts, Start, Update, routines,
// animation, destruction. Game code leans on it (a bomb's trigger lands before
// the village's Update reads its health; a death animation event comes after
// the routine that started it), so the whole sequence is pinned here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {

using Log = std::vector<std::string>;
constexpr float kDt = 1.0f / 60.0f;

// Logs the lifecycle hooks as "<name>.<hook>@<frame>".
class Lifecycle : public Component {
public:
    Lifecycle(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }
    void Start() override {
        Add("Start");
        if (onStart) onStart();
    }
    void Update() override {
        Add("Update");
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override { Add("OnDestroy"); }
    void Add(const std::string& what) { log_.push_back(name_ + "." + what + "@" + std::to_string(Time::frameCount)); }

    std::function<void()> onStart, onUpdate;

private:
    Log& log_;
    std::string name_;
};

// Logs contacts only, so that a contact object adds no lifecycle noise.
class ContactLog : public Component {
public:
    explicit ContactLog(Log& log) : log_(log) {}
    void OnTriggerEnter(Collider& other) override { log_.push_back("trigger:" + other.gameObject().name); }
    void OnParticleCollision(GameObject& other) override { log_.push_back("particle:" + other.name); }

private:
    Log& log_;
};

Routine LogNextFrame(Log& log, std::string what) {
    co_await NextFrame();
    log.push_back(what + "@" + std::to_string(Time::frameCount));
}

std::shared_ptr<AnimatorController> OneEventController(const std::string& method) {
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Idle";
    AnimatorController::State idle;
    idle.name = "Idle";
    idle.events.push_back({0.0f, method});
    c->states.push_back(idle);
    return c;
}

bool Contains(const Log& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

TEST(EngineFrameOrder, OneFrameRunsEveryStepInOrder) {
    Scene scene;
    Log log;

    // Step 3: a trigger touching a solid, and an emitter inside a target.
    GameObject* trigger = scene.CreateObject("Trigger");
    trigger->AddComponent<Collider>()->isTrigger = true;
    trigger->AddComponent<ContactLog>(log);
    GameObject* wall = scene.CreateObject("Wall");
    wall->transform.SetLocalPosition({0.5f, 0, 0});
    wall->AddComponent<Collider>();

    GameObject* target = scene.CreateObject("Target");
    target->transform.SetLocalPosition({100, 0, 0});
    auto* box = target->AddComponent<Collider>();
    box->shape = Collider::Shape::Box;
    box->size = {10, 10, 10};
    GameObject* emitter = scene.CreateObject("Emitter");
    emitter->transform.SetLocalPosition({100, 0, 0});
    auto* breath = emitter->AddComponent<ParticleSystem>();
    breath->collision.enabled = true;
    breath->burst = 1;
    breath->emissionRate = 0;
    emitter->AddComponent<ContactLog>(log);
    breath->Play();

    // Steps 4 and 5, in creation order.
    auto* a = scene.CreateObject("A")->AddComponent<Lifecycle>(log, "A");
    auto* b = scene.CreateObject("B")->AddComponent<Lifecycle>(log, "B");
    GameObject* doomed = scene.CreateObject("Doomed");
    doomed->AddComponent<Lifecycle>(log, "Doomed");

    // Step 6: a routine, then a delayed call started after it.
    a->RegisterMessage("Ping", [&] { log.push_back("invoke@" + std::to_string(Time::frameCount)); });
    a->StartRoutine(LogNextFrame(log, "routine"));
    a->Invoke("Ping", 0);

    // Step 7: an animation event at the very start of the state.
    a->RegisterMessage("Footstep", [&] { log.push_back("event@" + std::to_string(Time::frameCount)); });
    a->gameObject().AddComponent<Animator>()->SetController(OneEventController("Footstep"));

    // Step 8.
    scene.Destroy(doomed);
    (void)b;

    log.clear();
    scene.Step(kDt, [&] {
        EXPECT_EQ(Time::frameCount, 1u);
        EXPECT_FLOAT_EQ(Time::deltaTime, kDt);
        EXPECT_DOUBLE_EQ(Time::time, static_cast<double>(kDt));
        log.push_back("input");
    });

    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "input");
    // The contacts of step 3 come next, in either order.
    Log contacts(log.begin() + 1, log.begin() + 3);
    std::sort(contacts.begin(), contacts.end());
    EXPECT_EQ(contacts, (Log{"particle:Target", "trigger:Wall"}));
    Log rest(log.begin() + 3, log.end());
    EXPECT_EQ(rest, (Log{"A.Start@1", "B.Start@1", "Doomed.Start@1", "A.Update@1", "B.Update@1", "Doomed.Update@1",
                         "routine@1", "invoke@1", "event@1", "Doomed.OnDisable@1", "Doomed.OnDestroy@1"}));
}

TEST(EngineFrameOrder, TimeAdvancesBeforeInputAndUpdateEveryFrame) {
    Scene scene;
    Log log;
    struct Seen {
        std::uint64_t frame;
        double time;
        float dt;
    };
    std::vector<Seen> atInput, atUpdate;
    auto* c = scene.CreateObject("Clock")->AddComponent<Lifecycle>(log, "Clock");
    c->onUpdate = [&] { atUpdate.push_back({Time::frameCount, Time::time, Time::deltaTime}); };
    const float steps[] = {0.01f, 0.25f, 1.0f / 30.0f, 0.0f};
    double expected = 0;
    std::uint64_t frame = 0;
    for (float dt : steps) {
        expected += dt;
        ++frame;
        scene.Step(dt, [&] { atInput.push_back({Time::frameCount, Time::time, Time::deltaTime}); });
        ASSERT_EQ(atInput.size(), frame);
        ASSERT_EQ(atUpdate.size(), frame);
        for (const Seen* s : {&atInput.back(), &atUpdate.back()}) {
            EXPECT_EQ(s->frame, frame);
            EXPECT_DOUBLE_EQ(s->time, expected);
            EXPECT_FLOAT_EQ(s->dt, dt);
        }
    }
}

// Where a component comes to life decides when it starts: anything made
// during Update, a routine or an animation event starts at the next frame;
// one made by another component's Start starts in the same pass.
struct SpawnCase {
    const char* where;
    int startFrame;
};

class EngineSpawnTiming : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(EngineSpawnTiming, StartComesBeforeTheFirstUpdate) {
    const SpawnCase& tc = GetParam();
    Scene scene;
    Log log;
    auto* spawner = scene.CreateObject("Spawner")->AddComponent<Lifecycle>(log, "Spawner");
    bool spawned = false;
    auto spawn = [&] {
        if (spawned) return;
        spawned = true;
        scene.CreateObject("Child")->AddComponent<Lifecycle>(log, "Child");
    };
    std::string where = tc.where;
    if (where == "Start") spawner->onStart = spawn;
    if (where == "Update") spawner->onUpdate = spawn;
    if (where == "routine")
        spawner->StartRoutine([](std::function<void()> f) -> Routine {
            co_await NextFrame();
            f();
        }(spawn));
    if (where == "event") {
        spawner->RegisterMessage("Spawn", spawn);
        spawner->gameObject().AddComponent<Animator>()->SetController(OneEventController("Spawn"));
    }
    for (int i = 0; i < 3; ++i) scene.Step(kDt);

    std::string start = "Child.Start@" + std::to_string(tc.startFrame);
    std::string update = "Child.Update@" + std::to_string(tc.startFrame);
    auto s = std::find(log.begin(), log.end(), start);
    auto u = std::find(log.begin(), log.end(), update);
    ASSERT_NE(s, log.end()) << where;
    ASSERT_NE(u, log.end()) << where;
    EXPECT_LT(s, u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("Child.Start", 0) == 0; }),
              1);
}

INSTANTIATE_TEST_SUITE_P(Where, EngineSpawnTiming,
                         ::testing::Values(SpawnCase{"Start", 1}, SpawnCase{"Update", 2}, SpawnCase{"routine", 2},
                                           SpawnCase{"event", 2}),
                         [](const auto& info) { return std::string(info.param.where); });

TEST(EngineFrameOrder, StartRunsOnceAndOnlyWhileActive) {
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("Go");
    go->SetActive(false);
    go->AddComponent<Lifecycle>(log, "C");
    scene.Step(kDt);  // 1: hidden, nothing
    go->SetActive(true);
    scene.Step(kDt);  // 2: Start and Update
    go->SetActive(false);
    scene.Step(kDt);  // 3: hidden, no Update
    go->SetActive(true);
    scene.Step(kDt);  // 4: Update only, Start was done

    EXPECT_EQ(log, (Log{"C.Awake@1", "C.OnEnable@1", "C.Start@2", "C.Update@2", "C.OnDisable@2", "C.OnEnable@3",
                        "C.Update@4"}));
}

TEST(EngineFrameOrder, HiddenBeforeItsFirstFrameStartsOnceShown) {
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("Go");
    go->AddComponent<Lifecycle>(log, "C");
    go->SetActive(false);
    scene.Step(kDt);
    EXPECT_FALSE(Contains(log, "C.Start@1"));
    go->SetActive(true);
    scene.Step(kDt);
    EXPECT_TRUE(Contains(log, "C.Start@2"));
}

// `enabled` switches a component's Update off and on; one that starts out
// disabled gets its Start once it is enabled.
TEST(EngineFrameOrder, DisabledComponentStartsWhenEnabled) {
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("Go");
    auto* c = go->AddComponent<Lifecycle>(log, "C");
    c->enabled = false;
    scene.Step(kDt);
    scene.Step(kDt);
    c->enabled = true;
    scene.Step(kDt);
    c->enabled = false;
    scene.Step(kDt);
    c->enabled = true;
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"C.Awake@0", "C.OnEnable@0", "C.Start@3", "C.Update@3", "C.Update@5"}));
}

TEST(EngineFrameOrder, UpdatesFollowCreationOrderNotHierarchy) {
    Scene scene;
    Log log;
    GameObject* root = scene.CreateObject("Root");
    GameObject* late = scene.CreateObject("Late");
    // Created first, parented last: creation decides.
    auto* first = scene.CreateObject("First")->AddComponent<Lifecycle>(log, "First");
    late->AddComponent<Lifecycle>(log, "Late");
    root->AddComponent<Lifecycle>(log, "Root");
    late->transform.SetParent(&root->transform);
    first->transform().SetParent(&late->transform);
    scene.Step(kDt);
    log.clear();
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"First.Update@2", "Late.Update@2", "Root.Update@2"}));
}

// Components with no Update of their own drop out of the frame's list; those
// around them, and those added later, keep their turns in creation order.
class Quiet : public Component {};

TEST(EngineFrameOrder, ComponentsWithoutUpdateLeaveTheOthersInOrder) {
    Scene scene;
    Log log;
    GameObject* a = scene.CreateObject("A");
    a->AddComponent<Quiet>();
    a->AddComponent<Lifecycle>(log, "A");
    scene.CreateObject("Q")->AddComponent<Quiet>();
    GameObject* b = scene.CreateObject("B");
    b->AddComponent<Lifecycle>(log, "B");
    b->AddComponent<Quiet>();
    scene.Step(kDt);
    scene.Step(kDt);
    log.clear();
    scene.Step(kDt);
    scene.CreateObject("C")->AddComponent<Lifecycle>(log, "C");
    a->AddComponent<Lifecycle>(log, "A2");
    scene.Step(kDt);
    scene.Step(kDt);
    auto updates = [&] {
        Log only;
        std::copy_if(log.begin(), log.end(), std::back_inserter(only),
                     [](const std::string& e) { return e.find(".Update@") != std::string::npos; });
        return only;
    };
    EXPECT_EQ(updates(), (Log{"A.Update@3", "B.Update@3", "A.Update@4", "B.Update@4", "C.Update@4", "A2.Update@4",
                              "A.Update@5", "B.Update@5", "C.Update@5", "A2.Update@5"}));
    // A hidden and shown again object is updated again, in its old place.
    log.clear();
    a->SetActive(false);
    scene.Step(kDt);
    a->SetActive(true);
    scene.Step(kDt);
    EXPECT_EQ(updates(), (Log{"B.Update@6", "C.Update@6", "A.Update@7", "B.Update@7", "C.Update@7", "A2.Update@7"}));
}

// An Update that shows and hides others: one later in the frame's order that
// it hides is not updated this frame, one later that it shows is, one earlier
// that it shows waits for the next frame, as if every component were walked.
TEST(EngineFrameOrder, ObjectsShownAndHiddenByAnUpdateKeepTheWalksOrder) {
    Scene scene;
    Log log;
    GameObject* early = scene.CreateObject("Early");
    early->AddComponent<Lifecycle>(log, "Early");
    auto* acts = scene.CreateObject("Acts")->AddComponent<Lifecycle>(log, "Acts");
    GameObject* hidden = scene.CreateObject("Hidden");
    hidden->AddComponent<Lifecycle>(log, "Hidden");
    GameObject* shown = scene.CreateObject("Shown");
    shown->AddComponent<Lifecycle>(log, "Shown");
    GameObject* self = scene.CreateObject("Self");
    auto* selfLog = self->AddComponent<Lifecycle>(log, "Self");
    scene.Step(kDt);
    early->SetActive(false);
    shown->SetActive(false);
    acts->onUpdate = [&] {
        hidden->SetActive(false);
        shown->SetActive(true);
        early->SetActive(true);
    };
    // One that hides itself, the one before it, and shows one before it.
    selfLog->onUpdate = [&] {
        self->SetActive(false);
        early->SetActive(false);
        hidden->SetActive(true);
    };
    log.clear();
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"Acts.Update@2", "Hidden.OnDisable@2", "Shown.OnEnable@2", "Early.OnEnable@2",
                        "Shown.Update@2", "Self.Update@2", "Self.OnDisable@2", "Early.OnDisable@2",
                        "Hidden.OnEnable@2"}));
    acts->onUpdate = nullptr;
    log.clear();
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"Acts.Update@3", "Hidden.Update@3", "Shown.Update@3"}));
}

}  // namespace
