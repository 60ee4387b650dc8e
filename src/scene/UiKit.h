#pragma once
#include <memory>
#include <string>

#include "platform/Math.h"
#include "scene/Icons.h"

class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Slider;
class Text;
struct Texture;

// Small helpers to lay out widgets, and the look they share: glossy
// buttons with a dark rim and a drop shadow, white icons, dark cards.
// Anchors are fractions of the parent (0,0 lower-left .. 1,1 upper-right);
// offsets are canvas units from them.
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
    // The parent's rectangle shrunk by `left`, `bottom`, `right` and `top`.
    static Place Inset(float left, float bottom, float right, float top);

    static GameObject* Node(Scene& scene, GameObject* parent, const std::string& name, const Place& place);
    // A full-screen panel (active, content placed by its children).
    static GameObject* Panel(Scene& scene, GameObject* parent, const std::string& name);
    static Image* Picture(Scene& scene, GameObject* parent, const std::string& name, const Place& place, Color color);
    // A rounded, see-through plate that keeps text readable over the world.
    static Image* Plate(Scene& scene, GameObject* parent, const std::string& name, const Place& place, Color color,
                        float cornerRadius);
    static Image* Icon(Scene& scene, GameObject* parent, const std::string& name, const Place& place, Icons::Kind kind,
                       Color tint = kText);
    static Text* Label(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                       const std::string& text, float fontSize, Color color = Color::White());
    // A button with a glossy face and a caption label child named name + "Text".
    static Button* MakeButton(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                              const std::string& caption, Color face);
    // A button showing an icon (child name + "Icono") that takes `iconShare` of its shorter side.
    static Button* IconButton(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                              Icons::Kind icon, Color face, bool round = false, float iconShare = 0.62f);
    // A button with an icon at its left and a caption beside it, right of the icon.
    static Button* IconCaptionButton(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                                     Icons::Kind icon, const std::string& captionName, const std::string& caption,
                                     Color face);
    static Slider* MakeSlider(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                              float min, float max, float value, bool wholeNumbers);
    // The look of a button face, for faces made elsewhere.
    static void StyleFace(Image& face, Color color, float cornerRadius);
    // The vertical sheen of button faces: white at the top, greyer below.
    static std::shared_ptr<Texture> Gloss();

    // Colours shared by the panels.
    static constexpr Color kFace{0.55f, 0.20f, 0.10f, 1.0f};      // ember-red buttons
    static constexpr Color kFaceDark{0.25f, 0.15f, 0.11f, 1.0f};  // quieter buttons on cards
    static constexpr Color kFaceBreath{0.42f, 0.09f, 0.04f, 1.0f};  // deep red under the flame
    static constexpr Color kAccent{0.97f, 0.50f, 0.12f, 1.0f};
    static constexpr Color kGold{1.0f, 0.80f, 0.30f, 1.0f};
    static constexpr Color kPanel{0.09f, 0.06f, 0.05f, 0.94f};
    static constexpr Color kPanelRim{0.62f, 0.36f, 0.14f, 1.0f};
    static constexpr Color kRim{0.09f, 0.04f, 0.02f, 1.0f};
    static constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.42f};
    static constexpr Color kHud{0.05f, 0.03f, 0.02f, 0.52f};
    static constexpr Color kText{0.99f, 0.95f, 0.87f, 1.0f};
    static constexpr Color kMuted{0.86f, 0.76f, 0.62f, 1.0f};
};
