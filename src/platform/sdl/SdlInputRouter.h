#pragma once
#include <SDL.h>

#include <map>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/sdl/InputBindings.h"

class Button;
class Canvas;
class Scene;
class SdlDevice;
class SdlGamepads;

// Turns SDL events into what the scene understands: pointers on the UI (the
// mouse and every finger apart), the steering axes from keys and sticks,
// bound buttons and sliders, and typing into the focused text field.
class SdlInputRouter {
public:
    struct Geometry {
        int windowWidth = 1, windowHeight = 1;      // in window coordinates (mouse events)
        int drawableWidth = 1, drawableHeight = 1;  // in pixels
    };
    struct Outcome {
        bool quit = false;
        bool toggleFullscreen = false;
        bool resized = false;
    };
    static constexpr int kMousePointer = 0;
    static constexpr int kKeyHoldPointer = 1000;
    static constexpr int kPadHoldPointer = 1001;
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTiltPerKey = 0.5f;

    SdlInputRouter(SdlDevice& device, SdlGamepads& gamepads) : device_(device), gamepads_(gamepads) {}
    void SetBindings(InputBindings b) { bindings_ = std::move(b); }
    const InputBindings& bindings() const { return bindings_; }

    void Handle(const SDL_Event& e, Scene& scene, const Geometry& geometry, Outcome& out);
    // After the frame's events: the axes and the tilt from what is held.
    void Finish(Scene& scene);
    // The button Tab moved to, which Enter clicks; null when none.
    Button* keyboardFocus() const { return keyFocus_.get(); }

private:
    struct AxisSource {
        bool active = false;
        float value = 0;
    };
    struct Hold {
        bool down = false;
        Vec2 at;
    };
    void Pointer(Scene& scene, int id, int phase, Vec2 pixelsFromTop);
    void HandleMouse(const SDL_Event& e, Scene& scene, const Geometry& g);
    void HandleFinger(const SDL_Event& e, Scene& scene, const Geometry& g);
    void HandleKey(const SDL_KeyboardEvent& k, bool down, Scene& scene, Outcome& out);
    bool HandleTextKey(const SDL_KeyboardEvent& k, Scene& scene);
    void HandleWindow(const SDL_WindowEvent& w, Scene& scene, Outcome& out);
    void HandlePadButton(const SDL_ControllerButtonEvent& b, bool down, Scene& scene);
    void HandlePadAxis(const SDL_ControllerAxisEvent& a);
    void SetSteerKey(SDL_Scancode code, bool down);
    void SetTiltKey(SDL_Keycode key, bool down);
    void PressHold(Scene& scene, Hold& hold, int pointer, bool down);
    void StepSlider(Scene& scene, int step);
    void ClickEscape(Scene& scene);
    void ReleaseEverything(Scene& scene);
    void MoveKeyboardFocus(Scene& scene, bool backwards);
    void ClickKeyboardFocus();
    void WriteAxis(Scene& scene, const char* name, AxisSource keys, AxisSource stick, bool& wasActive);
    int FingerPointer(SDL_FingerID finger, bool create);
    static Button* FindButton(Scene& scene, const std::string& name);

    SdlDevice& device_;
    SdlGamepads& gamepads_;
    InputBindings bindings_;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    bool tilt_[4] = {false, false, false, false};
    Vec2 leftStick_, rightStick_;
    bool horizontalWasActive_ = false, verticalWasActive_ = false;
    bool mouseDown_ = false;
    Hold keyHold_, padHold_;
    std::map<SDL_FingerID, int> fingers_;
    bool focusLost_ = false;
    CompRef<Button> keyFocus_;
};
