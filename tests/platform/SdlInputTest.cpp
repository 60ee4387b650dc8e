// SDL events pushed into the queue reach the scene as a player's input.
#if defined(EMBERKEEP_DESKTOP)
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Joystick.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/SdlTestSupport.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlInputRouter.h"

namespace {
// Both sides shrink by the same factor, so a canvas unit is half a pixel on either axis. WinX and
// WinY divide by a fixed 2, so a new window size has to keep this ratio or change them as well.
constexpr int kW = 640, kH = 360;  // half the canvas's 1280 x 720 units

// Tests build SDL events with the static helpers, which only queue them. Poll then hands the queue
// to the platform, which acts on the scene's widgets through the bindings set in SetUp. Results
// are read from the widgets, from Axis, and from the clicks and downs counters, so a check placed
// before Poll still sees the old state.
class SdlInputTest : public ::testing::Test {
protected:
    // The order matters: the platform has to be open before SetBindings and Poll can use it, and
    // the buttons must exist before their callbacks are attached.
    void SetUp() override {
        SDLTEST_OPEN_OR_SKIP(platform, kW, kH);
        GameObject* c = scene.CreateObject("Canvas");
        c->AddComponent<RectTransform>();
        canvas = c->AddComponent<Canvas>();
        play = AddButton("Play", {500, 500}, {200, 100});
        fire = AddButton("Fire", {1000, 50}, {200, 200});
        back = AddButton("Back", {50, 600}, {100, 80});
        pause = AddButton("Pause", {1150, 600}, {100, 80});
        stick = Widget("Stick", {50, 50}, {300, 300})->AddComponent<Joystick>();
        speed = Widget("Speed", {450, 300}, {400, 40})->AddComponent<Slider>();
        speed->maxValue = 10;
        // With whole numbers and a maximum of 10, a step moves the value by exactly 1, which the
        // slider test counts on.
        speed->wholeNumbers = true;
        GameObject* f = Widget("Name", {450, 150}, {400, 80});
        field = f->AddComponent<InputField>();
        // The limit counts characters, not bytes: the typing test fits "abcñé" into it, which is
        // five characters but seven bytes in UTF-8.
        field->characterLimit = 5;
        GameObject* label = scene.CreateObject("NameText", f);
        // Anchors at opposite corners with zero offsets stretch the label over the whole field.
        label->AddComponent<RectTransform>()->Place({0, 0}, {1, 1}, {0, 0}, {0, 0});
        field->textComponent = label->AddComponent<Text>();
        InputBindings b;
        b.holdButton = "Fire";
        b.speedSlider = "Speed";
        // Order is priority here. No "Close" widget is made in SetUp, so "Back" answers Escape
        // until a test adds one.
        b.escapeButtons = {"Close", "Back"};
        b.pauseButton = "Pause";
        platform->SetBindings(b);
        for (auto* button : {play, fire, back, pause}) {
            // The button pointer is captured by value because the loop variable is gone when the
            // callback runs. Counting by object name lets a test ask for clicks["Play"]; a name
            // that was never clicked reads as 0, since the map inserts a zero on first access.
            button->onClick.push_back([this, button] { ++clicks[button->gameObject().name]; });
            button->onDown.push_back([this, button] { ++downs[button->gameObject().name]; });
        }
        // Handles what is already queued once the window is open, so a test's first own Poll
        // starts from its own events.
        Poll();
    }
    // Both anchors sit at the canvas's lower left corner, so the offsets are plain canvas
    // coordinates. Play at {500, 500} with size {200, 100} covers x 500 to 700 and y 500 to 600,
    // and the pointer positions in the tests are chosen from such rectangles.
    GameObject* Widget(const std::string& name, Vec2 at, Vec2 size) {
        GameObject* g = scene.CreateObject(name, &canvas->gameObject());
        g->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, at, at + size);
        return g;
    }
    Button* AddButton(const std::string& name, Vec2 at, Vec2 size) {
        GameObject* g = Widget(name, at, size);
        g->AddComponent<Image>();
        return g->AddComponent<Button>();
    }
    // One call works through everything queued so far. The result is false once the loop should
    // end, which only the two quit tests look at.
    bool Poll() { return platform->PollEvents(scene); }
    // SDL copies the event into its queue, so passing the address of a parameter is enough. It
    // returns 1 only when the event was really queued; 0 means a filter dropped it. A failed
    // ASSERT leaves this function only, and the test goes on.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Canvas units to window coordinates (y from the top).
    static int WinX(float x) { return static_cast<int>(x / 2); }
    // Canvas y grows upwards and window y downwards, hence the subtraction: y = 550 becomes 360 -
    // 275 = 85.
    static int WinY(float y) { return kH - static_cast<int>(y / 2); }
    static void Mouse(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and motion and button events keep their coordinates in different
        // members, so the member written must match the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = WinX(x), e.motion.y = WinY(y);
        } else {
            e.button.button = button, e.button.x = WinX(x), e.button.y = WinY(y);
        }
        Push(e);
    }
    // SDL gives touch positions as fractions of the window with y downwards, so no pixel size
    // comes in: (1100, 150) becomes about (0.859, 0.792). The touch device is the same for every
    // finger, which leaves the finger id to tell them apart.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 1280.0f;
        e.tfinger.y = 1.0f - y / 720.0f;
        Push(e);
    }
    // A pushed event does not alter SDL's own keyboard state, so modifiers and the repeat flag
    // have to travel inside the event.
    static void Key(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.keysym.mod = mod;
        Push(e);
    }
    // Press and release are queued together, so the next Poll sees both and no test can observe
    // the key as held in between.
    static void Tap(SDL_Scancode code) {
        Key(code, true);
        Key(code, false);
    }
    // Sends the text alone, without key events. The event holds a small fixed buffer and
    // SDL_strlcpy cuts off what does not fit, so keep the strings short.
    static void Typed(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        Push(e);
    }
    static void PadButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    static void PadAxis(Uint8 axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        // Maps -1..1 to SDL's signed 16-bit range: 0.15 becomes 4915 and -1 becomes -32767. Values
        // beyond 1 would not fit.
        e.caxis.value = static_cast<Sint16>(value * 32767);
        Push(e);
    }
    static void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }
    float Axis(const char* name) const { return scene.input.GetAxis(name); }

    // Declared before the scene and therefore destroyed after it, so the platform is still there
    // while the scene's objects go away.
    std::unique_ptr<SdlPlatform> platform;
    Scene scene;
    Canvas* canvas = nullptr;
    Button *play = nullptr, *fire = nullptr, *back = nullptr, *pause = nullptr;
    Joystick* stick = nullptr;
    Slider* speed = nullptr;
    InputField* field = nullptr;
    std::map<std::string, int> clicks, downs;
};

