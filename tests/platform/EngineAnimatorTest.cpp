// Animator state machines: wing beats fire their flap sounds as events, an
// archer's shot leaves the bow at an event, death plays once and ends. An
// event fired twice is a double shot; one skipped at the loop seam is a
// silent wing beat.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {

using Log = std::vector<std::string>;
using State = AnimatorController::State;
using Transition = AnimatorController::Transition;

State MakeState(const std::string& name, float length, bool loop, std::vector<AnimatorController::Event> events = {}) {
    State s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    s.events = std::move(events);
    return s;
}

// Records the frame of every event it hears.
class EventLog : public Component {
public:
    // Keeps a reference to the log, which belongs to the caller and must still exist when an event
    // is heard.
    EventLog(Log& log, std::vector<std::string> methods) : log_(log) {
        // Each handler captures its own copy of the name. The vector is gone once the constructor
        // returns, so a reference into it would dangle.
        for (auto& m : methods)
            RegisterMessage(m, [this, m] { log_.push_back(m + "@" + std::to_string(Time::frameCount)); });
    }

private:
    Log& log_;
};

// An object with an animator and an event log in a scene of its own. The members depend on their
// order: the object is created in the scene above it, and the animator is added to that object.
struct Rig {
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("Dragon");
    Animator* animator = go->AddComponent<Animator>();
    Rig(std::shared_ptr<AnimatorController> c, std::vector<std::string> methods) {
        // The listeners are registered before the controller is set, so even an event at time zero
        // finds its handler.
        go->AddComponent<EventLog>(log, std::move(methods));
        animator->SetController(std::move(c));
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) scene.Step(dt);
    }
};

// ---- events across loops -------------------------------------------------------

// A looping wing beat of 0.9385 s with events at its start and at 0.23, 0.47
// and 0.81 s. Length and frame times are chosen so that no crossing falls
// within 2 % of a frame of a frame boundary: each expected frame is unambiguous.
struct LoopCase {
    // Frame length in seconds, number of frames and the animator's speed factor.
    float dt;
    int frames;
    float speed;
};

class EngineAnimatorLoop : public ::testing::TestWithParam<LoopCase> {};

// Works out by arithmetic in which frame each event should be heard and compares that with the
// log. A double or a skipped event makes the two lists differ.
TEST_P(EngineAnimatorLoop, EventsFireOnceAtEachCrossingAlsoAtTheSeam) {
    const LoopCase& tc = GetParam();
    const float length = 0.9385f;
    const std::map<std::string, float> events{{"Start", 0.0f}, {"Down", 0.23f}, {"Mid", 0.47f}, {"Up", 0.81f}};
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Flap";
    State flap = MakeState("Flap", length, true);
    // The map hands out its entries by name, so the state gets Down, Mid, Start, Up, an order that
    // does not follow their times.
    for (auto& [m, t] : events) flap.events.push_back({t, m});
    c->states.push_back(flap);
    Rig rig(c, {"Start", "Down", "Mid", "Up"});
    rig.animator->speed = tc.speed;
    rig.Frames(tc.frames, tc.dt);

    const double pace = static_cast<double>(tc.dt) * tc.speed;  // state seconds per frame
    const double played = pace * tc.frames;
    Log expected;
    // Runs slightly past the time played; the check inside drops the crossings that were not
    // reached.
    for (int k = 0; k * length <= played + 1; ++k) {
        for (auto& [m, t] : events) {
            double crossing = t + k * static_cast<double>(length);
            if (crossing > played) continue;
            double f = crossing / pace;
            // The start event at time zero lies exactly on a frame boundary by nature, so it is
            // left out of the ambiguity check.
            if (crossing > 0) {
                ASSERT_GT(std::fabs(f - std::round(f)), 0.02) << "ambiguous case " << m << " " << k;
            }
            // An event is heard in the frame that reaches it. At 0.1 s per frame, Down at 0.23
            // gives 2.3 and so frame 3, and the second Start at 0.9385 gives frame 10. The event
            // at zero would give frame 0 but is heard in the first step, hence the minimum of 1.
            int frame = std::max(1, static_cast<int>(std::ceil(f)));
            expected.push_back(m + "@" + std::to_string(frame));
        }
    }
    // Compares frame numbers as numbers, since as text "@10" would come before "@9". Events of the
    // same frame are put in name order on both sides, so their order within a frame is left to the
    // next test.
    auto byFrame = [](const std::string& a, const std::string& b) {
        int fa = std::stoi(a.substr(a.find('@') + 1)), fb = std::stoi(b.substr(b.find('@') + 1));
        return fa != fb ? fa < fb : a < b;
    };
    std::sort(expected.begin(), expected.end(), byFrame);
    Log got = rig.log;
    std::stable_sort(got.begin(), got.end(), byFrame);
    EXPECT_EQ(got, expected);
    // More than two full beats of four events, so every case crosses the seam and none passes on a
    // nearly empty list.
    EXPECT_GT(expected.size(), 8u);
}

