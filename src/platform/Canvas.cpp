#include "platform/Canvas.h"

#include "platform/Scene.h"

void Canvas::OnAttached() { scene().ui.Add(this); }
void Canvas::OnDetached() { scene().ui.Remove(this); }

void Canvas::SetScreenSize(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return;
    screenHeight_ = heightPx;
    pixelsPerUnit_ = static_cast<float>(heightPx) / referenceResolution.y;
    size = {static_cast<float>(widthPx) / pixelsPerUnit_, referenceResolution.y};
}

Vec2 Canvas::ScreenToCanvas(float xPx, float yPxFromTop) const {
    return {xPx / pixelsPerUnit_, (static_cast<float>(screenHeight_) - yPxFromTop) / pixelsPerUnit_};
}