TEST_F(SdlInputTest, MouseClicksTheButtonUnderThePointer) {
    Mouse(SDL_MOUSEBUTTONDOWN, 600, 550);
    Poll();
    // The press alone only marks the button; the click is counted when the pointer is let go over
    // it.
    EXPECT_TRUE(play->pressed());
    Mouse(SDL_MOUSEBUTTONUP, 600, 550);
    Poll();
    EXPECT_EQ(clicks["Play"], 1);
    // Let go elsewhere: no click. The right button does nothing.
    Mouse(SDL_MOUSEBUTTONDOWN, 600, 550);
    // (100, 700) lies above Back, whose top edge is at 680, so the release lands on no widget.
    Mouse(SDL_MOUSEMOTION, 100, 700);
    Mouse(SDL_MOUSEBUTTONUP, 100, 700);
    Mouse(SDL_MOUSEBUTTONDOWN, 600, 550, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONUP, 600, 550, SDL_BUTTON_RIGHT);
    Poll();
    EXPECT_EQ(clicks["Play"], 1);
    EXPECT_FALSE(play->pressed());
}

TEST_F(SdlInputTest, TwoFingersHoldTheJoystickAndTheBreathButtonAtOnce) {
    Finger(SDL_FINGERDOWN, 11, 200, 200);  // joystick centre
    // The stick is 300 units wide, so 150 to the right of its centre is full deflection, 1. The
    // later move to 75 above the centre gives 75 / 150 = 0.5.
    Finger(SDL_FINGERMOTION, 11, 350, 200);
    Finger(SDL_FINGERDOWN, 22, 1100, 150);
    Poll();
    EXPECT_TRUE(stick->pressed());
    EXPECT_TRUE(fire->pressed());
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 1);
    EXPECT_EQ(downs["Fire"], 1);
    Finger(SDL_FINGERUP, 22, 1100, 150);
    Finger(SDL_FINGERMOTION, 11, 200, 275);
    Poll();
    EXPECT_EQ(clicks["Fire"], 1);
    EXPECT_TRUE(stick->pressed()) << "the first finger keeps the stick";
    EXPECT_NEAR(Axis("Horizontal"), 0, 1e-5);
    EXPECT_NEAR(Axis("Vertical"), 0.5f, 1e-5);
    Finger(SDL_FINGERUP, 11, 200, 275);
    Poll();
    EXPECT_FALSE(stick->pressed());
    EXPECT_FLOAT_EQ(Axis("Vertical"), 0);
}

