#pragma once
#include "platform/Selectable.h"

// The on-screen stick: a drag from the centre of its area sets the axes
// "Horizontal" and "Vertical" (-1 to 1); letting go sets them back to 0.
class Joystick : public Selectable {
public:
    float handleRange = 1.0f;  // fraction of the half-size that gives full deflection
    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }

    void PointerDown(int pointer, Vec2 at) override { PointerDrag(pointer, at); }
    void PointerDrag(int pointer, Vec2 at) override;
    void PointerUp(int pointer, Vec2 at, bool over) override;
    void OnDisable() override;

private:
    void Set(Vec2 v);
    Vec2 value_;
};
