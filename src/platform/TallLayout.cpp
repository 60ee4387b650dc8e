/*
 * Each new layout is worked out from a saved copy of the built one, never from the last result.
 * Update runs on enabling and on later frames, and goes on only when the growth factor or the tall
 * state differs from what was last applied. It then restores, sets the tall places, folds and
 * multiplies; the order matters because each step works on the offsets the one before left.
 */
#include "platform/TallLayout.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"

namespace {
// Leaves out `t` itself, which is what keeps the layout's own rectangle out of saving and growth.
void Collect(Transform& t, std::vector<Transform*>& out) {
    for (Transform* c : t.children()) {
        out.push_back(c);
        Collect(*c, out);
    }
}
}  // namespace

void TallLayout::Save() {
    std::vector<Transform*> all;
    Collect(transform(), all);
    for (Transform* t : all) {
        GameObject& g = t->gameObject();
        auto* rt = g.GetComponent<RectTransform>();
        if (!rt) continue;
        Saved s{rt, rt->anchorMin, rt->anchorMax, rt->offsetMin, rt->offsetMax, g.GetComponent<Text>(), 0,
                g.GetComponent<Image>(), 0, 0};
        if (s.text) s.fontSize = s.text->fontSize;
        if (s.image) s.cornerRadius = s.image->cornerRadius, s.outlineWidth = s.image->outlineWidth;
        saved_.push_back(s);
    }
    savedOnce_ = true;
}

void TallLayout::Restore() {
    for (const Saved& s : saved_) {
        s.rect->Place(s.anchorMin, s.anchorMax, s.offsetMin, s.offsetMax);
        if (s.text) s.text->fontSize = s.fontSize;
        if (s.image) s.image->cornerRadius = s.cornerRadius, s.image->outlineWidth = s.outlineWidth;
    }
}

void TallLayout::Fold() {
    const float ratio = fold.y / fold.x;
    for (Transform* t : transform().children()) {
        auto* rt = t->gameObject().GetComponent<RectTransform>();
        // Only widgets hung from one point; those stretched along an edge keep it.
        if (!rt || rt->anchorMin.x != rt->anchorMax.x) continue;
        // A widget given a tall place of its own keeps it.
        if (std::any_of(places.begin(), places.end(), [rt](const Place& p) { return p.rect == rt; })) continue;
        // Both offsets shrink about the anchor, so distance and width narrow together: with fold
        // {1000, 500}, offsets 200 and 400 become 100 and 200.
        rt->offsetMin.x *= ratio;
        rt->offsetMax.x *= ratio;
    }
}

void TallLayout::Update() {
    auto* own = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = own ? own->canvas() : nullptr;
    if (!canvas) return;
    float factor = 1;
    if (canvas->screenWidth() < canvas->screenHeight()) {
        // The room the canvas gives, with a rim kept free; not the object's
        // rectangle, which a slide stretches as it moves one edge.
        constexpr float kRim = 0.96f;
        // With tallSize 1280 by 720 and maxFactor 2, a canvas of 1600 by 2400 allows 1.2 across
        // and 3.2 down, so 1.2 wins.
        factor = std::min({maxFactor, canvas->size.x * kRim / tallSize.x, canvas->size.y * kRim / tallSize.y});
        factor = std::max(1.0f, factor);
    }
    const bool tall = canvas->screenWidth() < canvas->screenHeight();
    // The tall state is compared too: a cramped tall window also gives factor 1, yet needs its
    // places and fold.
    if (savedOnce_ && factor == factor_ && tall == tall_) return;
    if (!savedOnce_) Save();
    Restore();
    factor_ = factor;
    tall_ = tall;
    if (!tall) return;
    for (const Place& p : places)
        if (p.rect) p.rect->Place(p.anchorMin, p.anchorMax, p.offsetMin, p.offsetMax);
    if (fold.x > 0 && fold.y > 0) Fold();
    // Multiplying in place does not compound from one layout to the next, because Restore has put
    // the built offsets back first.
    for (const Saved& s : saved_) {
        s.rect->offsetMin = s.rect->offsetMin * factor;
        s.rect->offsetMax = s.rect->offsetMax * factor;
        if (s.text) s.text->fontSize = s.fontSize * factor;
        if (s.image) s.image->cornerRadius = s.cornerRadius * factor, s.image->outlineWidth = s.outlineWidth * factor;
    }
}
