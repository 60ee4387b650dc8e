/*
 * Turns a pointer position into a stick value no longer than 1 and publishes it to the scene's
 * input axes.
 */
#include "platform/Joystick.h"

#include <cmath>

#include "platform/RectTransform.h"
#include "platform/Scene.h"

void Joystick::Set(Vec2 v) {
    value_ = v;
    scene().input.SetAxis("Horizontal", v.x);
    scene().input.SetAxis("Vertical", v.y);
}

void Joystick::PointerDrag(int, Vec2 at) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    auto r = rt->DrawnRect();
    float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
    // The floor of 1 keeps an empty rect or a zero handleRange from dividing by zero.
    float reach = std::max(1.0f, std::min(r.width(), r.height()) * 0.5f * handleRange);
    Vec2 d{(at.x - cx) / reach, (at.y - cy) / reach};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > 1) d = d * (1.0f / len);
    Set(d);
}

void Joystick::PointerUp(int, Vec2, bool) { Set({0, 0}); }

void Joystick::OnDisable() {
    Selectable::OnDisable();
    // A stick at rest writes nothing, so disabling it leaves the shared axes as they are.
    if (value_.x != 0 || value_.y != 0) Set({0, 0});
}
