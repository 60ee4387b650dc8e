#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"

// The root of the screen's widgets. The whole reference screen always fits:
// canvas units scale by the smaller of the screen's width and height over the
// reference's, and the other side gets more units than the reference, so a
// widget kept to a corner or an edge stays on the screen at any aspect.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    Vec2 size{1280, 720};  // in canvas units

    void SetScreenSize(int widthPx, int heightPx);
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // How many reference screens across and up the canvas is (1 or more on each side).
    Vec2 Stretch() const;
    Vec2 ScreenToCanvas(float xPx, float yPxFromTop) const;

    // A rectangle in window pixels, from the top-left corner.
    struct WindowRect {
        float x = 0, y = 0, w = 0, h = 0;
    };
    WindowRect ToWindow(const RectTransform::Rect& r) const;

    void OnAttached() override;
    void OnDetached() override;

private:
    float pixelsPerUnit_ = 1;
    int screenWidth_ = 1280, screenHeight_ = 720;
};