TEST_F(SdlInputTest, KeysSteerWhileHeldAndLeaveTheJoystickAloneOtherwise) {
    struct Case {
        SDL_Scancode key;
        const char* axis;
        float value;
    };
    const Case cases[] = {{SDL_SCANCODE_RIGHT, "Horizontal", 1}, {SDL_SCANCODE_A, "Horizontal", -1},
                          {SDL_SCANCODE_UP, "Vertical", 1},      {SDL_SCANCODE_S, "Vertical", -1},
                          {SDL_SCANCODE_D, "Horizontal", 1},     {SDL_SCANCODE_DOWN, "Vertical", -1}};
    // Each key is released before the next case, otherwise opposite keys such as Right and A would
    // cancel out.
    for (const Case& c : cases) {
        Key(c.key, true);
        Poll();
        EXPECT_FLOAT_EQ(Axis(c.axis), c.value) << c.axis;
        Key(c.key, true, KMOD_NONE, true);  // auto-repeat changes nothing
        Poll();
        EXPECT_FLOAT_EQ(Axis(c.axis), c.value);
        Key(c.key, false);
        Poll();
        EXPECT_FLOAT_EQ(Axis(c.axis), 0);
    }
    // Opposite keys cancel out.
    Key(SDL_SCANCODE_LEFT, true);
    Key(SDL_SCANCODE_RIGHT, true);
    Poll();
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0);
    Key(SDL_SCANCODE_LEFT, false);
    Key(SDL_SCANCODE_RIGHT, false);
    Poll();
    // With no key held, the on-screen stick's axes stay as it set them.
    Finger(SDL_FINGERDOWN, 1, 200, 200);
    Finger(SDL_FINGERMOTION, 1, 275, 200);
    Poll();
    // This second Poll has no events to handle. It shows that an idle pass with no key held does
    // not reset the axis to 0.
    Poll();
    EXPECT_NEAR(Axis("Horizontal"), 0.5f, 1e-5);
}

TEST_F(SdlInputTest, SpaceHoldsTheBoundButtonLikeAFinger) {
    Key(SDL_SCANCODE_SPACE, true);
    Poll();
    EXPECT_TRUE(fire->pressed());
    EXPECT_EQ(downs["Fire"], 1);
    Key(SDL_SCANCODE_SPACE, true, KMOD_NONE, true);
    Poll();
    EXPECT_EQ(downs["Fire"], 1) << "auto-repeat does not press again";
    Key(SDL_SCANCODE_SPACE, false);
    Poll();
    EXPECT_FALSE(fire->pressed());
    EXPECT_EQ(clicks["Fire"], 1);
    // A hidden or disabled button is not pressed.
    fire->interactable = false;
    Tap(SDL_SCANCODE_SPACE);
    fire->interactable = true;
    fire->gameObject().SetActive(false);
    Tap(SDL_SCANCODE_SPACE);
    Poll();
    EXPECT_EQ(downs["Fire"], 1);
    // Gamepad A holds it too.
    fire->gameObject().SetActive(true);
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    Poll();
    EXPECT_TRUE(fire->pressed());
    PadButton(SDL_CONTROLLER_BUTTON_A, false);
    Poll();
    // One click came from Space and one from the gamepad; both count on release, as a finger does.
    EXPECT_EQ(clicks["Fire"], 2);
}

