#pragma once
#include <functional>

#include "platform/GameObject.h"
#include "platform/InputBindings.h"
#include "platform/InputKey.h"
#include "platform/Math.h"

class Button;
class Device;
class Scene;

// The player's keys and gamepad as the game's actions: steer, breathe, speed
// up and down, back (the escape chain), focus the next button and press it,
// tilt the simulated device. Back ends hand it their keys, buttons and sticks;
// scripts hand it keys by name, so a headless run plays the desktop keyboard.
// Shift and Alt as held with a key.
struct InputModifiers {
    bool shift = false;
    bool alt = false;
};

class InputRouter {
public:
    using Modifiers = InputModifiers;
    enum class PadButton { A, B, LeftShoulder, RightShoulder };
    static constexpr int kKeyHoldPointer = 1000;
    static constexpr int kPadHoldPointer = 1001;
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTiltPerKey = 0.5f;

    void SetBindings(InputBindings b) { bindings_ = std::move(b); }
    const InputBindings& bindings() const { return bindings_; }

    // A key pressed or let go. A press of a key already down is an
    // auto-repeat. True when it asks for the fullscreen switch.
    bool Key(Scene& scene, InputKey key, bool down, Modifiers mods = {});
    void Pad(Scene& scene, PadButton button, bool down);
    // The gamepad's sticks, -1…1 with y up.
    void SetSticks(Vec2 left, Vec2 right);
    void StepSpeed(Scene& scene, int step);
    // The mouse wheel: a speed step per notch.
    void Wheel(Scene& scene, int notches);
    // A finger or the mouse went down: the keyboard's focus goes.
    void PointerPressed() { keyFocus_ = nullptr; }
    // The window lost the player's attention: what was held is let go, and
    // the game pauses (once per time away).
    void FocusLost(Scene& scene);
    void FocusGained();
    // At the end of a step's input phase: the axes and the tilt from what is held.
    void Finish(Scene& scene, Device& device);
    // The button Tab moved to, which Return presses; null when none.
    Button* keyboardFocus() const { return keyFocus_.get(); }
    bool held(InputKey key) const { return keys_[static_cast<int>(key)]; }

    // Told of everything the router is handed, for a recording of the run.
    std::function<void(InputKey, bool down)> onKey;
    std::function<void(PadButton, bool down)> onPad;
    std::function<void(Vec2 left, Vec2 right)> onSticks;
    std::function<void(int notches)> onWheel;
    std::function<void(bool gained)> onFocus;
    static const char* PadName(PadButton button);
    static bool PadFromName(const std::string& name, PadButton& out);

private:
    struct Hold {
        bool down = false;
        Vec2 at;
    };
    bool TextKey(Scene& scene, InputKey key, Modifiers mods);
    void PressHold(Scene& scene, Hold& hold, int pointer, bool down);
    void Back(Scene& scene);
    void MoveFocus(Scene& scene, bool backwards);
    void PressFocused();
    void ReleaseEverything(Scene& scene);
    float KeyAxis(InputKey minus, InputKey minus2, InputKey plus, InputKey plus2) const;
    Button* FindButton(Scene& scene, const std::string& name, bool reachable) const;

    InputBindings bindings_;
    bool keys_[static_cast<int>(InputKey::Count)] = {};
    Vec2 leftStick_, rightStick_;
    bool horizontalWasActive_ = false, verticalWasActive_ = false;
    Hold keyHold_, padHold_;
    bool focusLost_ = false;
    CompRef<Button> keyFocus_;
};
