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
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlGamepads.h"

namespace {
enum Phase { kDown = 0, kMove = 1, kUp = 2 };

float DeadZone(float v, float zone) {
    float a = std::fabs(v);
    if (a <= zone) return 0;
    return std::copysign((a - zone) / (1 - zone), v);
}

float StickValue(Sint16 raw) { return Mathf::Clamp(static_cast<float>(raw) / 32767.0f, -1, 1); }

Vec2 Center(const RectTransform& rt) {
    auto r = rt.DrawnRect();
    return {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
}
}  // namespace

void SdlInputRouter::Handle(const SDL_Event& e, Scene& scene, const Geometry& g, Outcome& out) {
    if (gamepads_.HandleDeviceEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            HandleMouse(e, scene, g);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(e, scene, g);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key, e.type == SDL_KEYDOWN, scene, out);
            break;
        case SDL_TEXTINPUT:
            if (InputField* f = scene.ui.focused()) f->Type(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(e.window, scene, out);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandlePadButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN, scene);
            break;
        case SDL_CONTROLLERAXISMOTION:
            HandlePadAxis(e.caxis);
            break;
        default:
            break;
    }
}

void SdlInputRouter::Pointer(Scene& scene, int id, int phase, Vec2 px) {
    const auto& canvases = scene.ui.canvases();
    if (canvases.empty()) return;
    Vec2 at = canvases.front()->ScreenToCanvas(px.x, px.y);
    if (phase == kDown)
        scene.ui.PointerDown(id, at);
    else if (phase == kMove)
        scene.ui.PointerMove(id, at);
    else
        scene.ui.PointerUp(id, at);
}

void SdlInputRouter::HandleMouse(const SDL_Event& e, Scene& scene, const Geometry& g) {
    if (e.type == SDL_MOUSEWHEEL) {
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (e.wheel.which != SDL_TOUCH_MOUSEID && y != 0) StepSlider(scene, y > 0 ? 1 : -1);
        return;
    }
    // Fingers arrive as touch events of their own.
    Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
    if (which == SDL_TOUCH_MOUSEID) return;
    float sx = static_cast<float>(g.drawableWidth) / static_cast<float>(std::max(1, g.windowWidth));
    float sy = static_cast<float>(g.drawableHeight) / static_cast<float>(std::max(1, g.windowHeight));
    if (e.type == SDL_MOUSEMOTION) {
        if (mouseDown_) Pointer(scene, kMousePointer, kMove, {static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy});
        return;
    }
    if (e.button.button != SDL_BUTTON_LEFT) return;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down == mouseDown_) return;
    if (down) keyFocus_ = nullptr;
    mouseDown_ = down;
    Pointer(scene, kMousePointer, down ? kDown : kUp, {static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy});
}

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

void SdlInputRouter::HandleFinger(const SDL_Event& e, Scene& scene, const Geometry& g) {
    // The mouse, mirrored as a touch, already came as a mouse event.
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
    Vec2 px{e.tfinger.x * static_cast<float>(g.drawableWidth), e.tfinger.y * static_cast<float>(g.drawableHeight)};
    int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
    if (id < 0) return;
    if (e.type == SDL_FINGERDOWN) {
        keyFocus_ = nullptr;
        Pointer(scene, id, kDown, px);
    } else if (e.type == SDL_FINGERMOTION) {
        Pointer(scene, id, kMove, px);
    } else {
        Pointer(scene, id, kUp, px);
        fingers_.erase(e.tfinger.fingerId);
    }
}

bool SdlInputRouter::HandleTextKey(const SDL_KeyboardEvent& k, Scene& scene) {
    InputField* field = scene.ui.focused();
    if (!field) return false;
    switch (k.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE:
            field->Backspace();
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (k.keysym.mod & KMOD_ALT) return false;
            scene.ui.Focus(nullptr);
            return true;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_F11:
            return false;
        default:
            return true;  // typed letters arrive as text, not as steering
    }
}

