#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/InputKey.h"

// The gamepad's buttons, as SDL's game controller names them.
enum class PadButton { A, B, X, Y, LeftShoulder, RightShoulder, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

// What a player does with keys and gamepad buttons, each on a key and a pad
// button the player may change.
enum class InputAction { SteerLeft, SteerRight, SteerUp, SteerDown, Breathe, SpeedUp, SpeedDown, Pause, Count };

// The device the player used last: a finger or the mouse on the screen, the
// keyboard, or a gamepad. What the screen shows follows it.
enum class InputDevice { Touch, Keyboard, Gamepad };

struct InputKeyMap {
    static constexpr int kActions = static_cast<int>(InputAction::Count);
    std::array<InputKey, kActions> keys{InputKey::Left,  InputKey::Right, InputKey::Up, InputKey::Down,
                                        InputKey::Space, InputKey::E,     InputKey::Q,  InputKey::Escape};
    std::array<PadButton, kActions> pads{PadButton::DpadLeft, PadButton::DpadRight,     PadButton::DpadUp,
                                         PadButton::DpadDown, PadButton::A,             PadButton::RightShoulder,
                                         PadButton::LeftShoulder, PadButton::Start};

    InputKey key(InputAction a) const { return keys[static_cast<int>(a)]; }
    PadButton pad(InputAction a) const { return pads[static_cast<int>(a)]; }
    // The action a key or button is bound to; InputAction::Count for none.
    InputAction ActionOf(InputKey k) const;
    InputAction ActionOf(PadButton b) const;
    // Binds `a` to `k`; an action that had `k` takes the key `a` had, so
    // that every key stays bound to one action at most. The same for buttons.
    void Bind(InputAction a, InputKey k);
    void Bind(InputAction a, PadButton b);

    static const char* PadName(PadButton b);
    static bool PadFromName(const std::string& name, PadButton& out);
};

// What the keys and gamepad buttons act on, by the names of scene objects.
// The game fills these in; the engine knows no game.
struct InputBindings {
    std::string holdButton;                 // breathe presses it while held; reachable only in flight
    std::string speedSlider;                // speed up / down (and the wheel) step it by 1
    // Back (Esc / gamepad B, and the pause action) presses the first of these that a tap could reach.
    std::vector<std::string> escapeButtons;
    std::string pauseButton;                // clicked when the window loses focus, if active and interactable
    // Where the keyboard's focus starts on a screen: the first of these a tap
    // could reach, else the screen's first control in reading order.
    std::vector<std::string> firstFocus;
};
