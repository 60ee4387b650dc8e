/*
 * Turns pointer events into calls on the widgets beneath them. PointerDown picks its target by hit
 * test and records it in pressed_; later moves and the release go to that recorded widget,
 * wherever the pointer has gone. PressAt, ReleaseAt and Tap feed the same path with a widget's
 * centre, so scripted input obeys the same hit rules. Focus is dropped when a press lands on
 * anything but the focused field.
 */
#include "platform/UiSystem.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Selectable.h"

void UiSystem::Remove(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

// Forgets the widget without calling it: its press entry and focus go, so later pointer events
// cannot reach it through them. Release is the call that also notifies the widget.
void UiSystem::Remove(Selectable* s) {
    selectables_.erase(std::remove(selectables_.begin(), selectables_.end(), s), selectables_.end());
    pressed_.erase(std::remove_if(pressed_.begin(), pressed_.end(), [s](const Press& p) { return p.second == s; }),
                   pressed_.end());
    if (focused_ == s) focused_ = nullptr;
}

namespace {
// A parent comes before its children, so children draw over it; an inactive object cuts off its
// whole subtree.
void Collect(GameObject& g, std::vector<GameObject*>& out) {
    if (!g.activeInHierarchy()) return;
    out.push_back(&g);
    for (Transform* c : g.transform.children()) Collect(c->gameObject(), out);
}
}  // namespace

std::vector<GameObject*> UiSystem::DrawOrder() const {
    std::vector<GameObject*> out;
    DrawOrder(out);
    return out;
}

void UiSystem::DrawOrder(std::vector<GameObject*>& out) const {
    out.clear();
    for (Canvas* c : canvases_)
        if (c->gameObject().activeInHierarchy()) Collect(c->gameObject(), out);
}

// The search lands on the first id not below `pointer`, hence the equality check: with 0 and 2
// held, asking for 1 lands on 2 and yields end().
std::vector<UiSystem::Press>::iterator UiSystem::PressOf(int pointer) {
    auto it = std::lower_bound(pressed_.begin(), pressed_.end(), pointer,
                               [](const Press& p, int key) { return p.first < key; });
    return it != pressed_.end() && it->first == pointer ? it : pressed_.end();
}

bool UiSystem::OnScreen(Vec2 at) const {
    for (Canvas* c : canvases_)
        if (c->gameObject().activeInHierarchy() && at.x >= 0 && at.y >= 0 && at.x <= c->size.x && at.y <= c->size.y)
            return true;
    return false;
}

GameObject* UiSystem::HitTest(Vec2 at) const {
    // Off the screen there is nothing to touch, whatever is laid out there.
    if (!OnScreen(at)) return nullptr;
    std::vector<GameObject*>& order = hitOrder_;
    DrawOrder(order);
    // Walks from last drawn to first, so the topmost object is met first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        auto* rt = g->GetComponent<RectTransform>();
        if (!rt || g->GetComponent<Canvas>()) continue;
        auto* sel = g->GetComponent<Selectable>();
        auto* img = g->GetComponent<Image>();
        // A Selectable that is enabled but not interactable still takes the hit; TargetAt then
        // answers null and nothing beneath is reached.
        bool takesInput = (sel && sel->enabled) || (img && img->enabled && img->raycastTarget);
        if (!takesInput) continue;
        auto r = rt->DrawnRect();
        if (r.width() <= 0 || r.height() <= 0) continue;
        if (r.Contains(at)) return g;
    }
    return nullptr;
}

Selectable* UiSystem::TargetAt(Vec2 at) const {
    GameObject* g = HitTest(at);
    if (!g) return nullptr;
    auto* sel = g->GetComponent<Selectable>();
    return sel && sel->interactable ? sel : nullptr;
}

void UiSystem::PointerDown(int pointer, Vec2 at) {
    Selectable* s = TargetAt(at);
    if (focused_ && s != focused_) focused_->SetFocused(false), focused_ = nullptr;
    // A widget already held ignores a second pointer, but the focus change above has happened by
    // then.
    if (!s || s->pressedBy_ >= 0) return;
    s->pressedBy_ = pointer;
    // Inserting at the lower bound keeps pressed_ sorted, which PressOf relies on. The entry
    // exists before the widget is called, so a Release from its handler finds it.
    auto slot = std::lower_bound(pressed_.begin(), pressed_.end(), pointer,
                                 [](const Press& p, int key) { return p.first < key; });
    if (slot != pressed_.end() && slot->first == pointer)
        slot->second = s;
    else
        pressed_.insert(slot, {pointer, s});
    CompRef<Selectable> keep(s);
    s->PointerDown(pointer, at);
    (void)keep;
}

void UiSystem::PointerMove(int pointer, Vec2 at) {
    auto it = PressOf(pointer);
    if (it != pressed_.end()) it->second->PointerDrag(pointer, at);
}

void UiSystem::PointerUp(int pointer, Vec2 at) {
    auto it = PressOf(pointer);
    if (it == pressed_.end()) return;
    Selectable* s = it->second;
    // The press is cleared before the widget hears of it, so its handler sees the pointer as
    // already free.
    pressed_.erase(it);
    s->pressedBy_ = -1;
    // The topmost object must be the widget itself; a picture covering it at the release point
    // makes this false.
    bool over = HitTest(at) == &s->gameObject();
    s->PointerUp(pointer, at, over);
}

void UiSystem::Release(Selectable* s) {
    // A widget is held by one pointer at a time.
    auto it = std::find_if(pressed_.begin(), pressed_.end(), [s](const Press& p) { return p.second == s; });
    if (it == pressed_.end()) return;
    int pointer = it->first;
    pressed_.erase(it);
    s->pressedBy_ = -1;
    // A point far outside any screen, with `over` false, ends the press as a release away from the
    // widget.
    s->PointerUp(pointer, {-1e9f, -1e9f}, false);
}

void UiSystem::Focus(InputField* f) {
    // The old field loses focus before the new one gains it; passing null just clears the focus.
    if (focused_ && focused_ != f) focused_->SetFocused(false);
    focused_ = f;
    if (f) f->SetFocused(true);
}

bool UiSystem::CentreOf(GameObject& widget, Vec2& at) {
    auto* rt = widget.GetComponent<RectTransform>();
    if (!rt) return false;
    auto r = rt->DrawnRect();
    at = {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
    return true;
}

bool UiSystem::PressAt(GameObject& widget, int pointer) {
    Vec2 at;
    if (!CentreOf(widget, at)) return false;
    // An inactive widget gets no press, yet the result is still true: it reports only that a
    // rectangle exists.
    if (widget.activeInHierarchy()) PointerDown(pointer, at);
    return true;
}

bool UiSystem::ReleaseAt(GameObject& widget, int pointer) {
    Vec2 at;
    if (!CentreOf(widget, at)) return false;
    // There is no active check here, so a widget hidden by its own press is still released.
    PointerUp(pointer, at);
    return true;
}

bool UiSystem::Tap(GameObject& widget, int pointer) {
    if (!PressAt(widget, pointer)) return false;
    // The centre is worked out afresh, so a widget moved by its press is released at its new
    // place.
    ReleaseAt(widget, pointer);
    return true;
}