void SdlInputRouter::HandleKey(const SDL_KeyboardEvent& k, bool down, Scene& scene, Outcome& out) {
    SDL_Scancode code = k.keysym.scancode;
    if (down && HandleTextKey(k, scene)) return;
    bool fresh = down && !k.repeat;
    if (fresh && (code == SDL_SCANCODE_F11 || ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
                                               (k.keysym.mod & KMOD_ALT)))) {
        out.toggleFullscreen = true;
        return;
    }
    SetSteerKey(code, down);
    SetTiltKey(k.keysym.sym, down);
    if (code == SDL_SCANCODE_SPACE && !k.repeat) PressHold(scene, keyHold_, kKeyHoldPointer, down);
    if (down && code == SDL_SCANCODE_Q) StepSlider(scene, -1);
    if (down && code == SDL_SCANCODE_E) StepSlider(scene, 1);
    if (fresh && code == SDL_SCANCODE_ESCAPE) ClickEscape(scene);
    if (fresh && code == SDL_SCANCODE_TAB) MoveKeyboardFocus(scene, (k.keysym.mod & KMOD_SHIFT) != 0);
    if (fresh && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)) ClickKeyboardFocus();
}

void SdlInputRouter::MoveKeyboardFocus(Scene& scene, bool backwards) {
    // The buttons a tap could reach now, in the order they are drawn.
    std::vector<Button*> reachable;
    for (GameObject* g : scene.ui.DrawOrder()) {
        auto* b = g->GetComponent<Button>();
        auto* rt = g->GetComponent<RectTransform>();
        if (b && rt && b->enabled && b->interactable && scene.ui.TargetAt(Center(*rt)) == b) reachable.push_back(b);
    }
    if (reachable.empty()) {
        keyFocus_ = nullptr;
        return;
    }
    auto at = std::find(reachable.begin(), reachable.end(), keyFocus_.get());
    auto n = static_cast<std::ptrdiff_t>(reachable.size());
    std::ptrdiff_t i = at == reachable.end() ? (backwards ? n - 1 : 0)
                                             : ((at - reachable.begin()) + (backwards ? n - 1 : 1)) % n;
    keyFocus_ = reachable[static_cast<std::size_t>(i)];
}

void SdlInputRouter::ClickKeyboardFocus() {
    Button* b = keyFocus_.get();
    if (b && b->gameObject().activeInHierarchy() && b->enabled && b->interactable) b->Click();
}

void SdlInputRouter::SetSteerKey(SDL_Scancode code, bool down) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            left_ = down;
            break;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            right_ = down;
            break;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            up_ = down;
            break;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            down_ = down;
            break;
        default:
            break;
    }
}

void SdlInputRouter::SetTiltKey(SDL_Keycode key, bool down) {
    const std::string& keys = bindings_.accelerometerTiltKeys;
    for (std::size_t i = 0; i < 4 && i < keys.size(); ++i)
        if (key == static_cast<SDL_Keycode>(static_cast<unsigned char>(keys[i]))) tilt_[i] = down;
}

void SdlInputRouter::HandleWindow(const SDL_WindowEvent& w, Scene& scene, Outcome& out) {
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            out.resized = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: {
            ReleaseEverything(scene);
            if (focusLost_) break;
            // One click per time away: a second loss never undoes the pause.
            focusLost_ = true;
            if (Button* b = FindButton(scene, bindings_.pauseButton)) b->Click();
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            focusLost_ = false;
            break;
        default:
            break;
    }
}

void SdlInputRouter::HandlePadButton(const SDL_ControllerButtonEvent& b, bool down, Scene& scene) {
    switch (b.button) {
        case SDL_CONTROLLER_BUTTON_A:
            PressHold(scene, padHold_, kPadHoldPointer, down);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            if (down) ClickEscape(scene);
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            if (down) StepSlider(scene, -1);
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            if (down) StepSlider(scene, 1);
            break;
        default:
            break;
    }
}

