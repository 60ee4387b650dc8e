/*
 * Turns keys, gamepad buttons, the wheel and window focus into presses and clicks on named scene
 * objects, and into steering and tilt. Discrete actions happen as their event arrives, mostly
 * through FindButton, which picks a usable button. Steering is only recorded by Key and SetSticks;
 * Finish converts the held state into axes and tilt, so it belongs after the frame's events. The
 * optional hooks such as onKey see each raw event before it is handled.
 */
#include "platform/InputRouter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/InputField.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"

namespace {
// Rescales what lies beyond the zone, so output grows from 0 at its edge to 1 at full deflection
// instead of jumping. With a zone of 0.2, -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, returned as -0.5.
float DeadZone(float v, float zone) {
    float a = std::fabs(v);
    if (a <= zone) return 0;
    return std::copysign((a - zone) / (1 - zone), v);
}

// Keys and sticks write an axis only while held, and once more on letting
// go, so the on-screen joystick keeps the axes the rest of the time.
void WriteAxis(Scene& scene, const char* name, bool keysActive, float keys, float stick, bool& wasActive) {
    // Keys win over the stick even when opposite keys cancel out to 0.
    if (keysActive || stick != 0) {
        scene.input.SetAxis(name, keysActive ? keys : stick);
        wasActive = true;
    } else if (wasActive) {
        scene.input.SetAxis(name, 0);
        wasActive = false;
    }
}
}  // namespace

// Returns true when the focused text field takes the key, which keeps it from acting on the game.
// Escape, F11 and Alt+Return pass through.
bool InputRouter::TextKey(Scene& scene, InputKey key, Modifiers mods) {
    InputField* field = scene.ui.focused();
    if (!field) return false;
    switch (key) {
        case InputKey::Backspace:
            field->Backspace();
            return true;
        case InputKey::Return:
            if (mods.alt) return false;
            scene.ui.Focus(nullptr);
            return true;
        case InputKey::Escape:
        case InputKey::F11:
            return false;
        default:
            return true;  // typed letters arrive as text, not as steering
    }
}

bool InputRouter::Key(Scene& scene, InputKey key, bool down, Modifiers mods) {
    if (onKey) onKey(key, down);
    if (key == InputKey::Count) return false;
    // Tested for presses only: a release must still clear the state of a key that went down before
    // the field got focus.
    if (down && TextKey(scene, key, mods)) return false;
    bool& state = keys_[static_cast<int>(key)];
    // Auto-repeat sends further presses without a release; only the first one is fresh.
    bool fresh = down && !state;
    state = down;
    switch (key) {
        case InputKey::F11:
            return fresh;
        case InputKey::Return:
            // True tells the caller that F11 or Alt+Return was newly pressed; other keys are dealt
            // with here and give false.
            if (fresh && mods.alt) return true;
            if (fresh) PressFocused();
            return false;
        case InputKey::Space:
            if (fresh || !down) PressHold(scene, keyHold_, kKeyHoldPointer, down);
            return false;
        case InputKey::Q:
        case InputKey::E:
            // Every press steps, auto-repeats too.
            if (down) StepSpeed(scene, key == InputKey::E ? 1 : -1);
            return false;
        case InputKey::Escape:
            if (fresh) Back(scene);
            return false;
        case InputKey::Tab:
            if (fresh) MoveFocus(scene, mods.shift);
            return false;
        default:
            return false;  // steering and tilt keys count while held
    }
}

void InputRouter::Pad(Scene& scene, PadButton button, bool down) {
    if (onPad) onPad(button, down);
    // Pad buttons keep no pressed state here; PressHold ignores a repeated press through its own
    // flag.
    switch (button) {
        case PadButton::A:
            PressHold(scene, padHold_, kPadHoldPointer, down);
            break;
        case PadButton::B:
            if (down) Back(scene);
            break;
        case PadButton::LeftShoulder:
        case PadButton::RightShoulder:
            if (down) StepSpeed(scene, button == PadButton::RightShoulder ? 1 : -1);
            break;
    }
}