TEST_F(SdlInputTest, TypingFillsTheFocusedFieldWithinItsLimit) {
    Typed("x");
    Poll();
    EXPECT_EQ(field->text(), "") << "nothing is typed before a field has focus";
    // A click inside the field, which covers x 450 to 850 and y 150 to 230, gives it the focus.
    Mouse(SDL_MOUSEBUTTONDOWN, 600, 190);
    Mouse(SDL_MOUSEBUTTONUP, 600, 190);
    Poll();
    ASSERT_EQ(scene.ui.focused(), field);
    EXPECT_TRUE(SDL_IsTextInputActive());
    Typed("ab");
    Typed("cñé");
    // "ab" and "cñé" already make five characters, so nothing of "zz" is taken.
    Typed("zz");
    Key(SDL_SCANCODE_D, true);  // a letter typed is not steering
    Poll();
    EXPECT_EQ(field->text(), "abcñé");
    EXPECT_EQ(field->textComponent->text, "abcñé");
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0);
    Key(SDL_SCANCODE_D, false);
    Key(SDL_SCANCODE_BACKSPACE, true);
    // Auto-repeat counts here, unlike for steering and Space: two deletions take away é and then
    // ñ, each as a whole character although it is two bytes long.
    Key(SDL_SCANCODE_BACKSPACE, true, KMOD_NONE, true);
    Poll();
    EXPECT_EQ(field->text(), "abc");
    Tap(SDL_SCANCODE_RETURN);
    Poll();
    EXPECT_EQ(scene.ui.focused(), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    Typed("q");
    Poll();
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(SdlInputTest, SpeedSliderStepsByOneAndStaysInRange) {
    auto wheel = [](int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        Push(e);
    };
    struct Step {
        std::function<void()> act;
        float expect;
    };
    // The steps build on one another, so their order is fixed. Five times Q from 3 stops at 0, and
    // fourteen times E from there stops at 10. The shoulder buttons act on the press, without a
    // release.
    const Step steps[] = {
        {[] { Tap(SDL_SCANCODE_E); }, 1},
        {[] { Tap(SDL_SCANCODE_E); Tap(SDL_SCANCODE_E); }, 3},
        {[&] { wheel(1); }, 4},
        {[] { PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true); }, 5},
        {[] { PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true); }, 4},
        {[&] { wheel(-1); }, 3},
        {[] { for (int i = 0; i < 5; ++i) Tap(SDL_SCANCODE_Q); }, 0},
        {[] { for (int i = 0; i < 14; ++i) Tap(SDL_SCANCODE_E); }, 10},
    };
    for (const Step& s : steps) {
        s.act();
        Poll();
        EXPECT_FLOAT_EQ(speed->value(), s.expect);
    }
    speed->interactable = false;
    Tap(SDL_SCANCODE_Q);
    Poll();
    EXPECT_FLOAT_EQ(speed->value(), 10) << "a locked slider stays";
}

TEST_F(SdlInputTest, EscapeClicksTheFirstBoundButtonThatCanBePressed) {
    // "Close" does not exist; "Back" is next in the list.
    Tap(SDL_SCANCODE_ESCAPE);
    Poll();
    EXPECT_EQ(clicks["Back"], 1);
    back->interactable = false;
    Tap(SDL_SCANCODE_ESCAPE);
    Poll();
    EXPECT_EQ(clicks["Back"], 1);
    back->interactable = true;
    // Added after SetBindings, and still found: names are matched to buttons when the key is
    // pressed. Being first in the list, it wins over Back, which can be pressed again by now.
    GameObject* close = Widget("Close", {0, 0}, {10, 10});
    close->AddComponent<Button>()->onClick.push_back([this] { ++clicks["Close"]; });
    PadButton(SDL_CONTROLLER_BUTTON_B, true);
    Poll();
    EXPECT_EQ(clicks["Close"], 1);
    EXPECT_EQ(clicks["Back"], 1);
}

