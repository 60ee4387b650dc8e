/*
 * Turns SDL events into calls on the scene's UI and on an InputRouter. Handle sorts each event by
 * type; mouse and finger events end in Pointer, which converts pixels to canvas units, while keys,
 * pad buttons and sticks are translated into the router's own terms. Held state lives in members
 * between events: whether the left button is down, which pointer id each finger has, and the last
 * position of both sticks. What the caller must act on itself comes back through Outcome, whose
 * flags are set here but never cleared.
 */
#include "platform/sdl/SdlInputRouter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/InputField.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/sdl/SdlGamepads.h"

namespace {
enum Phase { kDown = 0, kMove = 1, kUp = 2 };

// SDL's axis runs from -32768 to 32767, so the lowest value divides to slightly under -1; the
// clamp brings it back to exactly -1.
float StickValue(Sint16 raw) { return Mathf::Clamp(static_cast<float>(raw) / 32767.0f, -1, 1); }
}  // namespace

void SdlInputRouter::Handle(const SDL_Event& e, Scene& scene, InputRouter& router, const Geometry& g, Outcome& out) {
    // Controllers being plugged in or removed are dealt with first and go no further.
    if (gamepads_.HandleDeviceEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            HandleMouse(e, scene, router, g);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(e, scene, router, g);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key, e.type == SDL_KEYDOWN, scene, router, out);
            break;
        case SDL_TEXTINPUT:
            if (InputField* f = scene.ui.focused()) {
                // The text goes in before onTyped runs, so the callback is handed the field after
                // typing. With no field focused the text is dropped.
                f->Type(e.text.text);
                if (onTyped) onTyped(*f);
            }
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(e.window, scene, router, out);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandlePadButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN, scene, router);
            break;
        case SDL_CONTROLLERAXISMOTION:
            HandlePadAxis(e.caxis, router);
            break;
        default:
            break;
    }
}

void SdlInputRouter::Pointer(Scene& scene, int id, int phase, Vec2 px) {
    const auto& canvases = scene.ui.canvases();
    // Without a canvas there is nothing to convert the position with, so neither onPointer nor the
    // scene hears of the event.
    if (canvases.empty()) return;
    // The first canvas sets the units for the whole UI; onPointer gets the same converted point as
    // the scene, and gets it first.
    Vec2 at = canvases.front()->ScreenToCanvas(px.x, px.y);
    if (onPointer) onPointer({id, phase, at});
    if (phase == kDown)
        scene.ui.PointerDown(id, at);
    else if (phase == kMove)
        scene.ui.PointerMove(id, at);
    else
        scene.ui.PointerUp(id, at);
}

void SdlInputRouter::HandleMouse(const SDL_Event& e, Scene& scene, InputRouter& router, const Geometry& g) {
    if (e.type == SDL_MOUSEWHEEL) {
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        // One event is one step whatever its size: a y of 3 gives 1 and a y of -2 gives -1. Purely
        // sideways scrolling has y at 0 and is ignored.
        if (e.wheel.which != SDL_TOUCH_MOUSEID && y != 0) router.Wheel(scene, y > 0 ? 1 : -1);
        return;
    }
    // Fingers arrive as touch events of their own.
    Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
    if (which == SDL_TOUCH_MOUSEID) return;
    // Mouse positions come in window units, which are fewer than the pixels on a high-density
    // screen: with a window 800 wide and a drawable of 1600, x = 100 becomes 200. The max keeps a
    // window size of 0 from dividing by zero.
    float sx = static_cast<float>(g.drawableWidth) / static_cast<float>(std::max(1, g.windowWidth));
    float sy = static_cast<float>(g.drawableHeight) / static_cast<float>(std::max(1, g.windowHeight));
    if (e.type == SDL_MOUSEMOTION) {
        // Movement counts only as a drag; with the button up, nothing is passed on.
        if (mouseDown_) Pointer(scene, kMousePointer, kMove, {static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy});
        return;
    }
    if (e.button.button != SDL_BUTTON_LEFT) return;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // Presses and releases must alternate. This also drops the real release that follows
    // LetGoOfPointers, which has already lifted the pointer.
    if (down == mouseDown_) return;
    if (down) router.PointerPressed();
    mouseDown_ = down;
    Pointer(scene, kMousePointer, down ? kDown : kUp, {static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy});
}

// Gives a finger a small id that stays the same until it lifts. Ids are reused: with fingers on 1
// and 2, lifting the first frees 1 for the next touch. Returns -1 for an unknown finger when
// `create` is false.
int SdlInputRouter::FingerPointer(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The smallest id above the mouse's that no finger holds.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_[finger] = id;
    return id;
}

