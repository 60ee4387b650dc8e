/*
 * Supplies the common frame and widgets of the menu screens, measured from the panel's top edge,
 * and two ways to rearrange them in a tall window. A builder calls Make first, adds its widgets to
 * the returned panel, and calls FoldWhenTall or StackWhenTall at the end. Both of these attach a
 * TallLayout; StackWhenTall also computes a tall place for each child it handles, so widgets added
 * after it get none.
 */
#include "scene/ScreenPanel.h"

#include <algorithm>

#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/TallLayout.h"

GameObject* ScreenPanel::Make(Scene& scene, GameObject* canvas, const std::string& name,
                              const std::string& background) {
    GameObject* panel = UiKit::Panel(scene, canvas, name);
    panel->GetComponent<RectTransform>()->offsetMax.y = kHiddenTop;
    // Top takes a centre, so the card's edges are turned into one: height -110 + 700 = 590, centre
    // -110 - 295 = -405.
    float height = kCardTop - kCardBottom;
    Image* card = UiKit::Plate(scene, panel, background, Top(0, kCardTop - height / 2, {kCardWidth, height}),
                               UiKit::kPanel, 26);
    card->outlineColor = UiKit::kPanelRim;
    card->outlineWidth = 4;
    card->shadowColor = UiKit::kShadow;
    card->shadowOffset = {0, -10};
    // A warm band behind the heading.
    UiKit::Plate(scene, &card->gameObject(), background + "Cabecera", UiKit::Place{{0, 1}, {1, 1}, {10, -78}, {-10, -10}},
                 {0.55f, 0.22f, 0.08f, 0.35f}, 18);
    return panel;
}

Text* ScreenPanel::Caption(Scene& scene, GameObject* parent, const std::string& name, float x, float y, Vec2 size,
                           float fontSize, Text::Align align) {
    Text* t = UiKit::Label(scene, parent, name, Top(x, y, size), "", fontSize, UiKit::kText);
    t->align = align;
    return t;
}

Text* ScreenPanel::Title(Scene& scene, GameObject* parent, const std::string& name, float y, float width) {
    Text* t = Caption(scene, parent, name, 0, y, {width, 58}, 42);
    t->bold = true;
    t->color = UiKit::kGold;
    t->wrap = false;
    return t;
}

Image* ScreenPanel::ButtonBadge(Scene& scene, GameObject* parent, const std::string& name, float x, float y, float side,
                                Icons::Kind icon, Color face, bool round) {
    Image* badge = UiKit::Picture(scene, parent, name, Top(x, y, {side, side}), face);
    // Radius and drawing scale with the side: a badge of 120 passes 28.8 here and gets a drawing
    // of 76.8. The outline and shadow are set afterwards so that the values below are the ones
    // that stand.
    UiKit::StyleFace(*badge, face, side * 0.24f);
    badge->outlineWidth = 2;
    badge->shadowOffset = {0, -3};
    if (round) badge->shape = Image::Shape::Circle;
    UiKit::Icon(scene, &badge->gameObject(), name + "Dibujo", UiKit::At({0.5f, 0.5f}, {0, 0}, Vec2{side, side} * 0.64f),
                icon);
    return badge;
}

void ScreenPanel::FoldWhenTall(GameObject* panel, float folded) {
    auto* tall = panel->AddComponent<TallLayout>();
    tall->fold = {kCardWidth, folded};
    // The card's width plus 20 on each side, and the depth of its bottom edge plus 20: 820 by 720
    // with the default of 780.
    tall->tallSize = {folded + 40, -kCardBottom + 20};
    tall->maxFactor = 1.6f;
}

void ScreenPanel::StackWhenTall(GameObject* panel, float width, float spread, const std::vector<Move>& moves) {
    auto* tall = panel->AddComponent<TallLayout>();
    const float ratio = width / kCardWidth;
    // Heights above kSpreadTop, such as a heading at -152, stay as they are; lower ones move away
    // from it. With a spread of 1.7, -268 becomes -188 - 80 * 1.7 = -324.
    auto down = [spread](float y) { return y > kSpreadTop ? y : kSpreadTop + (y - kSpreadTop) * spread; };
    const float bottom = down(kCardBottom);
    for (Transform* t : panel->transform.children()) {
        auto* rt = t->gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        // A place from `moves` is used exactly as given, without spreading or narrowing. A name
        // that matches no direct child has no effect.
        auto moved = std::find_if(moves.begin(), moves.end(),
                                  [t](const Move& m) { return m.name == t->gameObject().name; });
        if (moved != moves.end()) {
            const UiKit::Place& p = moved->place;
            tall->places.push_back({rt, p.anchorMin, p.anchorMax, p.offsetMin, p.offsetMax});
            continue;
        }
        // Only widgets hung from the top edge's middle; the others keep their places.
        if (rt->anchorMin != Vec2{0.5f, 1} || rt->anchorMax != Vec2{0.5f, 1}) continue;
        // With both anchors at one point, the offsets alone give the size and centre.
        Vec2 size = rt->offsetMax - rt->offsetMin;
        Vec2 centre = (rt->offsetMax + rt->offsetMin) * 0.5f;
        UiKit::Place p;
        if (size.x >= kCardWidth) {
            // The card itself: as wide as the column and down to the spread bottom.
            p = Top(centre.x * ratio, (kCardTop + bottom) / 2, {width, kCardTop - bottom});
        } else {
            p = Top(centre.x * ratio, down(centre.y), {std::min(size.x, width), size.y});
        }
        tall->places.push_back({rt, p.anchorMin, p.anchorMax, p.offsetMin, p.offsetMax});
    }
    tall->tallSize = {width + 40, -bottom + 20};
    tall->maxFactor = 2;
}