// Several objects may share a name, so hidden or unusable ones are skipped until one fits. With
// `reachable`, the button must also be what a tap on its centre would hit.
Button* InputRouter::FindButton(Scene& scene, const std::string& name, bool reachable) const {
    if (name.empty()) return nullptr;
    for (GameObject* g : scene.FindAll(name)) {
        if (!g->activeInHierarchy()) continue;
        auto* b = g->GetComponent<Button>();
        if (!b || !b->enabled || !b->interactable) continue;
        Vec2 at;
        if (reachable && (!UiSystem::CentreOf(*g, at) || scene.ui.TargetAt(at) != b)) continue;
        return b;
    }
    return nullptr;
}

// Keyboard and pad each have their own Hold and pointer number, so releasing one does not lift the
// other.
void InputRouter::PressHold(Scene& scene, Hold& hold, int pointer, bool down) {
    if (!down) {
        // Released where it was pressed, even if the button has since moved or gone. A press that
        // found no button left hold.down false, so its release sends nothing.
        if (hold.down) scene.ui.PointerUp(pointer, hold.at);
        hold.down = false;
        return;
    }
    if (hold.down) return;
    Button* b = FindButton(scene, bindings_.holdButton, true);
    Vec2 at;
    // Pressed like a finger on its middle, so whatever covers it still wins.
    if (!b || !UiSystem::CentreOf(b->gameObject(), at)) return;
    hold = {true, at};
    scene.ui.PointerDown(pointer, at);
}

void InputRouter::StepSpeed(Scene& scene, int step) {
    if (bindings_.speedSlider.empty()) return;
    for (GameObject* g : scene.FindAll(bindings_.speedSlider)) {
        auto* s = g->GetComponent<Slider>();
        // Unusable sliders are passed over, and only the first usable one of that name is stepped.
        if (!s || !g->activeInHierarchy() || !s->interactable) continue;
        s->SetValue(s->value() + static_cast<float>(step));
        return;
    }
}

void InputRouter::Back(Scene& scene) {
    // What a tap could reach: a button under an advert or another panel is
    // out of reach, so the advert's close comes first while it shows.
    for (const std::string& name : bindings_.escapeButtons)
        if (Button* b = FindButton(scene, name, true)) {
            b->Click();
            return;
        }
}

void InputRouter::MoveFocus(Scene& scene, bool backwards) {
    // The buttons a tap could reach now, in the order they are drawn.
    std::vector<Button*> reachable;
    for (GameObject* g : scene.ui.DrawOrder()) {
        auto* b = g->GetComponent<Button>();
        Vec2 at;
        if (b && b->enabled && b->interactable && UiSystem::CentreOf(*g, at) && scene.ui.TargetAt(at) == b)
            reachable.push_back(b);
    }
    if (reachable.empty()) {
        keyFocus_ = nullptr;
        return;
    }
    // A focus that is gone or no longer reachable is not found, and the walk then starts at the
    // first button, or at the last when going backwards.
    auto at = std::find(reachable.begin(), reachable.end(), keyFocus_.get());
    auto n = static_cast<std::ptrdiff_t>(reachable.size());
    // Adding n - 1 steps back by one without going negative: with 4 buttons, index 0 goes to (0 +
    // 3) % 4 = 3, and forwards index 3 goes to 4 % 4 = 0.
    std::ptrdiff_t i = at == reachable.end() ? (backwards ? n - 1 : 0)
                                             : ((at - reachable.begin()) + (backwards ? n - 1 : 1)) % n;
    keyFocus_ = reachable[static_cast<std::size_t>(i)];
}

void InputRouter::PressFocused() {
    Button* b = keyFocus_.get();
    // The button may have been hidden or disabled since Tab chose it.
    if (b && b->gameObject().activeInHierarchy() && b->enabled && b->interactable) b->Click();
}

