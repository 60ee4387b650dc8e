// Routines and delayed calls: when they resume, in which order, and when they
// end. The village burn-down, the score count-up and the respawn delay are all
// routines; a frame late or a routine outliving its object shows on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {

using Log = std::vector<std::string>;
// One frame at 60 frames a second. Delays below are often written as multiples of it, so the due
// frame can be read off: 3 * kDt from frame 0 is due in frame 3.
constexpr float kDt = 1.0f / 60.0f;

// Owner for the routines under test. Update writes to the log only when one was handed in; Fixture
// passes none, so its expected logs hold routine and message entries without update lines between
// them.
class Host : public Component {
public:
    explicit Host(Log* log = nullptr) : log_(log) {}
    void Update() override {
        if (log_) log_->push_back("update@" + std::to_string(Time::frameCount));
    }

private:
    Log* log_;
};

// Stamps an entry with the current frame. The expected strings rely on the count being 0 in a
// fresh Scene and 1 during its first Step.
std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount); }

// Writes name.0 before the first await and one more entry per resumed frame, then returns. The
// name is taken by value so that the coroutine frame holds its own copy after the caller's
// temporary is gone; the log is a reference and must outlive the routine.
Routine Steps(Log& log, std::string name, int frames) {
    log.push_back(At(name + ".0"));
    for (int i = 1; i <= frames; ++i) {
        co_await NextFrame();
        log.push_back(At(name + "." + std::to_string(i)));
    }
}

// The wait begins when the body first runs, which is inside StartRoutine, so the delay counts from
// the frame of the start.
Routine WaitThen(Log& log, float seconds, std::string name) {
    co_await Wait(seconds);
    log.push_back(At(name));
}

// Members are initialised in the order they are declared: go needs a living scene and host needs
// go, so this order must not change.
struct Fixture {
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("Owner");
    Host* host = go->AddComponent<Host>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
};

TEST(EngineRoutine, FirstStepRunsInsideStartRoutine) {
    Fixture f;
    f.host->StartRoutine(Steps(f.log, "r", 1));
    // No Step has run yet, so an entry stamped with frame 0 can only have been written during the
    // StartRoutine call.
    EXPECT_EQ(f.log, (Log{"r.0@0"}));
    EXPECT_EQ(f.scene.routines.Count(), 1u);
}

TEST(EngineRoutine, NextFrameResumesAfterTheUpdatesOfTheNextFrame) {
    Scene scene;
    Log log;
    auto* host = scene.CreateObject("Owner")->AddComponent<Host>(&log);
    scene.Step(kDt);
    // Started between frames 1 and 2, so the first entry still carries frame 1. From then on each
    // r entry must follow the update entry of its own frame.
    host->StartRoutine(Steps(log, "r", 2));
    scene.Step(kDt);
    scene.Step(kDt);
    scene.Step(kDt);
    EXPECT_EQ(log, (Log{"update@1", "r.0@1", "update@2", "r.1@2", "update@3", "r.2@3", "update@4"}));
    // The body returns right after r.2, so by frame 4 the scene must have dropped the routine.
    EXPECT_EQ(scene.routines.Count(), 0u);
}

// Wait(s) resumes at the first frame whose time reaches start + s; float frame
// times must not make it a frame late.
struct WaitCase {
    float dt;
    float seconds;
    // Steps from the start until the resume: seconds / dt rounded up, and at least 1. With dt 0.05
    // and 0.12 seconds that is 2.4, so 3; a wait of 0 still takes one frame.
    int frames;
};

class EngineRoutineWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(EngineRoutineWait, ResumesAtTheFrameThatReachesTheTime) {
    const WaitCase& tc = GetParam();
    Scene scene;
    Log log;
    auto* host = scene.CreateObject("Owner")->AddComponent<Host>();
    // Starting in frame 7 keeps the wait from being measured from time zero, where start + seconds
    // would need no rounding.
    const int startFrame = 7;
    for (int i = 0; i < startFrame; ++i) scene.Step(tc.dt);
    host->StartRoutine(WaitThen(log, tc.seconds, "done"));
    int resumedAt = -1;
    // Three spare frames let a late resume be reported with its real frame number. If nothing
    // resumes at all, resumedAt stays at -1 and the comparison fails.
    for (int frame = startFrame + 1; frame <= startFrame + tc.frames + 3 && resumedAt < 0; ++frame) {
        scene.Step(tc.dt);
        if (!log.empty()) resumedAt = frame;
    }
    EXPECT_EQ(resumedAt, startFrame + tc.frames) << "dt " << tc.dt << " wait " << tc.seconds;
}

// Most of these waits are meant as whole multiples of dt, where float error matters. Three times
// 0.1f is about 0.3000000045 while 0.3f is about 0.3000000119, so a bare comparison of exact
// values would miss frame 3.
INSTANTIATE_TEST_SUITE_P(Frames, EngineRoutineWait,
                         ::testing::Values(WaitCase{1.0f / 60.0f, 3.0f, 180}, WaitCase{1.0f / 60.0f, 0.5f, 30},
                                           WaitCase{1.0f / 30.0f, 1.0f, 30}, WaitCase{0.1f, 0.3f, 3},
                                           WaitCase{0.02f, 1.0f, 50}, WaitCase{0.01f, 3.0f, 300},
                                           WaitCase{0.05f, 0.12f, 3}, WaitCase{1.0f / 60.0f, 0.0f, 1}));

TEST(EngineRoutine, DueRoutinesResumeInStartOrder) {
    Fixture f;
    // Started at different times, all due in frame 3.
    f.host->StartRoutine(WaitThen(f.log, 3 * kDt, "first"));
    f.Frames(1);
    f.host->StartRoutine(WaitThen(f.log, 2 * kDt, "second"));
    f.Frames(1);
    f.host->StartRoutine(WaitThen(f.log, 1 * kDt, "third"));
    // Invoke comes before the handler is registered, yet the call is expected to arrive: the
    // message has to be known when the call falls due, not when it is scheduled.
    f.host->Invoke("Call", kDt);
    f.host->RegisterMessage("Call", [&] { f.log.push_back(At("invoke")); });
    f.host->StartRoutine(WaitThen(f.log, 0, "fourth"));
    // Runs frames 3 and 4. The extra frame would expose an entry that came late or came twice.
    f.Frames(2);
    // Start order decides, not the length of the wait, and the delayed call takes its place in the
    // same order as the routines.
    EXPECT_EQ(f.log, (Log{"first@3", "second@3", "third@3", "invoke@3", "fourth@3"}));
}

TEST(EngineRoutine, RoutineStartedByARoutineWaitsForTheNextFrame) {
    Fixture f;
    auto parent = [](Fixture& fx) -> Routine {
        co_await NextFrame();
        fx.log.push_back(At("parent"));
        // The child's first step runs nested in the parent's, so child.0 lands between the two
        // parent entries. Its next step has to wait for frame 2 even though frame 1 is still
        // resuming routines.
        fx.host->StartRoutine(Steps(fx.log, "child", 1));
        fx.host->StartRoutine(WaitThen(fx.log, 0, "zero"));
        fx.log.push_back(At("parent.after"));
    };
    f.host->StartRoutine(parent(f));
    f.Frames(2);
    EXPECT_EQ(f.log, (Log{"parent@1", "child.0@1", "parent.after@1", "child.1@2", "zero@2"}));
}

// Every way the owner can go away ends its routines; the routine's own step
// may be the one that does it.
struct CancelCase {
    const char* name;
    std::function<void(Fixture&)> act;
    // True runs act from the routine's own step in frame 2; false runs it between frames 2 and 3.
    bool fromInside;
    // Destruction waits for the end of the frame, so a routine of an object
    // destroyed between frames still runs its step of the next frame.
    bool oneMoreTick = false;
};

