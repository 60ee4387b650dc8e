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
#include "platform/Toggle.h"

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

bool InputRouter::Captured(bool pad, InputKey key, PadButton button) {
    if (!capture_.done || capture_.pad != pad) return false;
    auto done = std::move(capture_.done);
    capture_ = {};
    bool cancel = pad ? button == PadButton::B : key == InputKey::Escape;
    done(cancel, key, button);
    return true;
}

bool InputRouter::Steering(InputAction a) const {
    return a == InputAction::SteerLeft || a == InputAction::SteerRight || a == InputAction::SteerUp ||
           a == InputAction::SteerDown;
}

void InputRouter::Act(Scene& scene, InputAction action, bool down, bool fresh, bool flight, Hold& hold, int pointer) {
    switch (action) {
        case InputAction::Breathe:
            // Let go wherever the game is now; pressed only in flight.
            if (!down)
                PressHold(scene, hold, pointer, false);
            else if (fresh && flight)
                PressHold(scene, hold, pointer, true);
            break;
        case InputAction::SpeedUp:
        case InputAction::SpeedDown:
            // Every press steps, auto-repeats too.
            if (down) StepSpeed(scene, action == InputAction::SpeedUp ? 1 : -1);
            break;
        case InputAction::Pause:
            if (fresh) Back(scene);
            break;
        default:
            break;  // steering counts while held
    }
}

bool InputRouter::Key(Scene& scene, InputKey key, bool down, Modifiers mods) {
    if (onKey) onKey(key, down);
    if (key == InputKey::Count) return false;
    if (down) device_ = InputDevice::Keyboard;
    if (down && TextKey(scene, key, mods)) return false;
    bool& state = keys_[static_cast<int>(key)];
    bool fresh = down && !state;
    state = down;
    if (fresh && Captured(false, key, PadButton::Count)) return false;
    if (key == InputKey::F11) return fresh;
    if (key == InputKey::Return && fresh && mods.alt) return true;
    const bool flight = InFlight(scene);
    InputAction action = map_.ActionOf(key);
    if (action != InputAction::Count) Act(scene, action, down, fresh, flight, keyHold_, kKeyHoldPointer);
    if (!fresh) return false;
    // Escape is always back, whatever the pause key is.
    if (key == InputKey::Escape && action != InputAction::Pause) Back(scene);
    if (flight) return false;
    switch (key) {
        case InputKey::Return:
        case InputKey::Space:
            PressFocused(scene);
            break;
        case InputKey::Tab:
            MoveFocus(scene, mods.shift);
            break;
        case InputKey::Left: MoveFocusToward(scene, {-1, 0}); break;
        case InputKey::Right: MoveFocusToward(scene, {1, 0}); break;
        case InputKey::Up: MoveFocusToward(scene, {0, 1}); break;
        case InputKey::Down: MoveFocusToward(scene, {0, -1}); break;
        default: break;
    }
    return false;
}

void InputRouter::Pad(Scene& scene, PadButton button, bool down) {
    if (onPad) onPad(button, down);
    if (button == PadButton::Count) return;
    if (down) device_ = InputDevice::Gamepad;
    bool& state = pads_[static_cast<int>(button)];
    bool fresh = down && !state;
    state = down;
    if (fresh && Captured(true, InputKey::Count, button)) return;
    const bool flight = InFlight(scene);
    InputAction action = map_.ActionOf(button);
    if (action != InputAction::Count) Act(scene, action, down, fresh, flight, padHold_, kPadHoldPointer);
    if (!fresh) return;
    if (button == PadButton::B && action != InputAction::Pause) Back(scene);
    if (flight) return;
    switch (button) {
        case PadButton::A: PressFocused(scene); break;
        case PadButton::DpadLeft: MoveFocusToward(scene, {-1, 0}); break;
        case PadButton::DpadRight: MoveFocusToward(scene, {1, 0}); break;
        case PadButton::DpadUp: MoveFocusToward(scene, {0, 1}); break;
        case PadButton::DpadDown: MoveFocusToward(scene, {0, -1}); break;
        default: break;
    }
}

bool InputRouter::InFlight(Scene& scene) const { return FindButton(scene, bindings_.holdButton, true) != nullptr; }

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

namespace {
// A control the keys can focus and press: a button or a toggle.
Selectable* Focusable(GameObject& g) {
    if (auto* b = g.GetComponent<Button>(); b && b->enabled && b->interactable) return b;
    if (auto* t = g.GetComponent<Toggle>(); t && t->enabled && t->interactable) return t;
    return nullptr;
}

// Whether a tap on the control's middle would reach it (a label or picture
// of its own on top still counts as the control).
bool Reachable(Scene& scene, Selectable& s, Vec2& at) {
    if (!s.gameObject().activeInHierarchy() || !UiSystem::CentreOf(s.gameObject(), at)) return false;
    for (GameObject* g = scene.ui.HitTest(at); g; g = g->transform.parent() ? &g->transform.parent()->gameObject() : nullptr) {
        if (auto* own = g->GetComponent<Selectable>(); own && own->enabled) return own == &s && s.interactable;
    }
    return false;
}

struct Spot {
    Selectable* control;
    Vec2 at;
};

// What a tap could reach now, in reading order: rows from the top, each from the left.
std::vector<Spot> ReachableControls(Scene& scene) {
    std::vector<Spot> spots;
    for (GameObject* g : scene.ui.DrawOrder()) {
        Selectable* s = Focusable(*g);
        Vec2 at;
        if (s && Reachable(scene, *s, at)) spots.push_back({s, at});
    }
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.at.y > b.at.y; });
    constexpr float kRow = 40;  // canvas units: centres this close in height share a row
    for (std::size_t i = 0; i < spots.size();) {
        std::size_t j = i + 1;
        while (j < spots.size() && spots[i].at.y - spots[j].at.y < kRow) ++j;
        std::stable_sort(spots.begin() + static_cast<std::ptrdiff_t>(i), spots.begin() + static_cast<std::ptrdiff_t>(j),
                         [](const Spot& a, const Spot& b) { return a.at.x < b.at.x; });
        i = j;
    }
    return spots;
}
}  // namespace

