// Widgets: layout rectangles, pointer routing and the behaviour of each
// control. Menus, the pause button, the settings sliders, the language
// toggles, the name entry and the steering stick all sit on these.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Joystick.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "platform/UiSnapshot.h"
#include "platform/UiSystem.h"

namespace {

using Log = std::vector<std::string>;

// Fixture for the widget tests: a scene with one canvas under which widgets are created, plus a
// log that records button events in the order they fire. No screen size is set here, so the canvas
// starts at its default of 1280 x 720 units.
struct Ui {
    Scene scene;
    Log log;
    // Members are initialised in declaration order, so scene has to stay declared above this line.
    GameObject* canvas = scene.CreateObject("Canvas");
    Ui() {
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    // A widget from the lower-left and upper-right corners of its rectangle,
    // in its parent's frame (anchors at the parent's lower-left corner).
    GameObject* Box(const std::string& name, Vec2 lo, Vec2 hi, GameObject* parent = nullptr) {
        // A null parent means the widget goes directly under the fixture's canvas.
        GameObject* g = scene.CreateObject(name, parent ? parent : canvas);
        // With both anchors at (0, 0) the offsets are the corners themselves, so lo and hi can be
        // read as plain coordinates inside the parent.
        g->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, lo, hi);
        return g;
    }
    Button* AddButton(const std::string& name, Vec2 lo, Vec2 hi, GameObject* parent = nullptr) {
        auto* b = Box(name, lo, hi, parent)->AddComponent<Button>();
        // The handlers capture the fixture's address and a copy of the name. A Ui with buttons
        // must therefore stay where it was built: a copied or moved one would still log into the
        // old object.
        b->onClick.push_back([this, name] { log.push_back("click:" + name); });
        b->onDown.push_back([this, name] { log.push_back("down:" + name); });
        b->onUp.push_back([this, name] { log.push_back("up:" + name); });
        return b;
    }
    // Presses and releases at one point with no move in between. Both calls carry the same pointer
    // id, since the press is tracked per pointer.
    void Tap(Vec2 at, int pointer = 0) {
        scene.ui.PointerDown(pointer, at);
        scene.ui.PointerUp(pointer, at);
    }
};

// ---- layout ----------------------------------------------------------------------

struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    // Holds for the 1280 x 720 canvas alone; the nested half of the test works out its own numbers
    // from the anchors and offsets.
    RectTransform::Rect expected;
};

class EngineRectLayout : public ::testing::TestWithParam<RectCase> {};

// Inside a 1280 x 720 canvas, and inside a panel covering 100..1100 x 50..650.
TEST_P(EngineRectLayout, AnchorsAndOffsetsGiveTheRectangle) {
    const RectCase& tc = GetParam();
    Ui ui;
    // The zero-sized box is just a way to get a RectTransform; Place then overwrites its anchors
    // and offsets.
    auto* rt = ui.Box("W", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    rt->Place(tc.anchorMin, tc.anchorMax, tc.offsetMin, tc.offsetMax);
    auto r = rt->CanvasRect();
    EXPECT_FLOAT_EQ(r.x0, tc.expected.x0);
    EXPECT_FLOAT_EQ(r.y0, tc.expected.y0);
    EXPECT_FLOAT_EQ(r.x1, tc.expected.x1);
    EXPECT_FLOAT_EQ(r.y1, tc.expected.y1);

    // The second half repeats the case in a parent 1000 x 600 units large whose lower-left corner
    // is at (100, 50). This catches a layout that measures anchors against the canvas instead of
    // the direct parent.
    GameObject* panel = ui.Box("Panel", {100, 50}, {1100, 650});
    auto* inner = ui.Box("Inner", {0, 0}, {0, 0}, panel)->GetComponent<RectTransform>();
    inner->Place(tc.anchorMin, tc.anchorMax, tc.offsetMin, tc.offsetMax);
    auto p = inner->CanvasRect();
    // Turns an anchor's position on the canvas into the same fraction of the panel. For Centred,
    // 0.5 * 1280 = 640 becomes 100 + 0.5 * 1000 = 600, and the offset of -50 then gives a left
    // edge of 550.
    auto sx = [](float canvasX) { return 100 + (canvasX / 1280.0f) * 1000.0f; };
    auto sy = [](float canvasY) { return 50 + (canvasY / 720.0f) * 600.0f; };
    // Same anchors in a 1000 x 600 parent: the anchor points move, offsets stay.
    EXPECT_FLOAT_EQ(p.x0, sx(tc.anchorMin.x * 1280) + tc.offsetMin.x);
    EXPECT_FLOAT_EQ(p.y0, sy(tc.anchorMin.y * 720) + tc.offsetMin.y);
    EXPECT_FLOAT_EQ(p.x1, sx(tc.anchorMax.x * 1280) + tc.offsetMax.x);
    EXPECT_FLOAT_EQ(p.y1, sy(tc.anchorMax.y * 720) + tc.offsetMax.y);
}

// An edge is the anchor's fraction of the parent's size plus the offset. Centred has its left edge
// at 640 - 50 = 590 and its bottom at 360 - 50 = 310; StretchWithMargins ends at 1280 - 30 = 1250
// and 720 - 40 = 680; TopBar hangs from the top edge, so its bottom is 720 - 80 = 640.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineRectLayout,
    ::testing::Values(RectCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {50, 50}, {590, 310, 690, 410}},
                      RectCase{"Stretch", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
                      RectCase{"StretchWithMargins", {0, 0}, {1, 1}, {10, 20}, {-30, -40}, {10, 20, 1250, 680}},
                      RectCase{"BottomLeft", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {0, 0, 200, 100}},
                      RectCase{"TopRight", {1, 1}, {1, 1}, {-200, -100}, {0, 0}, {1080, 620, 1280, 720}},
                      RectCase{"OffsetMinMovesLeftAndBottom", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -80}, {50, 50},
                               {540, 280, 690, 410}},
                      RectCase{"OffsetMaxMovesRightAndTop", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {150, 90},
                               {590, 310, 790, 450}},
                      RectCase{"TopBar", {0, 1}, {1, 1}, {0, -80}, {0, 0}, {0, 640, 1280, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineUi, AnchoredPositionMovesTheWholeRectangle) {
    Ui ui;
    auto* rt = ui.Box("W", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    rt->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -20}, {50, 20});
    // The offsets are symmetric about the anchor, so the pivot, here the centre of the rectangle,
    // lies exactly on it.
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{0, 0}));
    // The centre goes from (640, 360) to (740, 330) while the size stays 100 x 40, which gives
    // 690..790 across and 310..350 up.
    rt->SetAnchoredPosition({100, -30});
    auto r = rt->CanvasRect();
    EXPECT_FLOAT_EQ(r.x0, 690);
    EXPECT_FLOAT_EQ(r.x1, 790);
    EXPECT_FLOAT_EQ(r.y0, 310);
    EXPECT_FLOAT_EQ(r.y1, 350);
    // The transform of a widget is its pivot in canvas units.
    Vec3 p = rt->transform().position();
    EXPECT_FLOAT_EQ(p.x, 740);
    EXPECT_FLOAT_EQ(p.y, 330);
    // Position works in the other direction too: moving the transform moves the rectangle. With
    // its centre at x = 100 and a width of 100, the left edge comes out at 50.
    rt->transform().SetPosition({100, 100, 0});
    EXPECT_FLOAT_EQ(rt->CanvasRect().x0, 50);
    EXPECT_FLOAT_EQ(rt->CanvasRect().width(), 100);
}