TEST_F(SdlInputTest, LosingFocusPressesPauseOnceAndLetsGoOfHeldKeys) {
    Key(SDL_SCANCODE_LEFT, true);
    Key(SDL_SCANCODE_SPACE, true);
    Poll();
    ASSERT_TRUE(fire->pressed());
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Both losses arrive in the same Poll, yet Pause may be clicked only once. No key-up is ever
    // sent for Left or Space, so the loss of focus itself has to release them.
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Poll();
    EXPECT_EQ(clicks["Pause"], 1) << "a second loss never undoes the pause";
    EXPECT_FALSE(fire->pressed());
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Poll();
    pause->gameObject().SetActive(false);  // already paused: its button is gone
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Poll();
    EXPECT_EQ(clicks["Pause"], 1);
}

TEST_F(SdlInputTest, ClosingTheWindowOrQuittingEndsTheLoop) {
    EXPECT_TRUE(Poll());
    platform->device().Quit();
    EXPECT_FALSE(Poll());
}

TEST_F(SdlInputTest, QuitEventEndsTheLoop) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    EXPECT_FALSE(Poll());
}

TEST_F(SdlInputTest, GamepadSticksSteerPastTheDeadZoneAndTilt) {
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.15f);
    Poll();
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0) << "inside the dead zone";
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 1);
    // SDL's stick y is negative when pushed up, while the Vertical axis is positive upwards, so
    // the sign flips on the way.
    PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1);  // pushed up
    Poll();
    EXPECT_NEAR(Axis("Horizontal"), 1, 1e-3);
    EXPECT_NEAR(Axis("Vertical"), 1, 1e-3);
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Poll();
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(Axis("Vertical"), 0);
    auto* device = dynamic_cast<SdlDevice*>(&platform->device());
    ASSERT_NE(device, nullptr);
    // A real sensor would supply the readings, and the simulated tilt could not be checked.
    if (device->hasSensor()) GTEST_SKIP() << "a real accelerometer is present";
    PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1);
    Poll();
    Vec3 a = platform->device().Acceleration();
    // Full deflection of the right stick tilts as far as one held tilt key. The z of -1 is gravity
    // on a device lying flat.
    EXPECT_NEAR(a.x, InputRouter::kTiltPerKey, 1e-3);
    EXPECT_FLOAT_EQ(a.z, -1);
}

TEST_F(SdlInputTest, TiltKeysMoveTheSimulatedAccelerometer) {
    auto* device = dynamic_cast<SdlDevice*>(&platform->device());
    ASSERT_NE(device, nullptr);
    if (device->hasSensor()) GTEST_SKIP() << "a real accelerometer is present";
    struct Case {
        SDL_Scancode key;
        Vec3 expect;
    };
    const float t = InputRouter::kTiltPerKey;
    const Case cases[] = {{SDL_SCANCODE_I, {0, t, -1}},
                          {SDL_SCANCODE_J, {-t, 0, -1}},
                          {SDL_SCANCODE_K, {0, -t, -1}},
                          {SDL_SCANCODE_L, {t, 0, -1}}};
    for (const Case& c : cases) {
        Key(c.key, true);
        Poll();
        Vec3 a = platform->device().Acceleration();
        EXPECT_NEAR(a.x, c.expect.x, 1e-5);
        EXPECT_NEAR(a.y, c.expect.y, 1e-5);
        EXPECT_NEAR(a.z, c.expect.z, 1e-5);
        Key(c.key, false);
        Poll();
        EXPECT_FLOAT_EQ(platform->device().Acceleration().x, 0);
    }
}

TEST_F(SdlInputTest, F11AndAltEnterSwitchFullscreen) {
    bool before = platform->fullscreen();
    Tap(SDL_SCANCODE_F11);
    Poll();
    bool afterF11 = platform->fullscreen();
    // Alt+Enter undoes what F11 did, so the mode must end as it began. The state after F11 is read
    // in between, because the final one alone would look the same if neither key worked.
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    Key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
    Poll();
    platform->Render(scene);
    EXPECT_NE(afterF11, before);
    EXPECT_EQ(platform->fullscreen(), before);
    // The canvas follows the window it ends in: the whole reference screen in view.
    int w = 0, h = 0;
    platform->DrawableSize(w, h);
    // The smaller ratio wins, so nothing of the 1280 x 720 screen is cut off: a 640 x 360 drawable
    // gives 0.5.
    EXPECT_FLOAT_EQ(canvas->PixelsPerUnit(), std::min(w / 1280.0f, h / 720.0f));
}

