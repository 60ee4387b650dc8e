/*
 * Turns anchors and offsets into canvas rectangles by recursion up the parents, ending at an
 * object with a Canvas or where no parent rectangle is found. Nothing is cached, so a changed
 * offset shows in the next query. Layout ignores scale; only the drawn rectangle applies it.
 */
#include "platform/RectTransform.h"

#include "platform/Canvas.h"

// Children reach this rectangle through the parent's transform, so detaching has to clear the
// pointer.
void RectTransform::OnAttached() { transform().SetRect(this); }
void RectTransform::OnDetached() { transform().SetRect(nullptr); }

RectTransform::Rect RectTransform::ParentRect() const {
    if (auto* canvas = gameObject().GetComponent<Canvas>()) return {0, 0, canvas->size.x, canvas->size.y};
    Transform* p = transform().parent();
    if (!p) return {0, 0, 1280, 720};
    // A canvas object needs no RectTransform of its own to lay out its widgets.
    if (auto* canvas = p->gameObject().GetComponent<Canvas>()) return {0, 0, canvas->size.x, canvas->size.y};
    if (p->rect()) return p->rect()->CanvasRect();
    return {0, 0, 1280, 720};
}

RectTransform::Rect RectTransform::CanvasRect() const {
    if (auto* canvas = gameObject().GetComponent<Canvas>()) return {0, 0, canvas->size.x, canvas->size.y};
    Rect p = ParentRect();
    float w = p.width(), h = p.height();
    Vec2 lo = offsetMin, hi = offsetMax;
    if (offsetsStretch)
        if (const Canvas* c = canvas()) {
            Vec2 s = c->Stretch();
            lo = {lo.x * s.x, lo.y * s.y};
            hi = {hi.x * s.x, hi.y * s.y};
        }
    // With the default anchors and offsets in a 1280 x 720 parent, x runs from 640 - 50 = 590 to
    // 690.
    return {p.x0 + anchorMin.x * w + lo.x, p.y0 + anchorMin.y * h + lo.y, p.x0 + anchorMax.x * w + hi.x,
            p.y0 + anchorMax.y * h + hi.y};
}

const Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

Vec2 RectTransform::Scale2D() const {
    Vec3 s = transform().localScale();
    Vec2 out{s.x, s.y};
    Transform* p = transform().parent();
    // The product stops at the first parent without a RectTransform; scales above it don't count.
    if (p && p->rect()) {
        Vec2 ps = p->rect()->Scale2D();
        out = {out.x * ps.x, out.y * ps.y};
    }
    return out;
}

RectTransform::Rect RectTransform::DrawnRect() const {
    Rect r = CanvasRect();
    Vec2 s = Scale2D();
    float px = r.x0 + pivot.x * r.width(), py = r.y0 + pivot.y * r.height();
    // Edges 590 and 690 with the pivot at 640 and scale 2 become 540 and 740.
    return {px + (r.x0 - px) * s.x, py + (r.y0 - py) * s.y, px + (r.x1 - px) * s.x, py + (r.y1 - py) * s.y};
}

Vec3 RectTransform::CanvasPosition(float z) const {
    Rect r = CanvasRect();
    return {r.x0 + pivot.x * r.width(), r.y0 + pivot.y * r.height(), z};
}

Vec2 RectTransform::anchoredPosition() const {
    return {offsetMin.x * (1 - pivot.x) + offsetMax.x * pivot.x, offsetMin.y * (1 - pivot.y) + offsetMax.y * pivot.y};
}

// The pivot weights sum to 1, so moving both offsets by the difference lands exactly on p and
// keeps the size.
void RectTransform::SetAnchoredPosition(Vec2 p) { Shift(p - anchoredPosition()); }

void RectTransform::Shift(Vec2 d) {
    offsetMin = offsetMin + d;
    offsetMax = offsetMax + d;
}

bool RectTransform::HiddenInHierarchy() const {
    for (const Transform* t = &gameObject().transform; t; t = t->parent())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>(); rt && rt->hidden) return true;
    return false;
}