// A window size in pixels, the canvas size in units it should produce, and the scale between the
// two.
struct ScreenCase {
    int w, h;
    Vec2 size;
    float pixelsPerUnit;
};

class EngineCanvasScreen : public ::testing::TestWithParam<ScreenCase> {};

// The scale is the smaller of w / 1280 and h / 720, and the canvas size is the window divided by
// it. For 2400 x 1080 the ratios are 1.875 and 1.5, so 1.5 wins and the canvas is 1600 x 720: the
// full height fits and the extra units go to the width.
TEST_P(EngineCanvasScreen, TheReferenceScreenFitsWholeAndTheLongerSideGetsMoreUnits) {
    const ScreenCase& tc = GetParam();
    Ui ui;
    auto* canvas = ui.canvas->GetComponent<Canvas>();
    canvas->SetScreenSize(tc.w, tc.h);
    EXPECT_FLOAT_EQ(canvas->size.x, tc.size.x);
    EXPECT_FLOAT_EQ(canvas->size.y, tc.size.y);
    EXPECT_FLOAT_EQ(canvas->PixelsPerUnit(), tc.pixelsPerUnit);
    // Screen pixels count from the top-left, canvas units from the bottom-left.
    Vec2 topLeft = canvas->ScreenToCanvas(0, 0);
    // The two opposite corners together pin down both the scale and the flip of the y axis: the
    // bottom of the window, y = h in pixels, has to land on canvas y = 0.
    Vec2 bottomRight = canvas->ScreenToCanvas(static_cast<float>(tc.w), static_cast<float>(tc.h));
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, tc.size.y);
    EXPECT_FLOAT_EQ(bottomRight.x, tc.size.x);
    EXPECT_FLOAT_EQ(bottomRight.y, 0);
    // A full-screen widget follows.
    auto* full = ui.Box("Full", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    // Placed after the screen size has changed, so the right edge has to come from the canvas's
    // current width and not from the reference 1280.
    full->Place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    EXPECT_FLOAT_EQ(full->CanvasRect().x1, tc.size.x);
}

// The cases cover the reference shape at several scales, wider windows and narrower ones. 1440 x
// 1080 is limited by its width: 1440 / 1280 = 1.125, and 1080 / 1.125 = 960 units of height. The
// portrait height is written as a division because 1280 / 0.5625 has no short decimal form.
INSTANTIATE_TEST_SUITE_P(Screens, EngineCanvasScreen,
                         ::testing::Values(ScreenCase{1280, 720, {1280, 720}, 1}, ScreenCase{1920, 1080, {1280, 720}, 1.5f},
                                           ScreenCase{2400, 1080, {1600, 720}, 1.5f},
                                           ScreenCase{1440, 1080, {1280, 960}, 1.125f},
                                           ScreenCase{640, 360, {1280, 720}, 0.5f},
                                           ScreenCase{720, 1280, {1280, 1280 / 0.5625f}, 0.5625f},
                                           ScreenCase{3440, 1440, {1720, 720}, 2}));

// A size with a zero or negative side leaves the canvas as it was, even when the other side is
// valid as in (-5, 100). Otherwise the scale would become zero or negative, and units could no
// longer be derived by dividing by it.
TEST(EngineUi, CanvasIgnoresAnEmptyScreenSize) {
    Ui ui;
    auto* canvas = ui.canvas->GetComponent<Canvas>();
    canvas->SetScreenSize(0, 0);
    canvas->SetScreenSize(-5, 100);
    EXPECT_FLOAT_EQ(canvas->size.x, 1280);
    EXPECT_FLOAT_EQ(canvas->PixelsPerUnit(), 1);
}

// A canvas object need not carry a RectTransform of its own: its widgets
// still lay out in the canvas's size.
TEST(EngineUi, WidgetsOfACanvasWithoutRectTransformUseTheCanvasSize) {
    Scene scene;
    GameObject* root = scene.CreateObject("Hud");
    auto* canvas = root->AddComponent<Canvas>();
    // The window's scale is 1080 / 720 = 1.5, so the canvas is 2400 / 1.5 = 1600 units wide, which
    // is where the bar's right edge must fall.
    canvas->SetScreenSize(2400, 1080);
    GameObject* bar = scene.CreateObject("Bar", root);
    auto* rt = bar->AddComponent<RectTransform>();
    rt->Place({0, 1}, {1, 1}, {0, -80}, {0, 0});
    auto r = rt->CanvasRect();
    EXPECT_FLOAT_EQ(r.x1, 1600);
    EXPECT_FLOAT_EQ(r.y0, 640);
    EXPECT_FLOAT_EQ(r.y1, 720);
}

// ---- routing ----------------------------------------------------------------------

// Back (0..400 x 0..400) and Front (200..600 x 200..600) overlap in 200..400;
// Front is the later sibling, so it is on top.
struct RouteCase {
    const char* name;
    // Runs once the two buttons exist, so a widget it adds to the canvas is a later sibling and
    // lies above both of them.
    std::function<void(Ui&)> setup;
    Vec2 at;
    const char* clicked;  // "" for none
};

class EngineUiRouting : public ::testing::TestWithParam<RouteCase> {};

