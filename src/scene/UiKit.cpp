/*
 * Builds widgets in layers: Node creates an object with a placed RectTransform, Picture and Label
 * add one visual component to it, and the button makers put a styled face, an icon and a caption
 * together. All geometry travels in Place values. The button makers read sizes back from the
 * offsets, so they need a place with both anchors on one point, as At returns. Faces styled here
 * share a single gloss texture.
 */
#include "scene/UiKit.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Texture.h"

namespace {
constexpr float kRimWidth = 3;
constexpr Vec2 kShadowDrop{0, -5};

// The smaller side of a box placed at a single anchor point.
float ShortSide(const UiKit::Place& p) {
    // Offsets give the size only when both anchors coincide. For a stretched place such as
    // Inset(8, 0, 8, 0) the result would be -16.
    return std::min(p.offsetMax.x - p.offsetMin.x, p.offsetMax.y - p.offsetMin.y);
}

std::shared_ptr<Texture> MakeGloss() {
    constexpr int kHeight = 64;
    auto t = std::make_shared<Texture>();
    t->name = "brillo_boton";
    // Each row has one grey level, so a few columns are enough.
    t->width = 4;
    t->height = kHeight;
    t->rgba.resize(static_cast<std::size_t>(t->width * t->height * 4));
    for (int row = 0; row < kHeight; ++row) {
        // Row 0 is the top of the picture, and half a row is added to sample at its middle.
        float y = 1 - (static_cast<float>(row) + 0.5f) / kHeight;  // 1 at the top
        // Brighter upper half with a soft edge, as light on a rounded face.
        float v = 0.74f + 0.18f * y + (y > 0.52f ? 0.08f * Mathf::Clamp01((y - 0.52f) * 12) : 0);
        // The top row comes out as 255 and the bottom one as 189. The extra 0.08 fades in between
        // y = 0.52 and about 0.60, which makes the soft edge.
        auto byte = static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255));
        for (int x = 0; x < t->width; ++x) {
            std::size_t i = static_cast<std::size_t>((row * t->width + x) * 4);
            t->rgba[i] = t->rgba[i + 1] = t->rgba[i + 2] = byte;
            t->rgba[i + 3] = 255;
        }
    }
    t->version = 1;
    return t;
}
}  // namespace

UiKit::Place UiKit::At(Vec2 anchor, Vec2 offset, Vec2 size) {
    Vec2 half = size * 0.5f;
    // Both anchors are the same point, so the box keeps its size whatever the parent's. A size of
    // 40 by 40 with no offset runs from -20 to 20 on both axes.
    return {anchor, anchor, offset - half, offset + half};
}

UiKit::Place UiKit::Inset(float left, float bottom, float right, float top) {
    // Callers give all four margins as positive numbers. Right and top are negated because those
    // offsets are measured from the parent's upper-right corner.
    return {{0, 0}, {1, 1}, {left, bottom}, {-right, -top}};
}

std::shared_ptr<Texture> UiKit::Gloss() {
    static std::mutex lock;
    static std::shared_ptr<Texture> made;
    // Two threads asking first at once must not both build it. The callers all get the same
    // object, so a change to its pixels would show on all faces that use it.
    std::lock_guard<std::mutex> guard(lock);
    if (!made) made = MakeGloss();
    return made;
}

GameObject* UiKit::Node(Scene& scene, GameObject* parent, const std::string& name, const Place& place) {
    GameObject* g = scene.CreateObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->Place(place.anchorMin, place.anchorMax, place.offsetMin, place.offsetMax);
    return g;
}

GameObject* UiKit::Panel(Scene& scene, GameObject* parent, const std::string& name) {
    GameObject* panel = Node(scene, parent, name, Fill());
    // Its offsets move only in slides, which must take it out of sight on any window.
    panel->GetComponent<RectTransform>()->offsetsStretch = true;
    return panel;
}

Image* UiKit::Picture(Scene& scene, GameObject* parent, const std::string& name, const Place& place, Color color) {
    auto* img = Node(scene, parent, name, place)->AddComponent<Image>();
    img->color = color;
    return img;
}

