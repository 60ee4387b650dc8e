// Scene objects: the activation hooks, construction of prefabs, deferred
// destruction and the references and look-ups that must forget destroyed
// objects (a burnt house must not be found again by the next fireball).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Time.h"

namespace {

using Log = std::vector<std::string>;
// Length of the frame passed to each Step in these tests. The delays and frame numbers in
// DestroyCase are worked out from it, so changing it means recomputing those cases.
constexpr float kDt = 0.1f;

// Writes one "name.Hook" entry per call into a log that several instances share by reference. The
// tests compare that one list, so they check the order of hooks across objects as well as which
// ones ran.
class Hooks : public Component {
public:
    Hooks(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Awake() override {
        Add("Awake");
        // The entry is logged before the action runs, so whatever the action causes is logged
        // after it. The test for emptiness is needed because calling an unset std::function throws
        // std::bad_function_call.
        if (onAwake) onAwake();
    }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }
    void Start() override { Add("Start"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void Add(const std::string& what) { log_.push_back(name_ + "." + what); }
    // Optional action run from inside Awake. It has to be set before the component wakes. On an
    // active object outside a construction, AddComponent has already woken it by the time it
    // returns, so this is useful only while waking is still held back.
    std::function<void()> onAwake;

private:
    Log& log_;
    std::string name_;
};

// Has no behaviour of its own. It gives the look-up tests a plain type to ask for, and a base for
// Special.
class Marker : public Component {};

// ---- activation ------------------------------------------------------------

TEST(EngineObject, ActiveObjectWakesAtCreation) {
    Scene scene;
    Log log;
    // No Step is needed: both hooks have run by the time AddComponent returns. Start is absent
    // from the expected log because it waits for a frame.
    scene.CreateObject("A")->AddComponent<Hooks>(log, "A");
    EXPECT_EQ(log, (Log{"A.Awake", "A.OnEnable"}));
}

// Two ways to be created hidden; both wake at the first activation only.
struct HiddenCase {
    const char* name;
    // True switches off the parent and leaves the object's own flag on; false switches off the
    // object itself. Either way activeInHierarchy() is false for the object.
    bool hideParent;
};

class EngineCreatedHidden : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(EngineCreatedHidden, WakesAtFirstActivationOnly) {
    Scene scene;
    Log log;
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* go = scene.CreateObject("Go", parent);
    GameObject* switched = GetParam().hideParent ? parent : go;
    switched->SetActive(false);
    // The order matters: the object is hidden before the component is added. The other way round,
    // Awake and OnEnable would run inside AddComponent and the log would not be empty below.
    go->AddComponent<Hooks>(log, "C");
    // A whole frame passes while hidden, to show that stepping alone neither wakes nor starts the
    // component.
    scene.Step(kDt);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(go->activeInHierarchy());

    switched->SetActive(true);
    EXPECT_EQ(log, (Log{"C.Awake", "C.OnEnable"}));
    // A second round of hiding and showing adds OnDisable and OnEnable but no second Awake, since
    // waking happens once in a component's life.
    switched->SetActive(false);
    switched->SetActive(true);
    EXPECT_EQ(log, (Log{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnEnable"}));
}

INSTANTIATE_TEST_SUITE_P(Hidden, EngineCreatedHidden,
                         ::testing::Values(HiddenCase{"Self", false}, HiddenCase{"UnderHiddenParent", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineObject, SetActiveOnParentReachesTheSubtree) {
    Scene scene;
    Log log;
    GameObject* root = scene.CreateObject("Root");
    GameObject* mid = scene.CreateObject("Mid", root);
    GameObject* leaf = scene.CreateObject("Leaf", mid);
    GameObject* off = scene.CreateObject("Off", mid);
    root->AddComponent<Hooks>(log, "Root");
    mid->AddComponent<Hooks>(log, "Mid");
    leaf->AddComponent<Hooks>(log, "Leaf");
    off->AddComponent<Hooks>(log, "Off");
    // Off is hidden by its own flag before the log is cleared, so its OnDisable does not show up
    // in the comparisons that follow.
    off->SetActive(false);
    log.clear();

    root->SetActive(false);
    // The walk goes parent first, then down. Off is missing because it was already inactive, so
    // nothing changed for it.
    EXPECT_EQ(log, (Log{"Root.OnDisable", "Mid.OnDisable", "Leaf.OnDisable"}));
    for (GameObject* g : {root, mid, leaf, off}) EXPECT_FALSE(g->activeInHierarchy()) << g->name;
    // Hiding an ancestor leaves the object's own flag alone. That is how showing Root again can
    // bring Leaf back while Off stays hidden.
    EXPECT_TRUE(leaf->activeSelf());

    log.clear();
    root->SetActive(true);
    EXPECT_EQ(log, (Log{"Root.OnEnable", "Mid.OnEnable", "Leaf.OnEnable"}));
    EXPECT_TRUE(leaf->activeInHierarchy());
    EXPECT_FALSE(off->activeInHierarchy()) << "its own flag still hides it";

    // Moving under a hidden parent hides, moving out shows.
    log.clear();
    GameObject* hidden = scene.CreateObject("Hidden");
    hidden->SetActive(false);
    // Reparenting runs the hooks at once, without a Step. Under Hidden, Leaf becomes inactive;
    // with a null parent it becomes a root and is active again, as its own flag was on throughout.
    leaf->transform.SetParent(&hidden->transform);
    leaf->transform.SetParent(nullptr);
    EXPECT_EQ(log, (Log{"Leaf.OnDisable", "Leaf.OnEnable"}));
}

// A hook that switches other trees while a tree is being switched: every
// level of every walk still reaches the children it had.
TEST(EngineObject, SetActiveFromAHookInsideAnotherWalkReachesEveryChild) {
    Scene scene;
    Log log;
    GameObject* root = scene.CreateObject("Root");
    GameObject* a = scene.CreateObject("A", root);
    GameObject* a1 = scene.CreateObject("A1", a);
    GameObject* b = scene.CreateObject("B", root);
    GameObject* other = scene.CreateObject("Other");
    GameObject* o1 = scene.CreateObject("O1", other);
    GameObject* o2 = scene.CreateObject("O2", other);
    for (GameObject* g : {root, a, a1, b, other, o1, o2}) g->AddComponent<Hooks>(log, g->name);
    // Passes its own enable and disable on to another tree, which starts a second SetActive walk
    // while the first is still in the middle of its children.
    struct Switcher : Component {
        explicit Switcher(GameObject* t) : target(t) {}
        GameObject* target;
        void OnEnable() override { target->SetActive(true); }
        void OnDisable() override { target->SetActive(false); }
    };
    // Added after A1's Hooks, so A1 logs its own entry before the switch of Other begins. Adding
    // it also runs its OnEnable, which changes nothing because Other is already active.
    a1->AddComponent<Switcher>(other);
    log.clear();

    root->SetActive(false);
    // The outer walk goes Root, A, A1. There the Switcher runs the whole inner walk over Other, O1
    // and O2, and then the outer one goes on to B. If the two walks shared one list of children
    // without care, B or O2 could be skipped.
    EXPECT_EQ(log, (Log{"Root.OnDisable", "A.OnDisable", "A1.OnDisable", "Other.OnDisable", "O1.OnDisable",
                        "O2.OnDisable", "B.OnDisable"}));
    log.clear();
    root->SetActive(true);
    EXPECT_EQ(log, (Log{"Root.OnEnable", "A.OnEnable", "A1.OnEnable", "Other.OnEnable", "O1.OnEnable", "O2.OnEnable",
                        "B.OnEnable"}));
}

// Look-ups by type: the first component that is one, whatever was asked
// before, and one added later is found.
class Special : public Marker {};

TEST(EngineObject, GetComponentFindsTheFirstOfTheTypeAndLaterAdditions) {
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("Go");
    // Asking before anything is there matters: an answer of "none" that was remembered must not
    // outlive a later AddComponent.
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(go->GetComponent<Special>(), nullptr);
    auto* hooks = go->AddComponent<Hooks>(log, "H");
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr) << "asked before, still none";
    // Special goes in before the plain Marker. A Special is also a Marker, so asking for Marker
    // gives this one and not the exact type added after it.
    auto* special = go->AddComponent<Special>();
    auto* marker = go->AddComponent<Marker>();
    // The second round repeats the questions after other types have been asked in between, so a
    // remembered answer mixed up between types would show.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(go->GetComponent<Marker>(), special) << "the first that is a Marker";
        EXPECT_EQ(go->GetComponent<Special>(), special);
        EXPECT_EQ(go->GetComponent<Hooks>(), hooks);
        EXPECT_EQ(go->GetComponent<Component>(), hooks);
    }
    // More types asked than remembered: each answer still right.
    struct T1 : Component {};
    struct T2 : Component {};
    struct T3 : Component {};
    auto* t3 = go->AddComponent<T3>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(go->GetComponent<T1>(), nullptr);
        EXPECT_EQ(go->GetComponent<T2>(), nullptr);
        EXPECT_EQ(go->GetComponent<T3>(), t3);
        EXPECT_EQ(go->GetComponent<Marker>(), special);
        EXPECT_EQ(go->GetComponent<Hooks>(), hooks);
    }
    // T1 was answered with null in three rounds just before this, so the new component is found
    // only if that answer is dropped.
    auto* t1 = go->AddComponent<T1>();
    EXPECT_EQ(go->GetComponent<T1>(), t1);
    EXPECT_NE(marker, nullptr);
    EXPECT_EQ(scene.CreateObject("Other")->GetComponent<T1>(), nullptr) << "answers belong to their object";
}

// Of the three calls only the middle one changes the flag: true on an active object and the second
// false do nothing, which leaves a single OnDisable.
TEST(EngineObject, SetActiveToTheSameValueRunsNoHooks) {
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("Go");
    go->AddComponent<Hooks>(log, "C");
    log.clear();
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(false);
    EXPECT_EQ(log, (Log{"C.OnDisable"}));
}

// ---- construction ------------------------------------------------------------

TEST(EngineObject, ConstructionDefersHooksUntilTheEndInAddOrder) {
    Scene scene;
    Log log;
    bool sawSibling = false;
    scene.BeginConstruction();
    GameObject* house = scene.CreateObject("House");
    auto* first = house->AddComponent<Hooks>(log, "First");
    // Roof and Marker are both added after this component, so the lambda sees them only if Awake
    // waits for EndConstruction. Run from AddComponent, it would find no Roof and leave sawSibling
    // false.
    first->onAwake = [&] { sawSibling = scene.FindAll("Roof").size() == 1 && house->GetComponent<Marker>(); };
    GameObject* roof = scene.CreateObject("Roof", house);
    roof->AddComponent<Hooks>(log, "Roof");
    house->AddComponent<Marker>();
    house->AddComponent<Hooks>(log, "Last");
    EXPECT_TRUE(log.empty());
    scene.EndConstruction();

    // The order is that of the AddComponent calls over the whole construction, not object by
    // object: Roof comes between two components of House. Each component gets Awake and OnEnable
    // as a pair before the next one wakes.
    EXPECT_EQ(log, (Log{"First.Awake", "First.OnEnable", "Roof.Awake", "Roof.OnEnable", "Last.Awake", "Last.OnEnable"}));
    EXPECT_TRUE(sawSibling) << "Awake must see the whole finished tree";
}

TEST(EngineObject, InstantiateBuildsTheTemplateThenWakesIt) {
    Scene scene;
    Log log;
    // The recipe receives the scene and the parent to build under, and returns the root that
    // Instantiate hands to its caller. It opens no construction itself; Instantiate holds back the
    // hooks around it.
    Template hut("Hut", [&](Scene& s, GameObject* parent) {
        GameObject* root = s.CreateObject("Hut", parent);
        root->AddComponent<Hooks>(log, "Hut");
        GameObject* smoke = s.CreateObject("Smoke", root);
        smoke->AddComponent<Hooks>(log, "Smoke");
        // Switched off while the hooks are still held back, so Smoke is skipped when the
        // construction ends and keeps its Awake for its first activation.
        smoke->SetActive(false);  // lit later
        GameObject* door = s.CreateObject("Door", root);
        door->AddComponent<Hooks>(log, "Door");
        // Marks the end of the recipe in the log. Hook entries in front of it would mean that
        // something woke inside a half-built tree.
        log.push_back("built");
        return root;
    });
    GameObject* village = scene.CreateObject("Village");
    GameObject* a = scene.Instantiate(hut, village);
    // The recipe runs again for each call, so the two huts share no objects and the log shows the
    // same sequence twice.
    GameObject* b = scene.Instantiate(hut, village);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), village);
    EXPECT_EQ(log, (Log{"built", "Hut.Awake", "Hut.OnEnable", "Door.Awake", "Door.OnEnable", "built", "Hut.Awake",
                        "Hut.OnEnable", "Door.Awake", "Door.OnEnable"}));

    log.clear();
    a->FindChild("Smoke")->SetActive(true);
    EXPECT_EQ(log, (Log{"Smoke.Awake", "Smoke.OnEnable"}));
}

// A recipe that throws (a missing asset) or is empty: the error reaches the
// caller, and the scene is not left constructing for good.
TEST(EngineObject, FailedTemplateDoesNotLeaveTheSceneConstructing) {
    Scene scene;
    Log log;
    // The return type is written out because the body never returns: it would be deduced as void,
    // which does not fit a recipe returning GameObject*.
    Template broken("Broken", [&](Scene& s, GameObject*) -> GameObject* {
        s.CreateObject("Half")->AddComponent<Hooks>(log, "Half");
        throw std::runtime_error("no such mesh");
    });
    EXPECT_THROW(scene.Instantiate(broken), std::runtime_error);
    EXPECT_FALSE(scene.constructing());
    EXPECT_EQ(log, (Log{"Half.Awake", "Half.OnEnable"})) << "what was built is woken, not lost";
    // A null recipe gives an empty std::function, and calling it throws std::bad_function_call.
    // The construction has to be closed on this path too.
    EXPECT_THROW(scene.Instantiate(Template("Empty", nullptr)), std::bad_function_call);
    EXPECT_FALSE(scene.constructing());

    log.clear();
    // Proof from the outside that the construction was closed: if one were still open, this
    // object's hooks would be held back and the log would stay empty.
    scene.CreateObject("After")->AddComponent<Hooks>(log, "After");
    EXPECT_EQ(log, (Log{"After.Awake", "After.OnEnable"}));
}

TEST(EngineObject, NestedConstructionWakesAtTheOutermostEnd) {
    Scene scene;
    Log log;
    scene.BeginConstruction();
    scene.CreateObject("Outer")->AddComponent<Hooks>(log, "Outer");
    scene.BeginConstruction();
    scene.CreateObject("Inner")->AddComponent<Hooks>(log, "Inner");
    // Closes the inner level only. Inner's hooks wait along with Outer's, and the last
    // EndConstruction runs both in the order they were added.
    scene.EndConstruction();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(scene.constructing());
    scene.EndConstruction();
    EXPECT_FALSE(scene.constructing());
    EXPECT_EQ(log, (Log{"Outer.Awake", "Outer.OnEnable", "Inner.Awake", "Inner.OnEnable"}));
}

TEST(EngineObject, AStrayEndConstructionDoesNotBreakTheNextConstruction) {
    Scene scene;
    Log log;
    // An end without a begin must leave no trace. A depth counted down to -1 here would be back at
    // 0 after the next BeginConstruction, and A would wake too early.
    scene.EndConstruction();
    EXPECT_FALSE(scene.constructing());
    scene.BeginConstruction();
    EXPECT_TRUE(scene.constructing());
    scene.CreateObject("A")->AddComponent<Hooks>(log, "A");
    EXPECT_TRUE(log.empty());
    scene.EndConstruction();
    EXPECT_EQ(log, (Log{"A.Awake", "A.OnEnable"}));
}

// Objects that existed before the construction began and change their
// active flag inside it get their hooks by the end, like the new ones.
TEST(EngineObject, ExistingObjectsSwitchedDuringConstructionGetTheirHooks) {
    Scene scene;
    Log log;
    GameObject* shown = scene.CreateObject("Shown");
    // Hidden before its component is added, so Shown has never woken and owes both Awake and
    // OnEnable. The object called Hidden is woken normally before the construction and owes just
    // an OnDisable.
    shown->SetActive(false);
    shown->AddComponent<Hooks>(log, "Shown");
    GameObject* hidden = scene.CreateObject("Hidden");
    hidden->AddComponent<Hooks>(log, "Hidden");
    log.clear();

    scene.BeginConstruction();
    shown->SetActive(true);
    hidden->SetActive(false);
    scene.CreateObject("New")->AddComponent<Hooks>(log, "New");
    scene.EndConstruction();

    // Sorted before comparing, because this test fixes which hooks have run by the end of the
    // construction but not their order among the three objects.
    Log sorted = log;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Log{"Hidden.OnDisable", "New.Awake", "New.OnEnable", "Shown.Awake", "Shown.OnEnable"}));
    scene.Step(kDt);
    EXPECT_NE(std::find(log.begin(), log.end(), "Shown.Start"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "Hidden.Start"), log.end());
}

// ---- destruction ---------------------------------------------------------------

// Destroy(object, delay) takes effect at the end of the first frame whose time
// reaches now + delay; frames of 0.1 s here.
struct DestroyCase {
    float delay;
    int framesBefore;  // frames stepped before calling Destroy
    // Frame number counted from the scene's start, not from the Destroy call. For a delay of 0.5
    // after 2 frames, the time is 0.2, the due time 0.7, and the object goes at the end of frame
    // 7.
    int goneAfterFrame;
};

class EngineDestroyDelay : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(EngineDestroyDelay, ReferencesReadNoneFromTheRightFrame) {
    const DestroyCase& tc = GetParam();
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("House");
    auto* hooks = go->AddComponent<Hooks>(log, "House");
    ObjRef ref(go);
    CompRef<Hooks> comp(hooks);
    for (int i = 0; i < tc.framesBefore; ++i) scene.Step(kDt);
    scene.Destroy(go, tc.delay);
    // Goes two frames past the expected one, to show that the references stay empty and OnDestroy
    // is not run again. For the case {0.5, 2, 7} it steps frames 3 to 9 and expects the object to
    // be gone from 7 on.
    for (int frame = tc.framesBefore + 1; frame <= tc.goneAfterFrame + 2; ++frame) {
        scene.Step(kDt);
        bool gone = frame >= tc.goneAfterFrame;
        EXPECT_EQ(!ref, gone) << "frame " << frame;
        EXPECT_EQ(!comp, gone) << "frame " << frame;
        EXPECT_EQ(scene.FindAll("House").empty(), gone) << "frame " << frame;
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "House.OnDestroy"), 1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(comp.get(), nullptr);
}

// Delays of 0 and 0.1 from the start both end in frame 1, since even an immediate Destroy waits
// for the end of a frame. A delay of 0.25 falls between frames and is rounded up to frame 3, at
// 0.3.
INSTANTIATE_TEST_SUITE_P(Delays, EngineDestroyDelay,
                         ::testing::Values(DestroyCase{0.0f, 0, 1}, DestroyCase{0.0f, 3, 4}, DestroyCase{0.1f, 0, 1},
                                           DestroyCase{0.3f, 0, 3}, DestroyCase{0.5f, 2, 7}, DestroyCase{0.25f, 0, 3}));

TEST(EngineObject, DestroyIsDeferredToTheEndOfTheFrame) {
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("Go");
    go->AddComponent<Hooks>(log, "Go");
    scene.Destroy(go);
    EXPECT_FALSE(go->destroyed());
    EXPECT_EQ(scene.FindAll("Go").size(), 1u);
    scene.Step(kDt);
    // The object still lives through the frame after the call, so it even gets its Start.
    // OnDisable comes before OnDestroy because it was active when it went.
    EXPECT_EQ(log, (Log{"Go.Awake", "Go.OnEnable", "Go.Start", "Go.OnDisable", "Go.OnDestroy"}));
}

TEST(EngineObject, DestroyingAParentDestroysTheTree) {
    Scene scene;
    Log log;
    GameObject* village = scene.CreateObject("Village");
    GameObject* house = scene.CreateObject("House", village);
    GameObject* roof = scene.CreateObject("Roof", house);
    roof->tag = "Burnable";
    GameObject* other = scene.CreateObject("Other");
    village->AddComponent<Hooks>(log, "Village");
    house->AddComponent<Hooks>(log, "House");
    roof->AddComponent<Hooks>(log, "Roof");
    ObjRef refs[] = {village, house, roof};
    std::size_t before = scene.ObjectCount();
    // The look-ups must succeed first; otherwise their empty results after the destruction would
    // prove nothing.
    ASSERT_EQ(scene.FindWithTag("Burnable"), roof);
    ASSERT_EQ(scene.FindPath("Village/House/Roof").size(), 1u);

    scene.Destroy(village);
    scene.Step(kDt);

    for (auto& r : refs) EXPECT_FALSE(r);
    // Three of the four objects go with one Destroy call: the village and the two levels below it.
    EXPECT_EQ(scene.ObjectCount(), before - 3);
    EXPECT_EQ(scene.FindWithTag("Burnable"), nullptr);
    EXPECT_TRUE(scene.FindPath("Village/House/Roof").empty());
    EXPECT_TRUE(scene.FindAll("House").empty());
    EXPECT_EQ(scene.roots(), (std::vector<Transform*>{&other->transform}));
    for (const char* n : {"Village.OnDestroy", "House.OnDestroy", "Roof.OnDestroy"})
        EXPECT_EQ(std::count(log.begin(), log.end(), n), 1) << n;
}

TEST(EngineObject, DestroyingAChildLeavesTheParent) {
    Scene scene;
    GameObject* house = scene.CreateObject("House");
    GameObject* roof = scene.CreateObject("Roof", house);
    GameObject* door = scene.CreateObject("Door", house);
    scene.Destroy(roof);
    scene.Step(kDt);
    EXPECT_EQ(house->transform.children(), (std::vector<Transform*>{&door->transform}));
    EXPECT_EQ(scene.FindPath("House/Door").size(), 1u);
    EXPECT_TRUE(scene.FindPath("House/Roof").empty());
}

// A child whose parent is hidden, destroyed: nothing of it may run again and
// nothing may point at its memory afterwards (checked under ASan).
TEST(EngineObject, DestroyingAChildOfAHiddenParentRunsNoHooksAfterDestroy) {
    Scene scene;
    Log log;
    GameObject* parent = scene.CreateObject("Parent");
    parent->SetActive(false);
    GameObject* child = scene.CreateObject("Child", parent);
    child->AddComponent<Hooks>(log, "Child");
    GameObject* woken = scene.CreateObject("Woken", parent);
    woken->AddComponent<Hooks>(log, "Woken");
    // Wakes both children, so each has had its OnEnable. Hiding the parent again then gives them
    // their OnDisable, and the log is cleared after that.
    parent->SetActive(true);
    scene.Step(kDt);
    parent->SetActive(false);
    log.clear();

    scene.Destroy(child);
    scene.Destroy(woken);
    scene.Step(kDt);
    // A second frame gives any hook still queued for the destroyed objects a chance to run and be
    // caught.
    scene.Step(kDt);

    Log sorted = log;
    std::sort(sorted.begin(), sorted.end());
    // No OnDisable is expected, since both were already disabled through their parent. The log is
    // sorted because the order of the two destructions is not part of this test.
    EXPECT_EQ(sorted, (Log{"Child.OnDestroy", "Woken.OnDestroy"}));
    EXPECT_TRUE(parent->transform.children().empty());
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST(EngineObject, NeverActivatedObjectIsDestroyedWithoutWaking) {
    Scene scene;
    Log log;
    GameObject* parent = scene.CreateObject("Parent");
    parent->SetActive(false);
    GameObject* child = scene.CreateObject("Child", parent);
    child->AddComponent<Hooks>(log, "Child");
    scene.Destroy(child);
    scene.Step(kDt);
    scene.Step(kDt);
    // Destruction must not wake the object just to take it down. The test says nothing about
    // OnDestroy for an object that never woke.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Child.Awake"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Child.OnEnable"), 0);
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST(EngineObject, DestroyTwiceOrOfNullIsHarmless) {
    Scene scene;
    Log log;
    GameObject* go = scene.CreateObject("Go");
    go->AddComponent<Hooks>(log, "Go");
    scene.Destroy(go);
    // This second request falls due at 0.2, after the first has already removed the object in
    // frame 1. The four frames below run past that time, so a leftover entry would act on an
    // object that is gone.
    scene.Destroy(go, 0.2f);
    scene.Destroy(nullptr);
    for (int i = 0; i < 4; ++i) scene.Step(kDt);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Go.OnDestroy"), 1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// ---- look-ups --------------------------------------------------------------------

TEST(EngineObject, FindsWalkTheHierarchyInOrder) {
    Scene scene;
    GameObject* a = scene.CreateObject("Village");
    GameObject* b = scene.CreateObject("Village");
    GameObject* houseA = scene.CreateObject("House", a);
    GameObject* houseB = scene.CreateObject("House", b);
    GameObject* roofB = scene.CreateObject("Roof", houseB);
    houseA->tag = "Target";
    houseB->tag = "Target";

    EXPECT_EQ(scene.FindAll("Village"), (std::vector<GameObject*>{a, b}));
    EXPECT_EQ(scene.FindAll("House"), (std::vector<GameObject*>{houseA, houseB}));
    EXPECT_EQ(scene.FindPath("Village/House/Roof"), (std::vector<GameObject*>{roofB}));
    // A path may begin at any level of the tree; House is not a root here. Its parts must still
    // follow each other from parent to child, so "Roof/House" finds nothing.
    EXPECT_EQ(scene.FindPath("House/Roof"), (std::vector<GameObject*>{roofB}));
    EXPECT_TRUE(scene.FindPath("Roof/House").empty());
    EXPECT_TRUE(scene.FindPath("").empty());
    // Both houses carry the tag; houseA is returned because it stands under the first Village.
    EXPECT_EQ(scene.FindWithTag("Target"), houseA);
    EXPECT_EQ(roofB->Path(), "Village/House/Roof");

    a->SetActive(false);
    EXPECT_EQ(scene.FindWithTag("Target"), houseB) << "hidden objects are not found by tag";
    scene.Destroy(houseB);
    scene.Step(kDt);
    EXPECT_EQ(scene.FindWithTag("Target"), nullptr);
    // houseA is still hidden under its parent at this point, so FindAll returns inactive objects,
    // while FindWithTag passes over them.
    EXPECT_EQ(scene.FindAll("House"), (std::vector<GameObject*>{houseA}));
}

TEST(EngineObject, RefsToNothingReadAsNone) {
    ObjRef none;
    ObjRef null(nullptr);
    CompRef<Marker> noComp;
    EXPECT_FALSE(none);
    EXPECT_FALSE(null);
    EXPECT_FALSE(noComp);
    // A reference made without an object and one made from a null pointer compare equal.
    EXPECT_TRUE(none == null);
}

}  // namespace
