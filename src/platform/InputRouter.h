#pragma once
#include <functional>

#include "platform/GameObject.h"
#include "platform/InputBindings.h"
#include "platform/InputKey.h"
#include "platform/Math.h"

class Button;
class Device;
class Scene;
class Selectable;

// The player's keys and gamepad as the game's actions: steer, breathe, speed
// up and down, pause and back (the escape chain), move the focus and press
// it, tilt the simulated device. Back ends hand it their keys, buttons and
// sticks and say when a finger or the mouse went down; scripts hand it keys
// by name, so a headless run plays the desktop keyboard.
//
// In flight (the hold button can be reached) the keys act; on a screen
// without it the arrows, Tab, the d-pad move the focus over the controls a
// tap could reach, and Return, Space and A press the focused one. The focus
// starts on the screen's first control until the player moves it.
// Shift and Alt as held with a key.
struct InputModifiers {
    bool shift = false;
    bool alt = false;
};

class InputRouter {
public:
    using Modifiers = InputModifiers;
    using PadButton = ::PadButton;
    static constexpr int kKeyHoldPointer = 1000;
    static constexpr int kPadHoldPointer = 1001;
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTiltPerKey = 0.5f;

    void SetBindings(InputBindings b) { bindings_ = std::move(b); }
    const InputBindings& bindings() const { return bindings_; }
    void SetKeyMap(const InputKeyMap& map) { map_ = map; }
    const InputKeyMap& keyMap() const { return map_; }

    // A key pressed or let go. A press of a key already down is an
    // auto-repeat. True when it asks for the fullscreen switch.
    bool Key(Scene& scene, InputKey key, bool down, Modifiers mods = {});
    void Pad(Scene& scene, PadButton button, bool down);
    // The gamepad's sticks, -1…1 with y up.
    void SetSticks(Vec2 left, Vec2 right);
    void StepSpeed(Scene& scene, int step);
    // The mouse wheel: a speed step per notch.
    void Wheel(Scene& scene, int notches);
    // A finger or the mouse went down (or a scripted tap): touch is the
    // device, and the focus the keys moved goes.
    void PointerPressed();
    // The window lost the player's attention: what was held is let go, and
    // the game pauses (once per time away).
    void FocusLost(Scene& scene);
    void FocusGained();
    // At the end of a step's input phase: the axes and the tilt from what is
    // held, the device into the scene's input, and the focus to show.
    void Finish(Scene& scene, Device& device);

    InputDevice lastDevice() const { return device_; }
    // Where the first device stands before anything is touched.
    void SetStartDevice(InputDevice d) { device_ = d; }
    // The control Return would press, as of the last step's end, to be
    // shown; null in flight, while touch is the device, and while the
    // control is on the move.
    Selectable* keyboardFocus() const { return shown_.get(); }
    // The same, worked out now whatever the device.
    Selectable* FocusNow(Scene& scene) const;
    bool held(InputKey key) const { return keys_[static_cast<int>(key)]; }

    // The next key (or gamepad button) pressed goes to `done` instead of any
    // action; Escape (or B) goes as a cancel. For changing a binding.
    struct Capture {
        bool pad = false;
        std::function<void(bool cancelled, InputKey key, PadButton button)> done;
    };
    void CaptureNext(Capture c) { capture_ = std::move(c); }
    bool capturing() const { return static_cast<bool>(capture_.done); }

    // Told of everything the router is handed, for a recording of the run.
    std::function<void(InputKey, bool down)> onKey;
    std::function<void(PadButton, bool down)> onPad;
    std::function<void(Vec2 left, Vec2 right)> onSticks;
    std::function<void(int notches)> onWheel;
    std::function<void(bool gained)> onFocus;
    static const char* PadName(PadButton button) { return InputKeyMap::PadName(button); }
    static bool PadFromName(const std::string& name, PadButton& out) { return InputKeyMap::PadFromName(name, out); }

private:
    struct Hold {
        bool down = false;
        Vec2 at;
    };
    bool TextKey(Scene& scene, InputKey key, Modifiers mods);
    bool Captured(bool pad, InputKey key, PadButton button);
    void Act(Scene& scene, InputAction action, bool down, bool fresh, bool flight, Hold& hold, int pointer);
    void PressHold(Scene& scene, Hold& hold, int pointer, bool down);
    bool InFlight(Scene& scene) const;
    void Back(Scene& scene);
    void MoveFocus(Scene& scene, bool backwards);
    void MoveFocusToward(Scene& scene, Vec2 direction);
    void PressFocused(Scene& scene);
    void ReleaseEverything(Scene& scene);
    bool Steering(InputAction a) const;
    Button* FindButton(Scene& scene, const std::string& name, bool reachable) const;

    InputBindings bindings_;
    InputKeyMap map_;
    InputDevice device_ = InputDevice::Touch;
    bool keys_[static_cast<int>(InputKey::Count)] = {};
    bool pads_[static_cast<int>(PadButton::Count)] = {};
    Vec2 leftStick_, rightStick_;
    bool horizontalWasActive_ = false, verticalWasActive_ = false;
    Hold keyHold_, padHold_;
    bool focusLost_ = false;
    CompRef<Selectable> chosen_;  // where the player moved the focus
    CompRef<Selectable> shown_;
    CompRef<Selectable> focusSeen_;  // the focus at the last step's end, and where it stood
    Vec2 focusSeenAt_;
    Capture capture_;
};