// Checks the routing twice: through the clicks a tap produces, and through TargetAt, which answers
// the same question without pressing anything. The two must agree, including on no target at all.
TEST_P(EngineUiRouting, TapReachesTheTopmostInteractableWidget) {
    const RouteCase& tc = GetParam();
    Ui ui;
    ui.AddButton("Back", {0, 0}, {400, 400});
    ui.AddButton("Front", {200, 200}, {600, 600});
    tc.setup(ui);
    ui.Tap(tc.at);
    Log clicks;
    // The log also holds the down and up entries. rfind with position 0 is a prefix test, and
    // substr(6) drops the six characters of "click:", leaving the button's name.
    for (auto& e : ui.log)
        if (e.rfind("click:", 0) == 0) clicks.push_back(e.substr(6));
    EXPECT_EQ(clicks, std::string(tc.clicked).empty() ? Log{} : Log{tc.clicked});
    Selectable* target = ui.scene.ui.TargetAt(tc.at);
    // TargetAt returns null where nothing can be pressed; that is compared as an empty name, the
    // same way the case table writes it.
    EXPECT_EQ(target ? target->gameObject().name : std::string(), std::string(tc.clicked));
}

// Takes the first object with that name. The name must exist in the scene, because front() on an
// empty result is undefined behaviour.
GameObject* Find(Ui& ui, const char* name) { return ui.scene.FindAll(name).front(); }

