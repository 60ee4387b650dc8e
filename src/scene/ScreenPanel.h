#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Text.h"
#include "scene/UiKit.h"

class GameObject;
class Image;
class Scene;

// What the menu screens share: a full-screen panel whose content hangs from
// its top edge on a dark card, and placement from that edge.
class ScreenPanel {
public:
    // The panel stands where its closing slide ("top", -1000) leaves it, so
    // that before its first opening it is as far out of sight as after any
    // later closing; its card is named `background`.
    static GameObject* Make(Scene& scene, GameObject* canvas, const std::string& name, const std::string& background);
    // A box of `size` centred `x` right of the middle and `y` (negative) below the top edge.
    // The screen's tall arrangement: below a 1:1 window its widgets fold
    // into a column `folded` units wide and grow to fill the window's width.
    static void FoldWhenTall(GameObject* panel, float folded = 780);
    // A narrower tall arrangement for a screen whose smallest texts need the
    // growth of a phone's window: below 1:1 its card narrows to `width` and
    // its widgets' rows under the heading spread `spread` times as far
    // down, each as wide as before but no wider than the card, and then all
    // grows to fill the window's width (twice at most). `moves` gives chosen
    // widgets (by name) places of their own, in the spread arrangement.
    struct Move {
        std::string name;
        UiKit::Place place;
    };
    static void StackWhenTall(GameObject* panel, float width, float spread, const std::vector<Move>& moves = {});
    static UiKit::Place Top(float x, float y, Vec2 size) { return UiKit::At({0.5f, 1}, {x, y}, size); }
    static Text* Caption(Scene& scene, GameObject* parent, const std::string& name, float x, float y, Vec2 size,
                         float fontSize, Text::Align align = Text::Align::Center);
    // A screen's heading: large, bold and gold.
    static Text* Title(Scene& scene, GameObject* parent, const std::string& name, float y, float width = 900);
    // A small picture in the style of a menu button, for captions that explain one.
    static Image* ButtonBadge(Scene& scene, GameObject* parent, const std::string& name, float x, float y, float side,
                              Icons::Kind icon, Color face, bool round);

    static constexpr float kHiddenTop = -1000;
    // The card: below the back button's corner and clear of the bottom edge.
    static constexpr float kCardTop = -110, kCardBottom = -700, kCardWidth = 1120;
    // Where a tall arrangement's rows start spreading: under the heading's band.
    static constexpr float kSpreadTop = kCardTop - 78;
};