class EngineRoutineCancel : public ::testing::TestWithParam<CancelCase> {};

// Loops without end, so that nothing but cancellation can stop it. The callback may be empty. The
// "after" entry shows that a step which removes its own owner still runs on to the next await.
Routine Ticker(Log& log, std::function<void()> atFrame2) {
    for (;;) {
        co_await NextFrame();
        log.push_back(At("tick"));
        if (Time::frameCount == 2 && atFrame2) {
            atFrame2();
            log.push_back(At("after"));
        }
    }
}

TEST_P(EngineRoutineCancel, OwnerGoingAwayEndsTheRoutine) {
    const CancelCase& tc = GetParam();
    auto f = std::make_unique<Fixture>();
    GameObject* parent = f->scene.CreateObject("Parent");
    // The owner is placed under Parent before the routine starts, so the parent cases reach it
    // through the hierarchy.
    f->go->transform.SetParent(&parent->transform);
    Fixture& fx = *f;
    std::function<void()> act = [&fx, &tc] { tc.act(fx); };
    f->host->StartRoutine(Ticker(f->log, tc.fromInside ? act : nullptr));
    f->Frames(2);
    if (!tc.fromInside) act();
    f->Frames(3);
    Log expected{"tick@1", "tick@2"};
    if (tc.fromInside) expected.push_back("after@2");
    // Destroying between frames 2 and 3 takes effect at the end of frame 3, hence tick@3.
    // DestroyItself acts during frame 2 and is gone when that frame ends, so it gets no extra
    // tick.
    if (tc.oneMoreTick) expected.push_back("tick@3");
    EXPECT_EQ(f->log, expected);
    EXPECT_EQ(f->scene.routines.Count(), 0u);
}

