#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/InputRouter.h"

class Button;
class Canvas;
class InputField;
class Scene;
class SdlDevice;
class SdlGamepads;

// Turns SDL events into what the engine understands: pointers on the UI (the
// mouse and every finger apart), typing into the focused text field, and
// keys, gamepad buttons and sticks handed to the engine's InputRouter, which
// turns them into the game's actions.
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

    explicit SdlInputRouter(SdlGamepads& gamepads) : gamepads_(gamepads) {}

    void Handle(const SDL_Event& e, Scene& scene, InputRouter& router, const Geometry& geometry, Outcome& out);
    // The engine's name of an SDL key; InputKey::Count for one the game ignores.
    static InputKey KeyOf(SDL_Scancode code);

    // A pointer event, from the mouse, a finger or a recorded run.
    struct PointerEvent {
        int pointer;
        int phase;  // 0 down, 1 move, 2 up
        Vec2 at;    // canvas units
    };
    // Told of every pointer event handed to the UI, and of text typed into a field.
    std::function<void(const PointerEvent&)> onPointer;
    std::function<void(InputField&)> onTyped;

private:
    void Pointer(Scene& scene, int id, int phase, Vec2 pixelsFromTop);
    void HandleMouse(const SDL_Event& e, Scene& scene, InputRouter& router, const Geometry& g);
    void HandleFinger(const SDL_Event& e, Scene& scene, InputRouter& router, const Geometry& g);
    void HandleKey(const SDL_KeyboardEvent& k, bool down, Scene& scene, InputRouter& router, Outcome& out);
    void HandleWindow(const SDL_WindowEvent& w, Scene& scene, InputRouter& router, Outcome& out);
    void HandlePadButton(const SDL_ControllerButtonEvent& b, bool down, Scene& scene, InputRouter& router);
    void HandlePadAxis(const SDL_ControllerAxisEvent& a, InputRouter& router);
    void LetGoOfPointers(Scene& scene);
    int FingerPointer(SDL_FingerID finger, bool create);

    SdlGamepads& gamepads_;
    Vec2 leftStick_, rightStick_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};
