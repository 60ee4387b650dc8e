#include "scene/UiBuilder.h"

#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "scene/MenuPanels.h"
#include "scene/UiKit.h"

GameObject* UiBuilder::Build(Scene& scene) {
    GameObject* root = scene.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    MenuPanels::BuildBelowScreens(scene, root);
    for (const char* name : kScreens) {
        // Each screen's content stands against its top edge, within the
        // 1000 units its slide moves it by.
        GameObject* panel = UiKit::Panel(scene, root, name);
        std::string screen = std::string(name).substr(std::string("Canvas_").size());
        UiKit::Picture(scene, panel, screen + "Fondo", UiKit::At({0.5f, 1}, {0, -380}, {1100, 600}), UiKit::kPanel);
        // Until its screen component hides it on the first frame, a screen starts hidden.
        panel->SetActive(false);
    }
    MenuPanels::BuildAboveScreens(scene, root);
    return root;
}