// The long frames matter most. At 0.6 s the second frame covers 0.6 to 1.2 s and has to fire Up,
// then Start at the seam, then Down of the next beat.
INSTANTIATE_TEST_SUITE_P(FrameTimes, EngineAnimatorLoop,
                         ::testing::Values(LoopCase{1.0f / 60.0f, 200, 1}, LoopCase{0.1f, 37, 1},
                                           LoopCase{0.37f, 10, 1}, LoopCase{0.013f, 300, 1},
                                           LoopCase{0.6f, 6, 1}, LoopCase{0.1f, 19, 2}, LoopCase{1.0f / 30.0f, 200, 0.5f}));

TEST(EngineAnimator, EventsWithinOneFrameFireInTheirOrder) {
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Shoot";
    c->states.push_back(MakeState("Shoot", 1, true, {{0.1f, "Draw"}, {0.2f, "Loose"}, {0.3f, "Reload"}}));
    Rig rig(c, {"Draw", "Loose", "Reload"});
    // A single step of 0.35 s passes all three events. The log is compared unsorted, so their
    // order counts.
    rig.Frames(1, 0.35f);
    EXPECT_EQ(rig.log, (Log{"Draw@1", "Loose@1", "Reload@1"}));
}

// ---- one-shot states and transitions -------------------------------------------

std::shared_ptr<AnimatorController> ArcherController() {
    // A transition lists its source, its target, the bools it needs and whether it waits for the
    // end of the source state. An empty source means any state, so death can interrupt both Idle
    // and Aim. Die has no conditions on its way out and leaves when it has played through.
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Idle";
    c->states.push_back(MakeState("Idle", 1, true));
    c->states.push_back(MakeState("Aim", 0.5f, true));
    c->states.push_back(MakeState("Die", 0.55f, false, {{0.25f, "Fall"}, {0.55f, "Land"}}));
    c->states.push_back(MakeState("Dead", 1, true, {{0.0f, "Still"}}));
    c->transitions.push_back({"Idle", "Aim", {{"aiming", true}}, false});
    c->transitions.push_back({"Aim", "Idle", {{"aiming", false}}, false});
    c->transitions.push_back({"", "Die", {{"dead", true}}, false});
    c->transitions.push_back({"Die", "Dead", {}, true});
    return c;
}

