#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

// The root of the screen's widgets. Its units follow the reference
// resolution: the height is always the reference height and the width
// follows the screen's aspect, so layouts keep their size on any screen.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    Vec2 size{1280, 720};  // in canvas units

    void SetScreenSize(int widthPx, int heightPx);
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    Vec2 ScreenToCanvas(float xPx, float yPxFromTop) const;

    void OnAttached() override;
    void OnDetached() override;

private:
    float pixelsPerUnit_ = 1;
    int screenHeight_ = 720;
};