TEST_F(SdlInputTest, OffTheFlightTheKeysFocusAndPressTheReachableButtons) {
    // A screen without the breath button; a panel over "Back" keeps it out of reach.
    fire->gameObject().SetActive(false);
    stick->gameObject().SetActive(false);
    speed->gameObject().SetActive(false);
    field->gameObject().SetActive(false);
    InputBindings b;
    b.holdButton = "Fire";
    b.firstFocus = {"Play"};
    platform->SetBindings(b);
    GameObject* cover = Widget("Cover", {0, 550}, {300, 170});
    cover->AddComponent<Image>()->raycastTarget = true;
    // Fully transparent, so it is the raycast target flag and not its look that puts Back out of
    // reach.
    cover->GetComponent<Image>()->color = {0, 0, 0, 0};
    Tap(SDL_SCANCODE_RETURN);
    Poll();
    EXPECT_EQ(clicks["Play"], 1) << "the focus starts on the screen's first button";
    Tap(SDL_SCANCODE_TAB);
    // With no hold button on the screen, Space presses the focused button instead.
    Tap(SDL_SCANCODE_SPACE);
    Poll();
    EXPECT_EQ(clicks["Pause"], 1) << "Tab from Play wraps to Pause, the top row; Back is covered";
    Key(SDL_SCANCODE_TAB, true, KMOD_LSHIFT);
    Key(SDL_SCANCODE_TAB, false, KMOD_LSHIFT);
    Poll();
    Tap(SDL_SCANCODE_UP);
    Tap(SDL_SCANCODE_RETURN);
    Poll();
    EXPECT_EQ(clicks["Pause"], 2) << "Shift+Tab back to Play, Up from it to Pause";
    Tap(SDL_SCANCODE_DOWN);
    Poll();
    Poll();  // a focus shows once it stands still from one step to the next
    EXPECT_EQ(clicks["Back"], 0);
    // The focused button wears a wide ring outside its edge.
    platform->Render(scene);
    sdltest::Frame f = sdltest::LastFrame(*platform);
    // Play's right edge is at 700, so 706 is three pixels outside it. AtFromBottom counts y
    // upwards, which is why WinX, a plain halving, serves for y as well.
    sdltest::Rgb outside = f.AtFromBottom(WinX(706), WinX(550));
    EXPECT_GT(outside.r, 200);
    EXPECT_GT(outside.g, 150);
    // A tap elsewhere: touch takes over, the ring goes and the focus is the first button's again.
    Mouse(SDL_MOUSEBUTTONDOWN, 640, 700);
    Mouse(SDL_MOUSEBUTTONUP, 640, 700);
    Poll();
    platform->Render(scene);
    EXPECT_LT(sdltest::LastFrame(*platform).AtFromBottom(WinX(706), WinX(550)).r, 100);
    Tap(SDL_SCANCODE_RETURN);
    Poll();
    EXPECT_EQ(clicks["Play"], 2);
}

// The counterpart of the previous test: SetUp leaves the hold button active, so Tab and Return
// must not click anything, and Space goes to that button.
TEST_F(SdlInputTest, InFlightReturnAndTabDoNothingAndSpaceBreathes) {
    Tap(SDL_SCANCODE_TAB);
    Tap(SDL_SCANCODE_RETURN);
    Poll();
    for (const char* name : {"Play", "Back", "Pause", "Fire"}) EXPECT_EQ(clicks[name], 0) << name;
    Key(SDL_SCANCODE_SPACE, true);
    Poll();
    EXPECT_EQ(downs["Fire"], 1);
    Key(SDL_SCANCODE_SPACE, false);
    Poll();
    EXPECT_EQ(clicks["Fire"], 1);
}

}  // namespace
#endif
