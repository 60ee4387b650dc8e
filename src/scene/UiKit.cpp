#include "scene/UiKit.h"

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"

UiKit::Place UiKit::At(Vec2 anchor, Vec2 offset, Vec2 size) {
    Vec2 half = size * 0.5f;
    return {anchor, anchor, offset - half, offset + half};
}

GameObject* UiKit::Node(Scene& scene, GameObject* parent, const std::string& name, const Place& place) {
    GameObject* g = scene.CreateObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->Place(place.anchorMin, place.anchorMax, place.offsetMin, place.offsetMax);
    return g;
}

GameObject* UiKit::Panel(Scene& scene, GameObject* parent, const std::string& name) {
    return Node(scene, parent, name, Fill());
}

Image* UiKit::Picture(Scene& scene, GameObject* parent, const std::string& name, const Place& place, Color color) {
    auto* img = Node(scene, parent, name, place)->AddComponent<Image>();
    img->color = color;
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

Button* UiKit::MakeButton(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                          const std::string& caption, Color face) {
    GameObject* g = Node(scene, parent, name, place);
    auto* img = g->AddComponent<Image>();
    img->color = face;
    img->cornerRadius = 14;
    auto* b = g->AddComponent<Button>();
    if (!caption.empty()) Label(scene, g, name + "Text", Fill(), caption, 26, kText);
    return b;
}

Slider* UiKit::MakeSlider(Scene& scene, GameObject* parent, const std::string& name, const Place& place, float min,
                          float max, float value, bool wholeNumbers) {
    GameObject* g = Node(scene, parent, name, place);
    auto* s = g->AddComponent<Slider>();
    s->minValue = min;
    s->maxValue = max;
    s->wholeNumbers = wholeNumbers;
    s->SetValueWithoutNotify(value);
    return s;
}