// The last argument turns each case name into the test name suffix. GoogleTest needs these to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, EngineRoutineCancel,
    ::testing::Values(CancelCase{"Hide", [](Fixture& f) { f.go->SetActive(false); }, false},
                      CancelCase{"HideParent", [](Fixture& f) { f.go->parent()->SetActive(false); }, false},
                      CancelCase{"Destroy", [](Fixture& f) { f.scene.Destroy(f.go); }, false, true},
                      CancelCase{"DestroyParent", [](Fixture& f) { f.scene.Destroy(f.go->parent()); }, false, true},
                      CancelCase{"StopAll", [](Fixture& f) { f.host->StopAllRoutines(); }, false},
                      CancelCase{"HideItself", [](Fixture& f) { f.go->SetActive(false); }, true},
                      CancelCase{"HideItsParent", [](Fixture& f) { f.go->parent()->SetActive(false); }, true},
                      CancelCase{"DestroyItself", [](Fixture& f) { f.scene.Destroy(f.go); }, true},
                      CancelCase{"StopItself", [](Fixture& f) { f.host->StopAllRoutines(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineRoutine, HidingInTheFirstStepEndsTheRoutineAtItsFirstAwait) {
    Fixture f;
    auto hideAtOnce = [](Fixture& fx) -> Routine {
        fx.go->SetActive(false);
        fx.log.push_back("after hide");
        co_await NextFrame();
        fx.log.push_back("resumed");
    };
    f.host->StartRoutine(hideAtOnce(f));
    // Shown again before any frame runs. Checking whether the owner is active at resume time would
    // not be enough here: the routine has to be dropped for having been hidden during its first
    // step.
    f.go->SetActive(true);
    f.Frames(3);
    EXPECT_EQ(f.log, (Log{"after hide"}));
    EXPECT_EQ(f.scene.routines.Count(), 0u);
}

// A routine whose first step (run inside another routine's step) hides the
// owner of both: each runs on to its next await and then both are gone.
Routine HideOwnerThenWait(Fixture& fx) {
    fx.go->SetActive(false);
    fx.log.push_back(At("inner"));
    co_await NextFrame();
    fx.log.push_back(At("inner.resumed"));
}

TEST(EngineRoutine, NestedStartThatHidesTheOwnerEndsBoth) {
    Fixture f;
    auto outer = [](Fixture& fx) -> Routine {
        co_await NextFrame();
        // The inner routine's first step runs inside this call and hides the shared owner, so the
        // outer one goes on as an already cancelled routine until its next await.
        fx.host->StartRoutine(HideOwnerThenWait(fx));
        fx.log.push_back(At("outer"));
        co_await NextFrame();
        fx.log.push_back(At("outer.resumed"));
    };
    f.host->StartRoutine(outer(f));
    f.Frames(1);
    f.go->SetActive(true);
    f.Frames(3);
    EXPECT_EQ(f.log, (Log{"inner@1", "outer@1"}));
    EXPECT_EQ(f.scene.routines.Count(), 0u);
}

TEST(EngineRoutine, ShowingAgainDoesNotBringARoutineBack) {
    Fixture f;
    f.host->StartRoutine(Steps(f.log, "r", 5));
    f.Frames(1);
    // Hidden and shown with no Step between, so the routine must end at the moment of hiding and
    // not at the next frame.
    f.go->SetActive(false);
    f.go->SetActive(true);
    f.Frames(3);
    EXPECT_EQ(f.log, (Log{"r.0@0", "r.1@1"}));
}

TEST(EngineRoutine, CancellingOneRoutineLeavesTheOthers) {
    Fixture f;
    auto* other = f.scene.CreateObject("Other")->AddComponent<Host>();
    f.host->StartRoutine(Steps(f.log, "mine", 3));
    other->StartRoutine(Steps(f.log, "theirs", 3));
    f.Frames(1);
    f.go->SetActive(false);
    f.Frames(2);
    EXPECT_EQ(f.log, (Log{"mine.0@0", "theirs.0@0", "mine.1@1", "theirs.1@1", "theirs.2@2", "theirs.3@3"}));
}

TEST(EngineRoutine, AFinishedRoutineCanHideTheObjectOnItsWayOut) {
    Fixture f;
    auto last = [](Fixture& fx) -> Routine {
        co_await NextFrame();
        // The routine is cancelled and then finishes in the same step, without another await. It
        // must leave the list once, and the second frame must not touch it again.
        fx.go->SetActive(false);
        fx.log.push_back(At("end"));
    };
    f.host->StartRoutine(last(f));
    f.Frames(2);
    EXPECT_EQ(f.log, (Log{"end@1"}));
    EXPECT_EQ(f.scene.routines.Count(), 0u);
}

struct HiddenStart {
    const char* name;
    bool hideParent;
};

class EngineRoutineHidden : public ::testing::TestWithParam<HiddenStart> {};

TEST_P(EngineRoutineHidden, StartRoutineOnAHiddenObjectDoesNothing) {
    Fixture f;
    GameObject* parent = f.scene.CreateObject("Parent");
    f.go->transform.SetParent(&parent->transform);
    (GetParam().hideParent ? parent : f.go)->SetActive(false);
    // Not even the first step may run: r.0 would show up in the log. Showing the object afterwards
    // proves that the start was refused, not postponed.
    f.host->StartRoutine(Steps(f.log, "r", 2));
    EXPECT_EQ(f.scene.routines.Count(), 0u);
    (GetParam().hideParent ? parent : f.go)->SetActive(true);
    f.Frames(3);
    EXPECT_TRUE(f.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Hidden, EngineRoutineHidden,
                         ::testing::Values(HiddenStart{"Self", false}, HiddenStart{"Parent", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineRoutine, InvokeCallsTheMessageAfterTheDelay) {
    Fixture f;
    f.host->RegisterMessage("Respawn", [&] { f.log.push_back(At("respawn")); });
    f.host->Invoke("Respawn", 0.5f);
    // 0.5 seconds is 30 frames. The ten frames after that would reveal a repeated call.
    f.Frames(40);
    EXPECT_EQ(f.log, (Log{"respawn@30"}));
}

TEST(EngineRoutine, InvokeSurvivesDeactivation) {
    Fixture f;
    f.host->RegisterMessage("Show", [&] {
        f.log.push_back(At("show"));
        f.go->SetActive(true);
    });
    // Due in frame 10. Unlike a routine, a delayed call is kept when its object is hidden on the
    // next line. The second call, made after frame 5 with no delay, arrives in frame 6.
    f.host->Invoke("Show", 10 * kDt);
    f.go->SetActive(false);
    f.Frames(5);
    // Hidden already: the call is still made.
    f.host->Invoke("Show", 0);
    f.Frames(6);
    EXPECT_EQ(f.log, (Log{"show@6", "show@10"}));
    EXPECT_TRUE(f.go->activeInHierarchy());
}

TEST(EngineRoutine, InvokeDiesWithTheObject) {
    Fixture f;
    f.host->RegisterMessage("Boom", [&] { f.log.push_back("boom"); });
    f.host->Invoke("Boom", 0.5f);
    f.Frames(10);
    f.scene.Destroy(f.go);
    f.Frames(1);
    // Gone with the frame that destroyed its object; were it still pending,
    // it would later run on a component that no longer exists.
    ASSERT_EQ(f.scene.routines.Count(), 0u);
    // Runs frames 12 to 51, past frame 30 where the call would have been due.
    f.Frames(40);
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.scene.routines.Count(), 0u);
}

TEST(EngineRoutine, InvokeOfAnUnknownMessageIsHarmless) {
    Fixture f;
    // The call must leave the queue when due even though no handler answers, or the count would
    // stay at 1.
    f.host->Invoke("NoSuchMethod", 0);
    f.Frames(2);
    EXPECT_EQ(f.scene.routines.Count(), 0u);
    EXPECT_FALSE(f.host->HandleMessage("NoSuchMethod"));
}

TEST(EngineRoutine, RoutinesOfAnotherObjectDestroyedFromARoutineEnd) {
    Fixture f;
    GameObject* house = f.scene.CreateObject("House");
    auto* burning = house->AddComponent<Host>();
    auto fireball = [](Fixture& fx, GameObject* target) -> Routine {
        co_await NextFrame();
        fx.scene.Destroy(target);
        // Destroy alone would let the burn routine run once more in this frame, because the object
        // lives until the frame ends. Hiding stops it at once, and target is still valid here for
        // the same reason.
        target->SetActive(false);
    };
    f.host->StartRoutine(fireball(f, house));
    // Due later in the same frame as the fireball: must not run once hidden.
    burning->StartRoutine(Steps(f.log, "burn", 10));
    f.Frames(4);
    EXPECT_EQ(f.log, (Log{"burn.0@0"}));
    EXPECT_EQ(f.scene.routines.Count(), 0u);
}

TEST(EngineRoutine, SceneGoingAwayWithRoutinesSuspendedIsClean) {
    Log log;
    auto holder = std::make_shared<int>(1);
    {
        Scene scene;
        auto* host = scene.CreateObject("Owner")->AddComponent<Host>();
        // The lambda is a temporary that dies with this statement, so the routine gets its data as
        // parameters, which are kept in the coroutine frame; captures would dangle after the first
        // suspension. The shared pointer held there makes the use count 2 for as long as the frame
        // exists.
        host->StartRoutine([](std::shared_ptr<int> keep, Log& l) -> Routine {
            co_await Wait(100);
            l.push_back("never");
            (void)keep;
        }(holder, log));
        scene.Step(kDt);
        EXPECT_EQ(holder.use_count(), 2);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(holder.use_count(), 1) << "the suspended routine's frame must be freed";
}

}  // namespace
