#include "scene/ScreenPanel.h"

#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"

GameObject* ScreenPanel::Make(Scene& scene, GameObject* canvas, const std::string& name,
                              const std::string& background) {
    GameObject* panel = UiKit::Panel(scene, canvas, name);
    panel->GetComponent<RectTransform>()->offsetMax.y = kHiddenTop;
    UiKit::Picture(scene, panel, background, Top(0, -380, {1100, 600}), UiKit::kPanel)->cornerRadius = 18;
    return panel;
}

Text* ScreenPanel::Caption(Scene& scene, GameObject* parent, const std::string& name, float x, float y, Vec2 size,
                           float fontSize, Text::Align align) {
    Text* t = UiKit::Label(scene, parent, name, Top(x, y, size), "", fontSize, UiKit::kText);
    t->align = align;
    return t;
}