const char* InputRouter::PadName(PadButton button) {
    switch (button) {
        case PadButton::A: return "A";
        case PadButton::B: return "B";
        case PadButton::LeftShoulder: return "LB";
        case PadButton::RightShoulder: return "RB";
    }
    return "?";
}

bool InputRouter::PadFromName(const std::string& name, PadButton& out) {
    for (PadButton b : {PadButton::A, PadButton::B, PadButton::LeftShoulder, PadButton::RightShoulder})
        if (name == PadName(b)) {
            out = b;
            return true;
        }
    return false;
}

void InputRouter::SetSticks(Vec2 left, Vec2 right) {
    if (onSticks) onSticks(left, right);
    leftStick_ = left;
    rightStick_ = right;
}

void InputRouter::Wheel(Scene& scene, int notches) {
    if (onWheel) onWheel(notches);
    // Moves one step per call, however many notches are reported.
    if (notches != 0) StepSpeed(scene, notches > 0 ? 1 : -1);
}

void InputRouter::FocusGained() {
    if (onFocus) onFocus(true);
    focusLost_ = false;
}

void InputRouter::FocusLost(Scene& scene) {
    if (onFocus) onFocus(false);
    // Comes before the pause click, so a held button is let go first, and runs on repeated losses
    // too.
    ReleaseEverything(scene);
    if (focusLost_) return;
    // One click per time away: a second loss never undoes the pause.
    focusLost_ = true;
    // Needs no reachability: the pause button is clicked even when something covers it.
    if (Button* b = FindButton(scene, bindings_.pauseButton, false)) b->Click();
}

void InputRouter::ReleaseEverything(Scene& scene) {
    // Keys let go while the window was away never report it.
    for (bool& k : keys_) k = false;
    // Goes through PressHold so that the interface gets a PointerUp for a press still open.
    PressHold(scene, keyHold_, kKeyHoldPointer, false);
    PressHold(scene, padHold_, kPadHoldPointer, false);
}

// Two keys for the same direction count once, and opposite directions cancel to 0.
float InputRouter::KeyAxis(InputKey minus, InputKey minus2, InputKey plus, InputKey plus2) const {
    float p = held(plus) || held(plus2) ? 1.0f : 0.0f;
    float m = held(minus) || held(minus2) ? 1.0f : 0.0f;
    return p - m;
}

void InputRouter::Finish(Scene& scene, Device& device) {
    using K = InputKey;
    bool horizontalKeys = held(K::Left) || held(K::A) || held(K::Right) || held(K::D);
    bool verticalKeys = held(K::Up) || held(K::W) || held(K::Down) || held(K::S);
    WriteAxis(scene, "Horizontal", horizontalKeys, KeyAxis(K::Left, K::A, K::Right, K::D),
              DeadZone(leftStick_.x, kStickDeadZone), horizontalWasActive_);
    WriteAxis(scene, "Vertical", verticalKeys, KeyAxis(K::Down, K::S, K::Up, K::W),
              DeadZone(leftStick_.y, kStickDeadZone), verticalWasActive_);
    bool tiltKeys = held(K::I) || held(K::J) || held(K::K) || held(K::L);
    // J/L and K/I have no alternatives, so each key is passed twice. Any held tilt key overrides
    // the stick on both axes.
    Vec2 tilt = tiltKeys ? Vec2{KeyAxis(K::J, K::J, K::L, K::L) * kTiltPerKey, KeyAxis(K::K, K::K, K::I, K::I) * kTiltPerKey}
                         : Vec2{DeadZone(rightStick_.x, kStickDeadZone) * kTiltPerKey,
                                DeadZone(rightStick_.y, kStickDeadZone) * kTiltPerKey};
    // Sent on every call, zero included, so letting go levels the tilt again.
    device.SetSimulatedTilt(tilt);
}