Selectable* InputRouter::FocusNow(Scene& scene) const {
    if (InFlight(scene)) return nullptr;
    Vec2 at;
    if (Selectable* s = chosen_.get(); s && Reachable(scene, *s, at)) return s;
    for (const std::string& name : bindings_.firstFocus)
        if (Button* b = FindButton(scene, name, true)) return b;
    std::vector<Spot> spots = ReachableControls(scene);
    return spots.empty() ? nullptr : spots.front().control;
}

void InputRouter::MoveFocus(Scene& scene, bool backwards) {
    std::vector<Spot> spots = ReachableControls(scene);
    if (spots.empty()) return;
    Selectable* now = FocusNow(scene);
    auto at = std::find_if(spots.begin(), spots.end(), [now](const Spot& s) { return s.control == now; });
    auto n = static_cast<std::ptrdiff_t>(spots.size());
    std::ptrdiff_t i = at == spots.end() ? 0 : ((at - spots.begin()) + (backwards ? n - 1 : 1)) % n;
    chosen_ = spots[static_cast<std::size_t>(i)].control;
}

void InputRouter::MoveFocusToward(Scene& scene, Vec2 direction) {
    Selectable* now = FocusNow(scene);
    Vec2 from;
    if (!now || !UiSystem::CentreOf(now->gameObject(), from)) return;
    // The nearest control that way, what lies off the line counting double.
    Selectable* best = nullptr;
    float bestScore = 0;
    for (const Spot& s : ReachableControls(scene)) {
        Vec2 d = s.at - from;
        float along = d.x * direction.x + d.y * direction.y;
        if (s.control == now || along <= 1) continue;
        float across = std::fabs(d.x * direction.y - d.y * direction.x);
        float score = along + 2 * across;
        if (!best || score < bestScore) best = s.control, bestScore = score;
    }
    if (best) chosen_ = best;
}

void InputRouter::PressFocused(Scene& scene) {
    Selectable* s = FocusNow(scene);
    if (!s) return;
    if (auto* b = dynamic_cast<Button*>(s))
        b->Click();
    else if (auto* t = dynamic_cast<Toggle*>(s))
        t->Tap();
}

void InputRouter::PointerPressed() {
    device_ = InputDevice::Touch;
    chosen_ = nullptr;
}

void InputRouter::SetSticks(Vec2 left, Vec2 right) {
    if (onSticks) onSticks(left, right);
    auto moved = [](Vec2 v) { return std::fabs(v.x) > kStickDeadZone || std::fabs(v.y) > kStickDeadZone; };
    if (moved(left) || moved(right)) device_ = InputDevice::Gamepad;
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
    for (bool& p : pads_) p = false;
    PressHold(scene, keyHold_, kKeyHoldPointer, false);
    PressHold(scene, padHold_, kPadHoldPointer, false);
}

void InputRouter::Finish(Scene& scene, Device& device) {
    using K = InputKey;
    using A = InputAction;
    // A steering action is held by its key or its button; the letters
    // around the arrows steer too while no action has them.
    auto heldAction = [this](A a) {
        return held(map_.key(a)) || pads_[static_cast<int>(map_.pad(a))];
    };
    auto spare = [this](K k) { return map_.ActionOf(k) == A::Count && held(k); };
    bool left = heldAction(A::SteerLeft) || spare(K::A), right = heldAction(A::SteerRight) || spare(K::D);
    bool up = heldAction(A::SteerUp) || spare(K::W), down = heldAction(A::SteerDown) || spare(K::S);
    auto axis = [](bool minus, bool plus) { return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f); };
    WriteAxis(scene, "Horizontal", left || right, axis(left, right), DeadZone(leftStick_.x, kStickDeadZone),
              horizontalWasActive_);
    WriteAxis(scene, "Vertical", up || down, axis(down, up), DeadZone(leftStick_.y, kStickDeadZone),
              verticalWasActive_);
    bool ti = spare(K::I), tj = spare(K::J), tk = spare(K::K), tl = spare(K::L);
    Vec2 tilt = ti || tj || tk || tl
                    ? Vec2{axis(tj, tl) * kTiltPerKey, axis(tk, ti) * kTiltPerKey}
                    : Vec2{DeadZone(rightStick_.x, kStickDeadZone) * kTiltPerKey,
                           DeadZone(rightStick_.y, kStickDeadZone) * kTiltPerKey};
    device.SetSimulatedTilt(tilt);
    scene.input.SetDevice(device_);
    // Worked out only while it shows: touch players have nothing to see.
    // A control on the move (its screen sliding in or out) shows no focus
    // until it stands still.
    Selectable* focus = device_ == InputDevice::Touch ? nullptr : FocusNow(scene);
    Vec2 at;
    bool placed = focus && UiSystem::CentreOf(focus->gameObject(), at);
    bool still = placed && focus == focusSeen_.get() && at.x == focusSeenAt_.x && at.y == focusSeenAt_.y;
    focusSeen_ = focus;
    focusSeenAt_ = at;
    shown_ = still ? focus : nullptr;
}