void SdlInputRouter::HandleFinger(const SDL_Event& e, Scene& scene, InputRouter& router, const Geometry& g) {
    // The mouse, mirrored as a touch, already came as a mouse event.
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
    // SDL gives finger positions as fractions of the window, so they scale straight to drawable
    // pixels: 0.5 on a drawable 1600 wide is 800.
    Vec2 px{e.tfinger.x * static_cast<float>(g.drawableWidth), e.tfinger.y * static_cast<float>(g.drawableHeight)};
    int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
    // A move or lift from a finger whose press was not recorded is ignored.
    if (id < 0) return;
    if (e.type == SDL_FINGERDOWN) {
        router.PointerPressed();
        Pointer(scene, id, kDown, px);
    } else if (e.type == SDL_FINGERMOTION) {
        Pointer(scene, id, kMove, px);
    } else {
        Pointer(scene, id, kUp, px);
        // Forgotten only after the release is delivered, since the release needs the id.
        fingers_.erase(e.tfinger.fingerId);
    }
}

// Scancodes name the key's place on the keyboard, not its letter in the current layout. The ranges
// rely on InputKey keeping A to Z and Num1 to Num9 in a row too: SDL_SCANCODE_C is A + 2. Count
// means a key that is not handled.
InputKey SdlInputRouter::KeyOf(SDL_Scancode code) {
    // SDL numbers the letters A to Z and the digits 1 to 9, then 0, in a row.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<InputKey>(static_cast<int>(InputKey::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<InputKey>(static_cast<int>(InputKey::Num1) + (code - SDL_SCANCODE_1));
    switch (code) {
        case SDL_SCANCODE_0: return InputKey::Num0;
        case SDL_SCANCODE_LEFT: return InputKey::Left;
        case SDL_SCANCODE_RIGHT: return InputKey::Right;
        case SDL_SCANCODE_UP: return InputKey::Up;
        case SDL_SCANCODE_DOWN: return InputKey::Down;
        case SDL_SCANCODE_SPACE: return InputKey::Space;
        case SDL_SCANCODE_ESCAPE: return InputKey::Escape;
        case SDL_SCANCODE_TAB: return InputKey::Tab;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return InputKey::Return;
        case SDL_SCANCODE_BACKSPACE: return InputKey::Backspace;
        case SDL_SCANCODE_F11: return InputKey::F11;
        default: return InputKey::Count;
    }
}

void SdlInputRouter::HandleKey(const SDL_KeyboardEvent& k, bool down, Scene& scene, InputRouter& router, Outcome& out) {
    InputKey key = KeyOf(k.keysym.scancode);
    // Other keys only matter to a focused text field, which they reach as text.
    if (key == InputKey::Count) return;
    InputRouter::Modifiers mods;
    mods.shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    mods.alt = (k.keysym.mod & KMOD_ALT) != 0;
    if (router.Key(scene, key, down, mods)) out.toggleFullscreen = true;
}

void SdlInputRouter::HandleWindow(const SDL_WindowEvent& w, Scene& scene, InputRouter& router, Outcome& out) {
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            out.resized = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        // A browser tab put out of sight (another tab, the phone's home screen).
        case SDL_WINDOWEVENT_HIDDEN:
            // Losing focus and being minimized may both arrive for one action; the second finds
            // the mouse already let go.
            LetGoOfPointers(scene);
            router.FocusLost(scene);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            router.FocusGained();
            break;
        default:
            break;
    }
}

void SdlInputRouter::HandlePadButton(const SDL_ControllerButtonEvent& b, bool down, Scene& scene, InputRouter& router) {
    using P = PadButton;
    P button = P::Count;
    switch (b.button) {
        case SDL_CONTROLLER_BUTTON_A: button = P::A; break;
        case SDL_CONTROLLER_BUTTON_B: button = P::B; break;
        case SDL_CONTROLLER_BUTTON_X: button = P::X; break;
        case SDL_CONTROLLER_BUTTON_Y: button = P::Y; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: button = P::LeftShoulder; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: button = P::RightShoulder; break;
        case SDL_CONTROLLER_BUTTON_BACK: button = P::Back; break;
        case SDL_CONTROLLER_BUTTON_START: button = P::Start; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: button = P::DpadUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = P::DpadDown; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = P::DpadLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = P::DpadRight; break;
        // Unlisted buttons stop here, so Count never reaches the router.
        default: return;
    }
    router.Pad(scene, button, down);
}

// An event carries one axis only, so the sticks are remembered and both are sent whole each time.
// Up is positive: a raw y of -32767 becomes 1. Other axes, such as the triggers, are ignored.
void SdlInputRouter::HandlePadAxis(const SDL_ControllerAxisEvent& a, InputRouter& router) {
    float v = StickValue(a.value);
    switch (a.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            leftStick_.x = v;
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            leftStick_.y = -v;  // SDL's y grows downwards
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            rightStick_.x = v;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            rightStick_.y = -v;
            break;
        default:
            return;
    }
    router.SetSticks(leftStick_, rightStick_);
}

void SdlInputRouter::LetGoOfPointers(Scene& scene) {
    if (mouseDown_) {
        // The point is given directly in canvas units, far outside any ordinary canvas, so that
        // the release does not land on the element being pressed.
        if (onPointer) onPointer({kMousePointer, kUp, {-1e9f, -1e9f}});
        scene.ui.PointerUp(kMousePointer, {-1e9f, -1e9f});
    }
    mouseDown_ = false;
}