TEST(EngineAnimator, BoolTransitionsFollowTheParameters) {
    Rig rig(ArcherController(), {});
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    rig.Frames(3, 0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    rig.animator->SetBool("aiming", true);
    rig.Frames(1, 0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Aim");
    EXPECT_TRUE(rig.animator->IsInState("Aim"));
    // Aim is 0.5 s long and loops, so time alone must not end it while the bool stays true.
    rig.Frames(2, 0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Aim") << "a transition waits for its bool";
    rig.animator->SetBool("aiming", false);
    rig.Frames(1, 0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
}

TEST(EngineAnimator, OneShotStatePlaysOnceThenMovesOnAtItsEnd) {
    Rig rig(ArcherController(), {"Fall", "Land", "Still"});
    rig.animator->SetBool("dead", true);
    // This frame is spent on the change of state; Die's own time starts counting with the next
    // one.
    rig.Frames(1, 0.1f);  // Idle -> Die
    ASSERT_EQ(rig.animator->CurrentStateName(), "Die");
    rig.Frames(5, 0.1f);  // frames 2-6: 0.5 s into Die
    EXPECT_EQ(rig.animator->CurrentStateName(), "Die");
    // Frames 2, 3 and 4 bring Die to 0.1, 0.2 and 0.3 s, so the event at 0.25 is heard in frame 4.
    EXPECT_EQ(rig.log, (Log{"Fall@4"}));
    rig.Frames(1, 0.1f);  // frame 7 reaches the end: the last event, then the transition
    EXPECT_EQ(rig.animator->CurrentStateName(), "Dead");
    EXPECT_EQ(rig.log, (Log{"Fall@4", "Land@7"}));
    // Cleared before the next frame, so the any-state transition has no cause to lead out of Dead
    // during the twenty frames that follow.
    rig.animator->SetBool("dead", false);
    rig.Frames(20, 0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Dead");
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "Fall@4"), 1);
    // rfind from position 0 tests for a prefix, so this counts Land in whatever frame it was
    // heard.
    EXPECT_EQ(std::count_if(rig.log.begin(), rig.log.end(), [](const std::string& e) { return e.rfind("Land", 0) == 0; }),
              1);
    // Dead was entered in frame 7, and its event at time zero is heard in the first frame it
    // plays, not in the frame of the change.
    EXPECT_EQ(rig.log[2], "Still@8");
}

TEST(EngineAnimator, AnyStateTransitionDoesNotRestartItsTarget) {
    Rig rig(ArcherController(), {});
    rig.animator->SetBool("dead", true);
    rig.Frames(1, 0.1f);
    // The any-state condition still holds in these frames. If it applied to its own target, Die
    // would start over each time and its time would never reach 0.3.
    rig.Frames(3, 0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Die");
    EXPECT_NEAR(rig.animator->StateTime(), 0.3f, 1e-5f) << "still true, yet Die keeps playing";
}

TEST(EngineAnimator, OneShotStateWithoutTransitionHoldsItsLastPose) {
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Open";
    State open = MakeState("Open", 0.5f, false);
    open.curves.push_back({"door", {{0.0f, 0.0f}, {0.5f, 90.0f}}});
    c->states.push_back(open);
    Rig rig(c, {});
    rig.Frames(3, 0.1f);
    // The curve is linear between its keys: 0.3 of 0.5 s is 60 percent of 90 degrees, which is 54.
    EXPECT_NEAR(rig.animator->Pose("door"), 54.0f, 1e-3f);
    // 1.3 s in all, far beyond the state's 0.5. Both time and pose stay at the end instead of
    // wrapping or running on.
    rig.Frames(10, 0.1f);
    EXPECT_FLOAT_EQ(rig.animator->StateTime(), 0.5f);
    EXPECT_FLOAT_EQ(rig.animator->Pose("door"), 90.0f);
    EXPECT_FLOAT_EQ(rig.animator->Pose("nothing"), 0.0f);
    // An offset adds to the state's curve and stands alone on a channel the
    // state does not move; it stays through state changes.
    rig.animator->SetPoseOffset("door", -30);
    rig.animator->SetPoseOffset("nothing", 0.5f);
    EXPECT_FLOAT_EQ(rig.animator->Pose("door"), 60.0f);
    EXPECT_FLOAT_EQ(rig.animator->Pose("nothing"), 0.5f);
    // Setting the same controller again starts the state over at time zero, where the curve gives
    // 0. The offset is kept, which leaves -30.
    rig.animator->SetController(c);
    EXPECT_FLOAT_EQ(rig.animator->Pose("door"), -30.0f);
}

TEST(EngineAnimator, LoopingStateWithAnEndTransitionLeavesAtItsFirstEnd) {
    auto c = std::make_shared<AnimatorController>();
    c->entry = "TakeOff";
    c->states.push_back(MakeState("TakeOff", 0.45f, true, {{0.0f, "Jump"}}));
    c->states.push_back(MakeState("Fly", 1, true));
    c->transitions.push_back({"TakeOff", "Fly", {}, true});
    Rig rig(c, {"Jump"});
    // Four frames reach 0.4 s, just short of the 0.45 s length. The fifth passes the end, where
    // the transition must win over the loop.
    rig.Frames(4, 0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "TakeOff");
    rig.Frames(1, 0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Fly");
    EXPECT_EQ(rig.log, (Log{"Jump@1"})) << "leaving at the seam does not replay the start";
}

// ---- pace ---------------------------------------------------------------------------

struct PaceCase {
    // The expected time is half a second multiplied by the speed and, if there is one, by the
    // parameter: "Both" gives 0.5 * 2 * 0.5 = 0.5.
    const char* name;
    float speed;
    float parameter;  // value of the "flap" float; < 0: the state has no speed parameter
    float stateTimeAfterHalfSecond;
};

class EngineAnimatorPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(EngineAnimatorPace, SpeedScalesThePace) {
    const PaceCase& tc = GetParam();
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Glide";
    // Ten seconds long, so no case reaches the loop and the state time can be read as the time
    // played.
    State glide = MakeState("Glide", 10, true);
    // A negative value leaves the state without a speed parameter. Zero is a real value and brings
    // the state to a standstill.
    if (tc.parameter >= 0) glide.speedParameter = "flap";
    c->states.push_back(glide);
    Rig rig(c, {});
    rig.animator->speed = tc.speed;
    if (tc.parameter >= 0) rig.animator->SetFloat("flap", tc.parameter);
    rig.Frames(5, 0.1f);
    EXPECT_NEAR(rig.animator->StateTime(), tc.stateTimeAfterHalfSecond, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, EngineAnimatorPace,
                         ::testing::Values(PaceCase{"Normal", 1, -1, 0.5f}, PaceCase{"Double", 2, -1, 1.0f},
                                           PaceCase{"Half", 0.5f, -1, 0.25f}, PaceCase{"Paused", 0, -1, 0},
                                           PaceCase{"Parameter", 1, 3, 1.5f}, PaceCase{"Both", 2, 0.5f, 0.5f},
                                           PaceCase{"ParameterZero", 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- activation -----------------------------------------------------------------------

TEST(EngineAnimator, HiddenAnimatorStandsStillAndStartsOverWhenShown) {
    Rig rig(ArcherController(), {});
    rig.animator->SetBool("aiming", true);
    rig.Frames(3, 0.1f);
    ASSERT_EQ(rig.animator->CurrentStateName(), "Aim");
    float t = rig.animator->StateTime();
    rig.go->SetActive(false);
    rig.Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(rig.animator->StateTime(), t);
    rig.go->SetActive(true);
    // Read before another frame runs, so the restart has to happen in SetActive itself.
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(rig.animator->StateTime(), 0);
}

// Without a controller the state name is empty. With an entry that matches no state, the name is
// still reported, but stepping and asking for a pose must cope with there being nothing to play.
TEST(EngineAnimator, NoControllerOrUnknownStateIsHarmless) {
    Scene scene;
    auto* a = scene.CreateObject("Empty")->AddComponent<Animator>();
    scene.Step(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "");
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Missing";
    a->SetController(c);
    scene.Step(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Missing");
    EXPECT_FLOAT_EQ(a->Pose("wing"), 0);
}

// An event handler that swaps the controller: the old controller may be freed
// right there, and none of its remaining events may fire (checked under ASan).
TEST(EngineAnimator, EventThatSwapsTheControllerEndsTheOldOnesPass) {
    auto walk = std::make_shared<AnimatorController>();
    walk->entry = "Idle";
    walk->states.push_back(MakeState("Idle", 1, true, {{0.1f, "Swap"}, {0.2f, "Old"}}));
    auto fly = std::make_shared<AnimatorController>();
    fly->entry = "Idle";  // same state name on purpose
    fly->states.push_back(MakeState("Idle", 1, true, {{0.05f, "New"}}));

    Rig rig(walk, {"Old", "New"});
    // From here on SetController drops the last reference to the old controller while one of its
    // events is still being handled. An animator that went on reading the old event list would be
    // reading freed memory.
    walk.reset();  // the animator holds the only reference
    rig.animator->RegisterMessage("Swap", [&] {
        rig.log.push_back("Swap@" + std::to_string(Time::frameCount));
        rig.animator->SetController(fly);
    });
    // The step of 0.25 s would reach both Swap and Old. Old must stay silent because its
    // controller has been replaced, and New must not use up the rest of the step.
    rig.Frames(1, 0.25f);
    EXPECT_EQ(rig.log, (Log{"Swap@1"}));
    EXPECT_FLOAT_EQ(rig.animator->StateTime(), 0) << "the new controller starts from its entry";
    // Now the new controller moves from 0 to 0.25 s and passes its event at 0.05.
    rig.Frames(1, 0.25f);
    EXPECT_EQ(rig.log, (Log{"Swap@1", "New@2"}));
}

// The controller stays the same here, so comparing controllers would not reveal the restart.
// Later, at 0.2 s, lies within the same step and must still be dropped.
TEST(EngineAnimator, EventThatRestartsTheAnimatorEndsThePass) {
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Idle";
    c->states.push_back(MakeState("Idle", 1, true, {{0.1f, "Blink"}, {0.2f, "Later"}}));
    Rig rig(c, {"Later"});
    // Hiding and showing starts the controller over, from inside its own event.
    rig.animator->RegisterMessage("Blink", [&] {
        rig.log.push_back("Blink@" + std::to_string(Time::frameCount));
        rig.go->SetActive(false);
        rig.go->SetActive(true);
    });
    rig.Frames(1, 0.25f);
    EXPECT_EQ(rig.log, (Log{"Blink@1"}));
    // The rest of the interrupted step must not be added to the state that has just started over.
    EXPECT_FLOAT_EQ(rig.animator->StateTime(), 0);
}

}  // namespace
