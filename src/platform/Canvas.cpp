/*
 * Converts between window pixels, measured from the top, and canvas units, measured from the
 * bottom. SetScreenSize derives one scale for both axes, and the conversions rely on it.
 */
#include "platform/Canvas.h"

#include <algorithm>

#include "platform/Scene.h"

void Canvas::OnAttached() { scene().ui.Add(this); }
void Canvas::OnDetached() { scene().ui.Remove(this); }

void Canvas::SetScreenSize(int widthPx, int heightPx) {
    // A zero size would give a scale of 0 and a division by it below; the previous size stays
    // instead.
    if (widthPx <= 0 || heightPx <= 0) return;
    screenWidth_ = widthPx;
    screenHeight_ = heightPx;
    float w = static_cast<float>(widthPx), h = static_cast<float>(heightPx);
    // The reference screen fits whole at the largest scale that keeps it inside.
    pixelsPerUnit_ = std::min(w / referenceResolution.x, h / referenceResolution.y);
    // With a 1280x720 reference, a 1280x960 window has scale 1 and a size of 1280x960 units.
    size = {w / pixelsPerUnit_, h / pixelsPerUnit_};
}

Vec2 Canvas::Stretch() const { return {size.x / referenceResolution.x, size.y / referenceResolution.y}; }

Vec2 Canvas::ScreenToCanvas(float xPx, float yPxFromTop) const {
    return {xPx / pixelsPerUnit_, (static_cast<float>(screenHeight_) - yPxFromTop) / pixelsPerUnit_};
}

Canvas::WindowRect Canvas::ToWindow(const RectTransform::Rect& r) const {
    float ppu = pixelsPerUnit_;
    return {r.x0 * ppu, (size.y - r.y1) * ppu, r.width() * ppu, r.height() * ppu};
}
