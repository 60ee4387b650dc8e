#pragma once
#include <string>

#include "platform/Math.h"

class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Slider;
class Text;

// Small helpers to lay out widgets. Anchors are fractions of the parent
// (0,0 lower-left .. 1,1 upper-right); offsets are canvas units from them.
class UiKit {
public:
    struct Place {
        Vec2 anchorMin{0, 0}, anchorMax{1, 1};
        Vec2 offsetMin{0, 0}, offsetMax{0, 0};
    };
    // A box of `size` whose anchor point is `anchor` (e.g. {0,1} top-left) and
    // whose centre sits `offset` from it.
    static Place At(Vec2 anchor, Vec2 offset, Vec2 size);
    static Place Fill() { return {}; }

    static GameObject* Node(Scene& scene, GameObject* parent, const std::string& name, const Place& place);
    // A full-screen panel (active, content placed by its children).
    static GameObject* Panel(Scene& scene, GameObject* parent, const std::string& name);
    static Image* Picture(Scene& scene, GameObject* parent, const std::string& name, const Place& place, Color color);
    static Text* Label(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                       const std::string& text, float fontSize, Color color = Color::White());
    // A button with a tinted face and a caption label child named name + "Text".
    static Button* MakeButton(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                              const std::string& caption, Color face);
    static Slider* MakeSlider(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                              float min, float max, float value, bool wholeNumbers);

    // Colours shared by the panels.
    static constexpr Color kFace{0.16f, 0.11f, 0.09f, 0.88f};
    static constexpr Color kAccent{0.93f, 0.45f, 0.12f, 1.0f};
    static constexpr Color kPanel{0.08f, 0.06f, 0.05f, 0.92f};
    static constexpr Color kText{0.98f, 0.93f, 0.84f, 1.0f};
};