void SdlInputRouter::HandlePadAxis(const SDL_ControllerAxisEvent& a) {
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
            break;
    }
}

Button* SdlInputRouter::FindButton(Scene& scene, const std::string& name) {
    if (name.empty()) return nullptr;
    for (GameObject* g : scene.FindAll(name)) {
        if (!g->activeInHierarchy()) continue;
        auto* b = g->GetComponent<Button>();
        if (b && b->enabled && b->interactable) return b;
    }
    return nullptr;
}

void SdlInputRouter::PressHold(Scene& scene, Hold& hold, int pointer, bool down) {
    if (!down) {
        if (hold.down) scene.ui.PointerUp(pointer, hold.at);
        hold.down = false;
        return;
    }
    if (hold.down) return;
    Button* b = FindButton(scene, bindings_.holdButton);
    auto* rt = b ? b->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    // Pressed like a finger on its middle, so whatever covers it still wins.
    Vec2 at = Center(*rt);
    if (scene.ui.TargetAt(at) != b) return;
    hold = {true, at};
    scene.ui.PointerDown(pointer, at);
}

void SdlInputRouter::StepSlider(Scene& scene, int step) {
    if (bindings_.speedSlider.empty()) return;
    for (GameObject* g : scene.FindAll(bindings_.speedSlider)) {
        auto* s = g->GetComponent<Slider>();
        if (!s || !g->activeInHierarchy() || !s->interactable) continue;
        s->SetValue(s->value() + static_cast<float>(step));
        return;
    }
}

void SdlInputRouter::ClickEscape(Scene& scene) {
    for (const std::string& name : bindings_.escapeButtons)
        if (Button* b = FindButton(scene, name)) {
            b->Click();
            return;
        }
}

void SdlInputRouter::ReleaseEverything(Scene& scene) {
    // Keys let go while the window was away never report it.
    left_ = right_ = up_ = down_ = false;
    for (bool& t : tilt_) t = false;
    PressHold(scene, keyHold_, kKeyHoldPointer, false);
    PressHold(scene, padHold_, kPadHoldPointer, false);
    if (mouseDown_) scene.ui.PointerUp(kMousePointer, {-1e9f, -1e9f});
    mouseDown_ = false;
}

void SdlInputRouter::WriteAxis(Scene& scene, const char* name, AxisSource keys, AxisSource stick, bool& wasActive) {
    // Keys and sticks write only while held, and once more on letting go,
    // so the on-screen joystick keeps the axes the rest of the time.
    if (keys.active || stick.active) {
        scene.input.SetAxis(name, keys.active ? keys.value : stick.value);
        wasActive = true;
    } else if (wasActive) {
        scene.input.SetAxis(name, 0);
        wasActive = false;
    }
}

void SdlInputRouter::Finish(Scene& scene) {
    float sx = DeadZone(leftStick_.x, kStickDeadZone), sy = DeadZone(leftStick_.y, kStickDeadZone);
    WriteAxis(scene, "Horizontal", {left_ || right_, (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f)}, {sx != 0, sx},
              horizontalWasActive_);
    WriteAxis(scene, "Vertical", {up_ || down_, (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f)}, {sy != 0, sy},
              verticalWasActive_);
    bool anyTiltKey = tilt_[0] || tilt_[1] || tilt_[2] || tilt_[3];
    Vec2 tilt = anyTiltKey ? Vec2{((tilt_[3] ? 1.0f : 0.0f) - (tilt_[1] ? 1.0f : 0.0f)) * kTiltPerKey,
                                  ((tilt_[0] ? 1.0f : 0.0f) - (tilt_[2] ? 1.0f : 0.0f)) * kTiltPerKey}
                           : Vec2{DeadZone(rightStick_.x, kStickDeadZone) * kTiltPerKey,
                                  DeadZone(rightStick_.y, kStickDeadZone) * kTiltPerKey};
    device_.SetSimulatedTilt(tilt);
}