// A child lies above its parent, but a later sibling lies above an earlier one together with that
// one's children, so Front covers a Child of Back. EdgeCounts taps Front's very corner, which
// shows that the upper edges belong to the rectangle. ScaledDownMissesItsOldEdge shrinks Front
// about its centre (400, 400) to 300..500, so (250, 250) falls through to Back.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineUiRouting,
    ::testing::Values(
        RouteCase{"OnlyBack", [](Ui&) {}, {100, 100}, "Back"},
        RouteCase{"OnlyFront", [](Ui&) {}, {500, 500}, "Front"},
        RouteCase{"OverlapGoesToTheLaterSibling", [](Ui&) {}, {300, 300}, "Front"},
        RouteCase{"Nothing", [](Ui&) {}, {900, 100}, ""},
        RouteCase{"EdgeCounts", [](Ui&) {}, {600, 600}, "Front"},
        RouteCase{"ChildIsAboveItsParent",
                  [](Ui& ui) { ui.AddButton("Child", {50, 50}, {150, 150}, Find(ui, "Back")); },
                  {100, 100},
                  "Child"},
        RouteCase{"LaterSiblingIsAboveTheOthersChildren",
                  [](Ui& ui) { ui.AddButton("Child", {250, 250}, {350, 350}, Find(ui, "Back")); },
                  {300, 300},
                  "Front"},
        RouteCase{"BlockingPictureAbove",
                  [](Ui& ui) { ui.Box("Veil", {0, 0}, {1280, 720})->AddComponent<Image>()->raycastTarget = true; },
                  {100, 100},
                  ""},
        RouteCase{"PictureThatDoesNotBlock",
                  [](Ui& ui) { ui.Box("Deco", {0, 0}, {1280, 720})->AddComponent<Image>(); },
                  {300, 300},
                  "Front"},
        RouteCase{"BlockingPictureBelowDoesNothing",
                  [](Ui& ui) {
                      // Being created last, the background starts out on top of both buttons and
                      // would swallow the tap if the order were left like this.
                      ui.Box("Background", {0, 0}, {1280, 720})->AddComponent<Image>()->raycastTarget = true;
                      // Move both buttons above the background.
                      for (const char* n : {"Back", "Front"}) {
                          // Detaching a button and attaching it again puts it at the end of the
                          // canvas's children. Back goes first and Front second, so their order
                          // relative to one another is kept.
                          Find(ui, n)->transform.SetParent(nullptr);
                          Find(ui, n)->transform.SetParent(&ui.canvas->transform, false);
                      }
                  },
                  {100, 100},
                  "Back"},
        RouteCase{"HiddenFrontLetsBackThrough", [](Ui& ui) { Find(ui, "Front")->SetActive(false); }, {300, 300},
                  "Back"},
        RouteCase{"HiddenParentHidesChild",
                  [](Ui& ui) {
                      ui.AddButton("Child", {50, 50}, {150, 150}, Find(ui, "Back"));
                      // The child is never switched off itself; it has to vanish because its
                      // parent is inactive. Back, which also covers the point, is hidden too, so
                      // nothing is left to click.
                      Find(ui, "Back")->SetActive(false);
                  },
                  {100, 100},
                  ""},
        RouteCase{"ScaledToZero", [](Ui& ui) { Find(ui, "Front")->transform.SetLocalScale({0, 0, 1}); }, {300, 300},
                  "Back"},
        RouteCase{"ParentScaledToZero",
                  [](Ui& ui) {
                      GameObject* panel = ui.Box("Panel", {0, 0}, {1280, 720});
                      // Inside would cover the whole canvas and take the tap ahead of Front. Its
                      // own scale stays 1, so the test passes only if the parent's zero scale is
                      // taken into account.
                      ui.AddButton("Inside", {0, 0}, {1280, 720}, panel);
                      panel->transform.SetLocalScale({0, 0, 1});
                  },
                  {300, 300},
                  "Front"},
        RouteCase{"ScaledDownMissesItsOldEdge",
                  [](Ui& ui) { Find(ui, "Front")->transform.SetLocalScale({0.5f, 0.5f, 1}); },
                  {250, 250},
                  "Back"},
        RouteCase{"NotInteractableBlocksButTakesNothing",
                  [](Ui& ui) { Find(ui, "Front")->GetComponent<Button>()->interactable = false; },
                  {300, 300},
                  ""},
        RouteCase{"DisabledWidgetIsNotThere",
                  [](Ui& ui) { Find(ui, "Front")->GetComponent<Button>()->enabled = false; },
                  {300, 300},
                  "Back"},
        RouteCase{"LaterCanvasIsOnTop",
                  [](Ui& ui) {
                      // A second root canvas, created after the fixture's. Its order relative to
                      // the first decides who gets the tap, before any order among widgets
                      // matters.
                      GameObject* popup = ui.scene.CreateObject("Popup");
                      popup->AddComponent<Canvas>();
                      popup->AddComponent<RectTransform>();
                      ui.AddButton("Ok", {0, 0}, {1280, 720}, popup);
                  },
                  {300, 300},
                  "Ok"},
        RouteCase{"HiddenCanvasTakesNothing",
                  [](Ui& ui) {
                      GameObject* popup = ui.scene.CreateObject("Popup");
                      popup->AddComponent<Canvas>();
                      popup->AddComponent<RectTransform>();
                      ui.AddButton("Ok", {0, 0}, {1280, 720}, popup);
                      // Hiding the canvas object has to take its whole tree out of the routing, so
                      // the tap reaches Front on the canvas below.
                      popup->SetActive(false);
                  },
                  {300, 300},
                  "Front"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- buttons ----------------------------------------------------------------------

// A press, a path of moves, a release; Play (100..300) and Quit (400..600).
struct PressCase {
    const char* name;
    Vec2 down;
    // May be empty, in which case the release follows the press directly.
    std::vector<Vec2> moves;
    Vec2 up;
    Log expected;
};

class EngineButtonPress : public ::testing::TestWithParam<PressCase> {};

// The pointer id is 3 rather than 0, so routing that assumes the first pointer would fail here. A
// release over the button reports up first and then click, and the log comparison fixes that
// order.
TEST_P(EngineButtonPress, ClickOnlyWhenReleasedOverTheButton) {
    const PressCase& tc = GetParam();
    Ui ui;
    ui.AddButton("Play", {100, 100}, {300, 300});
    ui.AddButton("Quit", {400, 100}, {600, 300});
    ui.scene.ui.PointerDown(3, tc.down);
    for (Vec2 m : tc.moves) ui.scene.ui.PointerMove(3, m);
    ui.scene.ui.PointerUp(3, tc.up);
    EXPECT_EQ(ui.log, tc.expected);
    // Also covers the press that hit no button: it must not leave a press behind either.
    EXPECT_FALSE(ui.scene.ui.AnyPressed());
}

// The widget under the press owns the pointer until release. Dragging onto Quit therefore gives
// Quit no events, and a press that began on empty canvas presses nothing when it slides over Play.
// Moves log nothing, and leaving the button does not cancel the press: OutAndBackIn still clicks,
// because just the release point counts.
INSTANTIATE_TEST_SUITE_P(
    Paths, EngineButtonPress,
    ::testing::Values(PressCase{"Inside", {200, 200}, {}, {210, 190}, {"down:Play", "up:Play", "click:Play"}},
                      PressCase{"ReleasedOutside", {200, 200}, {}, {350, 200}, {"down:Play", "up:Play"}},
                      PressCase{"OutAndBackIn", {200, 200}, {{700, 700}, {250, 250}}, {250, 250},
                                {"down:Play", "up:Play", "click:Play"}},
                      PressCase{"ReleasedOverAnotherButton", {200, 200}, {{500, 200}}, {500, 200},
                                {"down:Play", "up:Play"}},
                      PressCase{"PressedOutsideReleasedInside", {350, 200}, {{200, 200}}, {200, 200}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineButton, HiddenWhilePressedLetsGoWithoutAClick) {
    Ui ui;
    Button* play = ui.AddButton("Play", {100, 100}, {300, 300});
    ui.scene.ui.PointerDown(0, {200, 200});
    // Hiding ends the press at once. The up event comes from this line, before the finger is
    // lifted, so code that reacts to down can rely on a matching up.
    play->gameObject().SetActive(false);
    EXPECT_FALSE(ui.scene.ui.AnyPressed());
    EXPECT_FALSE(play->pressed());
    // The button is shown again before the finger lifts, directly under it. The release must still
    // give neither a second up nor a click, since the press has already ended.
    play->gameObject().SetActive(true);
    ui.scene.ui.PointerUp(0, {200, 200});
    EXPECT_EQ(ui.log, (Log{"down:Play", "up:Play"}));
}

TEST(EngineButton, NotInteractableAtReleaseGivesNoClick) {
    Ui ui;
    Button* play = ui.AddButton("Play", {100, 100}, {300, 300});
    ui.scene.ui.PointerDown(0, {200, 200});
    // Being interactable is looked at again on release, not just on the press. The up event is
    // still sent, to pair with the down.
    play->interactable = false;
    ui.scene.ui.PointerUp(0, {200, 200});
    EXPECT_EQ(ui.log, (Log{"down:Play", "up:Play"}));
}

TEST(EngineButton, DestroyedWhilePressedIsForgotten) {
    Ui ui;
    Button* play = ui.AddButton("Play", {100, 100}, {300, 300});
    ui.scene.ui.PointerDown(0, {200, 200});
    // Destroying a held button must release it as hiding does: the log ends up with one up and no
    // click. After the step the test no longer touches play; it goes on through the UI and the
    // log, as the pointer is in practice still down.
    ui.scene.Destroy(&play->gameObject());
    ui.scene.Step(0.1f);
    ui.scene.ui.PointerMove(0, {210, 210});
    ui.scene.ui.PointerUp(0, {200, 200});
    EXPECT_EQ(ui.log, (Log{"down:Play", "up:Play"}));
    EXPECT_FALSE(ui.scene.ui.AnyPressed());
}

// The first finger keeps the button. The second one is lifted first on purpose: if it counted, its
// release would end the press early, or a second down would show up in the log.
TEST(EngineButton, ASecondFingerOnAPressedButtonIsIgnored) {
    Ui ui;
    ui.AddButton("Fire", {100, 100}, {300, 300});
    ui.scene.ui.PointerDown(1, {150, 150});
    ui.scene.ui.PointerDown(2, {250, 250});
    ui.scene.ui.PointerUp(2, {250, 250});
    ui.scene.ui.PointerUp(1, {150, 150});
    EXPECT_EQ(ui.log, (Log{"down:Fire", "up:Fire", "click:Fire"}));
}

// Presses are kept per pointer, so both buttons are held at the same time. Finger 2 is lifted at
// (600, 600), away from Right, which therefore gets an up but no click.
TEST(EngineButton, TwoFingersOnTwoButtonsAreIndependent) {
    Ui ui;
    ui.AddButton("Left", {0, 0}, {200, 200});
    ui.AddButton("Right", {1000, 0}, {1200, 200});
    ui.scene.ui.PointerDown(1, {100, 100});
    ui.scene.ui.PointerDown(2, {1100, 100});
    ui.scene.ui.PointerUp(1, {100, 100});
    ui.scene.ui.PointerUp(2, {600, 600});
    EXPECT_EQ(ui.log, (Log{"down:Left", "down:Right", "up:Left", "click:Left", "up:Right"}));
}

TEST(EngineButton, HandlerThatHidesItsButtonIsSafe) {
    Ui ui;
    Button* play = ui.AddButton("Play", {100, 100}, {300, 300});
    // Inserted ahead of the logging handler so that it runs first. It then clears the very list
    // being run, itself included. The log still expects click:Play, so the button must not walk
    // the live list while calling handlers; working through a copy is one way to meet that.
    play->onClick.insert(play->onClick.begin(), [&] {
        play->gameObject().SetActive(false);
        play->onClick.clear();
    });
    ui.Tap({200, 200});
    EXPECT_FALSE(play->gameObject().activeSelf());
    EXPECT_EQ(ui.log, (Log{"down:Play", "up:Play", "click:Play"})) << "the handlers of the tap run to the end";
}

// ---- slider ------------------------------------------------------------------------

struct SlideCase {
    const char* name;
    float minValue, maxValue;
    bool wholeNumbers;
    std::vector<float> xs;  // press at the first, drag through the rest
    // The values the change event should report, in order. It can be shorter than xs, because a
    // position that gives the same value raises no event.
    std::vector<float> changes;
};

class EngineSlider : public ::testing::TestWithParam<SlideCase> {};

// The slider spans x from 100 to 300, so the value is minValue + (x - 100) / 200 * (maxValue -
// minValue), clamped to the range. The press itself already sets the value, before any drag.
TEST_P(EngineSlider, DragSetsTheValueFromThePointer) {
    const SlideCase& tc = GetParam();
    Ui ui;
    auto* s = ui.Box("Volume", {100, 0}, {300, 40})->AddComponent<Slider>();
    s->minValue = tc.minValue;
    s->maxValue = tc.maxValue;
    s->wholeNumbers = tc.wholeNumbers;
    // Starts at the low end, after the range is set and before the handler is attached, so the
    // recorded events come from the pointer alone.
    s->SetValueWithoutNotify(tc.minValue);
    std::vector<float> changes;
    s->onValueChanged.push_back([&](float v) { changes.push_back(v); });
    ui.scene.ui.PointerDown(0, {tc.xs[0], 20});
    for (std::size_t i = 1; i < tc.xs.size(); ++i) ui.scene.ui.PointerMove(0, {tc.xs[i], 20});
    ui.scene.ui.PointerUp(0, {tc.xs.back(), 20});
    // Has to be an ASSERT: with differing lengths the loop below could read past the end of the
    // expected values.
    ASSERT_EQ(changes.size(), tc.changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) EXPECT_NEAR(changes[i], tc.changes[i], 1e-4f) << i;
    // When no change is expected, the slider should still hold the minimum it was given at the
    // start.
    EXPECT_NEAR(s->value(), tc.changes.empty() ? tc.minValue : tc.changes.back(), 1e-4f);
}

// OwnRange at x = 150 is a quarter of the way: -10 + 0.25 * 40 = 0. WholeNumbers rounds to the
// nearest: 233 gives 6.65 and so 7, 237 gives 6.85, again 7 and no event, and 262 gives 8.1 and so
// 8. In ClampedAtBothEnds, 900 and 950 both clamp to 1 and count as one change.
INSTANTIATE_TEST_SUITE_P(
    Drags, EngineSlider,
    ::testing::Values(SlideCase{"Unit", 0, 1, false, {200, 250, 300}, {0.5f, 0.75f, 1.0f}},
                      SlideCase{"ClampedAtBothEnds", 0, 1, false, {200, 900, 950, -50}, {0.5f, 1.0f, 0.0f}},
                      SlideCase{"OwnRange", -10, 30, false, {150, 250}, {0, 20}},
                      SlideCase{"WholeNumbers", 0, 10, true, {233, 237, 262}, {7, 8}},
                      SlideCase{"SameValueNoEvent", 0, 1, false, {100, 100, 90}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineSlider, SetValueClampsAndNotifiesOnlyOnChange) {
    Ui ui;
    auto* s = ui.Box("Volume", {100, 0}, {300, 40})->AddComponent<Slider>();
    int calls = 0;
    s->onValueChanged.push_back([&](float) { ++calls; });
    // The default range is 0 to 1, so 5 is stored as 1 and counts as the first change.
    s->SetValue(5);
    EXPECT_FLOAT_EQ(s->value(), 1);
    // Also clamps to 1. The comparison is made on the clamped value, so the handler is not called
    // again.
    s->SetValue(2);
    EXPECT_EQ(calls, 1);
    s->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.25f);
    // The press below is at the right end and would set the value to 1; a slider that is not
    // interactable has to keep 0.25.
    s->interactable = false;
    ui.scene.ui.PointerDown(0, {300, 20});
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
}

// ---- toggles -------------------------------------------------------------------------

TEST(EngineToggle, ExclusiveGroupKeepsExactlyOneOn) {
    Ui ui;
    auto* group = ui.canvas->AddComponent<ToggleGroup>();
    const char* names[] = {"English", "Spanish", "Catalan"};
    std::vector<Toggle*> toggles;
    Log changes;
    for (int i = 0; i < 3; ++i) {
        // Boxes 90 units wide at steps of 100: English covers 0..90, Spanish 100..190 and Catalan
        // 200..290. The taps below at x = 150 and x = 250 hit the second and the third.
        auto* t = ui.Box(names[i], {100.0f * i, 0}, {100.0f * i + 90, 50})->AddComponent<Toggle>();
        // The link is made in both directions, from the toggle to its group and from the group to
        // its toggles.
        t->group = group;
        group->toggles.push_back(t);
        t->onValueChanged.push_back([&changes, n = std::string(names[i])](bool on) {
            changes.push_back(n + (on ? ":on" : ":off"));
        });
        toggles.push_back(t);
    }
    // Set silently so that the change log is still empty at the first tap.
    toggles[0]->SetIsOnWithoutNotify(true);

    ui.Tap({150, 25});  // Spanish
    EXPECT_EQ(changes, (Log{"English:off", "Spanish:on"}));
    changes.clear();
    ui.Tap({150, 25});  // Spanish again: stays on
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(toggles[1]->isOn());
    ui.Tap({250, 25});
    EXPECT_EQ(changes, (Log{"Spanish:off", "Catalan:on"}));
    int on = 0;
    for (Toggle* t : toggles) on += t->isOn();
    EXPECT_EQ(on, 1);

    changes.clear();
    // With this flag a tap on the active toggle switches it off and leaves the group with none on.
    // Without it, the same kind of tap on Spanish above changed nothing.
    group->allowSwitchOff = true;
    ui.Tap({250, 25});
    EXPECT_EQ(changes, (Log{"Catalan:off"}));
}

// A toggle without a group starts off and flips on each completed tap. A press dragged off it and
// released at x = 500 leaves it unchanged, by the same rule as a button's click.
TEST(EngineToggle, LooseToggleFlipsAndOnlyOnAReleaseOverIt) {
    Ui ui;
    auto* t = ui.Box("Music", {0, 0}, {100, 50})->AddComponent<Toggle>();
    ui.Tap({50, 25});
    EXPECT_TRUE(t->isOn());
    ui.Tap({50, 25});
    EXPECT_FALSE(t->isOn());
    ui.scene.ui.PointerDown(0, {50, 25});
    ui.scene.ui.PointerUp(0, {500, 25});
    EXPECT_FALSE(t->isOn());
    t->interactable = false;
    // Calls the toggle directly, without pointer routing, so the interactable check has to be in
    // Tap itself.
    t->Tap();
    EXPECT_FALSE(t->isOn());
}

// ---- text entry -------------------------------------------------------------------------

struct EntryCase {
    const char* name;
    // Counted in characters, not bytes; 0 means no limit.
    int limit;
    std::vector<std::string> typed;
    // Applied after all the pieces have been typed.
    int backspaces;
    std::string expected;
};

class EngineInputField : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EngineInputField, LimitCountsCharactersNotBytes) {
    const EntryCase& tc = GetParam();
    Ui ui;
    auto* field = ui.Box("Name", {0, 0}, {400, 60})->AddComponent<InputField>();
    field->characterLimit = tc.limit;
    for (auto& t : tc.typed) field->Type(t);
    for (int i = 0; i < tc.backspaces; ++i) field->Backspace();
    EXPECT_EQ(field->text(), tc.expected);
    // Skipped for 0, where there is no limit to compare with.
    if (tc.limit > 0) {
        EXPECT_LE(InputField::CountCharacters(field->text()), static_cast<std::size_t>(tc.limit));
    }
}

// A character may take several bytes in UTF-8 and must never be split. "héllo" is five characters
// in six bytes, so a limit on bytes would cut it short. FourByteInPieces has room for two more
// after "ab", so both emoji fit and x and y are dropped. BackspaceTwice removes four bytes and
// then two, leaving "a".
INSTANTIATE_TEST_SUITE_P(
    Texts, EngineInputField,
    ::testing::Values(EntryCase{"Ascii", 5, {"dragonfire"}, 0, "drago"},
                      EntryCase{"Accents", 5, {"héllo wörld"}, 0, "héllo"},
                      EntryCase{"ThreeByte", 3, {"日本語です"}, 0, "日本語"},
                      EntryCase{"FourByteInPieces", 4, {"ab", "🐉🔥x", "y"}, 0, "ab🐉🔥"},
                      EntryCase{"NoLimit", 0, {"ñ", "ñ", "ñ"}, 0, "ñññ"},
                      EntryCase{"BackspaceTakesAWholeCharacter", 10, {"aé🐉"}, 1, "aé"},
                      EntryCase{"BackspaceTwice", 10, {"aé🐉"}, 2, "a"},
                      EntryCase{"BackspaceOnEmpty", 10, {}, 3, ""},
                      EntryCase{"TypingAfterTheLimitKeepsTheText", 2, {"ñ", "ñ", "ñ", "a"}, 0, "ññ"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sample mixes characters of one, two, three and four bytes: ten bytes, four characters.
// Truncate takes 0 literally and returns an empty string, unlike a characterLimit of 0, so a
// caller has to handle "no limit" before cutting.
TEST(EngineInputField, CharacterCountAndCutOfUtf8) {
    EXPECT_EQ(InputField::CountCharacters(""), 0u);
    EXPECT_EQ(InputField::CountCharacters("abc"), 3u);
    EXPECT_EQ(InputField::CountCharacters("añ日🐉"), 4u);
    EXPECT_EQ(InputField::Truncate("añ日🐉", 2), "añ");
    EXPECT_EQ(InputField::Truncate("añ日🐉", 0), "");
    EXPECT_EQ(InputField::Truncate("añ日🐉", 9), "añ日🐉");
}

TEST(EngineInputField, ChangesNotifyLabelsAndPlaceholder) {
    Ui ui;
    GameObject* box = ui.Box("Name", {0, 0}, {400, 60});
    auto* label = ui.Box("Label", {0, 0}, {400, 60}, box)->AddComponent<Text>();
    auto* hint = ui.Box("Hint", {0, 0}, {400, 60}, box)->AddComponent<Text>();
    auto* field = box->AddComponent<InputField>();
    field->textComponent = label;
    field->placeholder = hint;
    field->characterLimit = 3;
    Log changes;
    // The handler receives the whole new text, not the piece that was typed.
    field->onValueChanged.push_back([&](const std::string& t) { changes.push_back(t); });
    ui.scene.Step(0.1f);
    EXPECT_TRUE(hint->gameObject().activeSelf());

    field->Type("ab");
    // One place is left under the limit of 3, so the c is kept and the d dropped. This still
    // counts as a change and is reported once.
    field->Type("cd");
    field->Type("e");  // at the limit: nothing changes
    EXPECT_EQ(changes, (Log{"ab", "abc"}));
    EXPECT_EQ(label->text, "abc");
    EXPECT_FALSE(hint->gameObject().activeSelf());
    // Emptying the text from code brings the placeholder back at once, with no scene step in
    // between.
    field->SetText("");
    EXPECT_TRUE(hint->gameObject().activeSelf());
}

// The field's own flag and the UI system's focused pointer have to agree. A tap on empty canvas
// clears both; it does not need another widget to take the focus over.
TEST(EngineInputField, TapFocusesTapElsewhereUnfocuses) {
    Ui ui;
    auto* field = ui.Box("Name", {0, 0}, {400, 60})->AddComponent<InputField>();
    ui.Tap({100, 30});
    EXPECT_TRUE(field->focused());
    EXPECT_EQ(ui.scene.ui.focused(), field);
    ui.Tap({900, 500});
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ui.scene.ui.focused(), nullptr);
}

// ---- joystick ---------------------------------------------------------------------------

// The stick's area is 100..300 x 100..300: centre (200, 200), full deflection
// at 100 units.
struct StickCase {
    const char* name;
    Vec2 at;
    float h, v;
};

class EngineJoystick : public ::testing::TestWithParam<StickCase> {};

// An axis is the pointer's distance from the centre divided by 100, so x = 250 gives 0.5. The same
// values must be readable from the stick and from the scene's input axes. Pressing at the exact
// centre first shows that touching the stick does not steer by itself.
TEST_P(EngineJoystick, DragSetsTheAxesReleaseResetsThem) {
    const StickCase& tc = GetParam();
    Ui ui;
    auto* stick = ui.Box("Stick", {100, 100}, {300, 300})->AddComponent<Joystick>();
    ui.scene.ui.PointerDown(5, {200, 200});
    EXPECT_FLOAT_EQ(ui.scene.input.GetAxis("Horizontal"), 0);
    ui.scene.ui.PointerMove(5, tc.at);
    EXPECT_NEAR(ui.scene.input.GetAxis("Horizontal"), tc.h, 1e-4f);
    EXPECT_NEAR(ui.scene.input.GetAxis("Vertical"), tc.v, 1e-4f);
    EXPECT_NEAR(stick->Horizontal(), tc.h, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), tc.v, 1e-4f);
    // Lifted while still deflected, so the zeros below come from the release and not from the
    // finger going back to the centre.
    ui.scene.ui.PointerUp(5, tc.at);
    EXPECT_FLOAT_EQ(ui.scene.input.GetAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(ui.scene.input.GetAxis("Vertical"), 0);
}

// The square root of one half: both parts of a diagonal direction of length 1.
const float kDiag = 0.70710678f;

// The limit is on the length of the deflection, not on each axis. (400, 400) is (2, 2) before
// clamping and is scaled back to length 1, about 0.7071 on each axis, rather than to (1, 1). (170,
// 160) gives (-0.3, -0.4), of length 0.5, and passes unchanged.
INSTANTIATE_TEST_SUITE_P(Drags, EngineJoystick,
                         ::testing::Values(StickCase{"Centre", {200, 200}, 0, 0}, StickCase{"HalfRight", {250, 200}, 0.5f, 0},
                                           StickCase{"FullUp", {200, 300}, 0, 1},
                                           StickCase{"BeyondLeftIsFull", {-400, 200}, -1, 0},
                                           StickCase{"DiagonalIsClampedToTheCircle", {400, 400}, kDiag, kDiag},
                                           StickCase{"DownLeftInside", {170, 160}, -0.3f, -0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineJoystick, HiddenWhileHeldCentresTheAxes) {
    Ui ui;
    auto* stick = ui.Box("Stick", {100, 100}, {300, 300})->AddComponent<Joystick>();
    // A press on the right edge of the area deflects the stick fully with no move needed.
    ui.scene.ui.PointerDown(0, {300, 200});
    EXPECT_FLOAT_EQ(ui.scene.input.GetAxis("Horizontal"), 1);
    // Hiding has to let go of the pointer and zero the axes; otherwise whatever reads them would
    // keep steering with no finger on the stick.
    stick->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(ui.scene.input.GetAxis("Horizontal"), 0);
    EXPECT_FALSE(ui.scene.ui.AnyPressed());
}

TEST(EngineJoystick, StickAndAButtonWithTwoFingers) {
    Ui ui;
    ui.Box("Stick", {100, 100}, {300, 300})->AddComponent<Joystick>();
    ui.AddButton("Fire", {1000, 100}, {1200, 300});
    ui.scene.ui.PointerDown(0, {200, 200});
    // 50 units below the centre, which is -0.5 on the vertical axis.
    ui.scene.ui.PointerMove(0, {200, 150});
    // Pointer 1 presses and releases the button while pointer 0 still holds the stick. Its release
    // must not reset the axes.
    ui.Tap({1100, 200}, 1);
    EXPECT_NEAR(ui.scene.input.GetAxis("Vertical"), -0.5f, 1e-4f) << "the stick is still held";
    EXPECT_EQ(ui.log, (Log{"down:Fire", "up:Fire", "click:Fire"}));
}

}  // namespace

// ---- what the screen shows ---------------------------------------------------------

// A panel whose offsets stretch slides as far, in screens, on a tall window
// as on the reference one, while a plain widget keeps its offsets in units.
TEST(EngineUi, StretchedOffsetsFollowTheCanvasPlainOnesDoNot) {
    Ui ui;
    ui.canvas->GetComponent<Canvas>()->SetScreenSize(720, 1280);  // 1280 x 2275.6 units
    // About 2275.6 units, the height of the reference 720 multiplied by roughly 3.16.
    float tall = 1280 / 0.5625f;
    auto* panel = ui.Box("Panel", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    panel->Place({0, 0}, {1, 1}, {0, 0}, {0, -1000});
    auto* plain = ui.Box("Plain", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    // Same anchors and offsets as the panel, so the flag set below is the one difference between
    // the two.
    plain->Place({0, 0}, {1, 1}, {0, 0}, {0, -1000});
    EXPECT_NEAR(plain->CanvasRect().y1, tall - 1000, 0.01);
    // The offset is now scaled by canvas height / 720: 1000 units become about 3160.5, and the top
    // edge lands near 2275.6 - 3160.5 = -885. Without the flag it would stay at about 1275.6,
    // still in view.
    panel->offsetsStretch = true;
    EXPECT_NEAR(panel->CanvasRect().y1, tall - 1000 * tall / 720, 0.01);
    // Content hanging from the panel's top goes with it, below the screen.
    auto* card = ui.Box("Card", {0, 0}, {0, 0}, &panel->gameObject())->GetComponent<RectTransform>();
    // The card keeps plain offsets but hangs from the panel's top, so its upper edge is about -885
    // - 110 = -995 and the whole card is below the screen.
    card->Place({0, 1}, {1, 1}, {0, -700}, {0, -110});
    EXPECT_LT(card->CanvasRect().y1, 0);
}

struct ShownCase {
    const char* what;
    // Alters a box that is visible to begin with; it gets both the object and its picture.
    std::function<void(GameObject&, Image&)> change;
    bool shown;
};

class EngineUiShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(EngineUiShown, AWidgetIsShownWhenItDrawsInsideTheWindow) {
    Ui ui;
    ui.canvas->GetComponent<Canvas>()->SetScreenSize(1920, 1080);
    // Draws nothing itself. It gives the box a parent that the "parent hidden" case can switch
    // off.
    GameObject* panel = ui.Box("Panel", {0, 0}, {1280, 720});
    GameObject* box = ui.Box("Box", {100, 600}, {300, 700}, panel);
    Image* img = box->AddComponent<Image>();
    // An opaque colour, so the untouched box counts as drawn and a case that expects false fails
    // to show for its own reason alone.
    img->color = {1, 0, 0, 1};
    GetParam().change(*box, *img);
    EXPECT_EQ(UiSnapshot::Shown(*box), GetParam().shown) << GetParam().what;
}

TEST(EngineUi, AWidgetsRectangleIsInWindowPixelsFromTheTopLeftAsDrawn) {
    Ui ui;
    ui.canvas->GetComponent<Canvas>()->SetScreenSize(1920, 1280);  // 1.5 pixels a unit, 853 units tall
    GameObject* box = ui.Box("Box", {100, 600}, {300, 700});
    box->transform.SetLocalScale({0.5f, 0.5f, 1});  // about its centre (200, 650)
    // At half scale the box covers 150..250 x 625..675 units. The window's y counts down from the
    // top, so the top edge is at 853.3 - 675 = 178.3 units, or 267.5 pixels.
    auto r = UiSnapshot::RectOf(*box);
    ASSERT_TRUE(r.has_value());
    EXPECT_FLOAT_EQ(r->x, 150 * 1.5f);
    EXPECT_FLOAT_EQ(r->y, (1280 / 1.5f - 675) * 1.5f);
    EXPECT_FLOAT_EQ(r->w, 100 * 1.5f);
    EXPECT_FLOAT_EQ(r->h, 50 * 1.5f);
    // The canvas itself and a world object have none.
    EXPECT_FALSE(UiSnapshot::RectOf(*ui.canvas).has_value());
    EXPECT_FALSE(UiSnapshot::RectOf(*ui.scene.CreateObject("World")).has_value());
}

// Shifting up by 200 puts the box at 800..900, entirely above the canvas top of 720, so it is not
// shown. Shifting left by 150 leaves it at -50..150, and being partly in view is enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineUiShown,
    ::testing::Values(
        ShownCase{"as placed", [](GameObject&, Image&) {}, true},
        ShownCase{"hidden", [](GameObject& g, Image&) { g.SetActive(false); }, false},
        ShownCase{"parent hidden", [](GameObject& g, Image&) { g.parent()->SetActive(false); }, false},
        ShownCase{"scaled to nothing", [](GameObject& g, Image&) { g.transform.SetLocalScale({0, 0, 1}); }, false},
        ShownCase{"see-through", [](GameObject&, Image& i) { i.color.a = 0; }, false},
        ShownCase{"picture switched off", [](GameObject&, Image& i) { i.enabled = false; }, false},
        ShownCase{"slid off the top",
                  [](GameObject& g, Image&) { g.GetComponent<RectTransform>()->Shift({0, 200}); }, false},
        ShownCase{"half off the left edge",
                  [](GameObject& g, Image&) { g.GetComponent<RectTransform>()->Shift({-150, 0}); }, true}),
    [](const ::testing::TestParamInfo<ShownCase>& info) {
        // GoogleTest accepts just letters, digits and underscores in these names, so "as placed"
        // becomes "as_placed". The descriptions have to stay distinct after the replacement,
        // because names within a suite must be unique.
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// A button is listed with the text of a label below it, or with none if it has no label; the label
// is also listed in its own right. Hidden buttons and labels with empty text are left out.
TEST(EngineUi, TheScreensButtonsAndLabelsAreListedWithTheirTexts) {
    Ui ui;
    Button* plain = ui.AddButton("Plain", {0, 0}, {100, 50});
    // Gives the button something to draw; the Button component on its own is not a picture.
    plain->gameObject().AddComponent<Image>()->color = {1, 1, 1, 1};
    Button* captioned = ui.AddButton("Captioned", {200, 0}, {300, 50});
    captioned->gameObject().AddComponent<Image>()->color = {1, 1, 1, 1};
    GameObject* caption = ui.Box("CaptionedText", {0, 0}, {100, 50}, &captioned->gameObject());
    caption->AddComponent<Text>()->text = "Go";
    Button* gone = ui.AddButton("Gone", {400, 0}, {500, 50});
    gone->gameObject().AddComponent<Image>()->color = {1, 1, 1, 1};
    gone->gameObject().SetActive(false);
    ui.Box("Empty", {0, 100}, {100, 150})->AddComponent<Text>();

    std::vector<std::string> seen;
    // The item's text can be null, so it is tested before it is read, and a button without a
    // caption shows up as "null".
    for (const UiSnapshot::Item& item : UiSnapshot::ButtonsAndLabels(ui.scene))
        seen.push_back(item.object->name + "=" + (item.text ? *item.text : "null"));
    EXPECT_EQ(seen, (std::vector<std::string>{"Plain=null", "Captioned=Go", "CaptionedText=Go"}));
}

// A tall window opens the camera's vertical angle to keep the sides in view;
// a wide one keeps the angle and shows more of the sides.
TEST(EngineCamera, ANarrowScreenKeepsTheViewsWidthAWideOneItsHeight) {
    Camera cam;
    cam.fieldOfView = 60;
    // Half the visible width at distance 1: the tangent of half the vertical angle times the
    // aspect. At 60 degrees and 16:9 it is 0.577 * 1.778, about 1.026.
    auto halfWidth = [&](float aspect) { return std::tan(cam.VerticalFov(aspect) * 0.5f * Mathf::Deg2Rad) * aspect; };
    // To keep that width on a narrower screen the angle has to grow: at 3:4 the tangent must be
    // 1.026 / 0.75, about 1.37, which is an angle of roughly 108 degrees.
    for (float aspect : {9.0f / 16.0f, 3.0f / 4.0f, 4.0f / 3.0f}) {
        EXPECT_GT(cam.VerticalFov(aspect), 60) << aspect;
        EXPECT_NEAR(halfWidth(aspect), halfWidth(16.0f / 9.0f), 1e-4) << aspect;
    }
    // 16:9 itself belongs to this side: from there on the angle stays at the camera's own 60
    // degrees.
    for (float aspect : {16.0f / 9.0f, 21.0f / 9.0f, 32.0f / 9.0f}) EXPECT_FLOAT_EQ(cam.VerticalFov(aspect), 60) << aspect;
}
