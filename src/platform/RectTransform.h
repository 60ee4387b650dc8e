#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

class Canvas;

// The layout rectangle of a widget inside its parent's rectangle: anchors as
// fractions of the parent, and two offsets in canvas units, the lower-left
// one (its x moves the left edge, its y the bottom edge) and the upper-right
// one. Canvas units have their origin at the canvas's lower-left corner.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 offsetMin{-50, -50}, offsetMax{50, 50};
    Vec2 pivot{0.5f, 0.5f};
    // Offsets given for the reference screen and stretched with the canvas
    // beyond it: a panel's slide then moves it as far, in screens, on a tall
    // or a wide window as on the reference one, and still takes it out of sight.
    bool offsetsStretch = false;
    // Laid out and taking taps as ever, but neither it nor anything under it
    // is drawn: controls that step aside while another device is in hand,
    // and come back at the first touch.
    bool hidden = false;
    bool HiddenInHierarchy() const;

    struct Rect {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float width() const { return x1 - x0; }
        float height() const { return y1 - y0; }
        bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    };
    // Laid out, before any scaling.
    Rect CanvasRect() const;
    // As drawn: scaled about the pivot by this and the parents' scales.
    Rect DrawnRect() const;
    Vec2 Scale2D() const;
    Vec3 CanvasPosition(float z) const;
    // The canvas this widget is laid out on, or null.
    const Canvas* canvas() const;

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    void Shift(Vec2 d);

    // Sets anchors and offsets in one call.
    void Place(Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax) {
        anchorMin = aMin;
        anchorMax = aMax;
        offsetMin = oMin;
        offsetMax = oMax;
    }

    void OnAttached() override;
    void OnDetached() override;

private:
    Rect ParentRect() const;
};