Image* UiKit::Plate(Scene& scene, GameObject* parent, const std::string& name, const Place& place, Color color,
                    float cornerRadius) {
    Image* img = Picture(scene, parent, name, place, color);
    img->cornerRadius = cornerRadius;
    return img;
}

Image* UiKit::Icon(Scene& scene, GameObject* parent, const std::string& name, const Place& place, Icons::Kind kind,
                   Color tint) {
    Image* img = Picture(scene, parent, name, place, tint);
    img->sprite = Icons::Get(kind);
    return img;
}

Text* UiKit::Label(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                   const std::string& text, float fontSize, Color color) {
    auto* t = Node(scene, parent, name, place)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

// Overwrites the colour, sprite, corners, outline and shadow, but leaves the shape alone, so a
// caller may set that before or after.
void UiKit::StyleFace(Image& face, Color color, float cornerRadius) {
    face.color = color;
    face.sprite = Gloss();
    face.cornerRadius = cornerRadius;
    face.outlineColor = kRim;
    face.outlineWidth = kRimWidth;
    face.shadowColor = kShadow;
    face.shadowOffset = kShadowDrop;
}

Button* UiKit::MakeButton(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                          const std::string& caption, Color face) {
    GameObject* g = Node(scene, parent, name, place);
    // Corners take 30% of the shorter side, up to 22 units: a side of 60 gives 18, a side of 100
    // is capped at 22.
    StyleFace(*g->AddComponent<Image>(), face, std::min(22.0f, ShortSide(place) * 0.3f));
    auto* b = g->AddComponent<Button>();
    // The icon buttons pass an empty caption and so get no text child here; they add their own
    // children afterwards.
    if (!caption.empty()) {
        Text* t = Label(scene, g, name + "Text", Inset(8, 0, 8, 0), caption, 30, kText);
        t->bold = true;
    }
    return b;
}

Button* UiKit::IconButton(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                          Icons::Kind icon, Color face, bool round, float iconShare) {
    Button* b = MakeButton(scene, parent, name, place, "", face);
    // MakeButton has just put the Image on this object, so the lookup finds it.
    if (round) b->gameObject().GetComponent<Image>()->shape = Image::Shape::Circle;
    // The icon is square and follows the shorter side: 80 units at a share of 0.62 give 49.6.
    float side = ShortSide(place) * iconShare;
    Icon(scene, &b->gameObject(), name + "Icono", At({0.5f, 0.5f}, {0, 0}, {side, side}), icon);
    return b;
}

Button* UiKit::IconCaptionButton(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                                 Icons::Kind icon, const std::string& captionName, const std::string& caption,
                                 Color face) {
    Button* b = MakeButton(scene, parent, name, place, "", face);
    float h = place.offsetMax.y - place.offsetMin.y;
    // Everything is laid out from the height. At h = 100 the icon is 56 wide and centred 55 from
    // the left edge, so it spans 27 to 83, and the caption starts at 93 after a gap of 10.
    float side = h * 0.56f;
    Icon(scene, &b->gameObject(), name + "Icono", At({0, 0.5f}, {h * 0.55f, 0}, {side, side}), icon);
    Text* t = Label(scene, &b->gameObject(), captionName, Inset(h * 0.55f + side * 0.5f + 10, 0, 14, 0), caption, 28,
                    kText);
    t->bold = true;
    t->align = Text::Align::Left;
    return b;
}

Slider* UiKit::MakeSlider(Scene& scene, GameObject* parent, const std::string& name, const Place& place, float min,
                          float max, float value, bool wholeNumbers) {
    GameObject* g = Node(scene, parent, name, place);
    auto* s = g->AddComponent<Slider>();
    // The range and the rounding rule go in first, so the starting value is set on a slider that
    // already has them.
    s->minValue = min;
    s->maxValue = max;
    s->wholeNumbers = wholeNumbers;
    s->SetValueWithoutNotify(value);
    return s;
}
