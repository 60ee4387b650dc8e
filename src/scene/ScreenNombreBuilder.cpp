#include "scene/ScreenNombreBuilder.h"

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasNombre.h"

namespace {
InputField* BuildField(Scene& scene, GameObject* panel) {
    GameObject* g = UiKit::Node(scene, panel, "mainInputField", ScreenPanel::Top(0, -340, {560, 76}));
    auto* face = g->AddComponent<Image>();
    face->color = {1, 1, 1, 0.12f};
    face->cornerRadius = 10;
    auto* field = g->AddComponent<InputField>();
    field->characterLimit = ScreenNombreBuilder::kCharacterLimit;
    UiKit::Place inside{{0, 0}, {1, 1}, {18, 0}, {-18, 0}};
    field->textComponent = UiKit::Label(scene, g, "TxNombreEscrito", inside, "", 32, UiKit::kText);
    field->textComponent->align = Text::Align::Left;
    field->placeholder = UiKit::Label(scene, g, "placeHolder", inside, "", 30, {1, 1, 1, 0.4f});
    field->placeholder->align = Text::Align::Left;
    return field;
}
}  // namespace

GameObject* ScreenNombreBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Nombre", "NombreFondo");
    auto* screen = panel->AddComponent<CanvasNombre>();
    screen->tx_titulo = ScreenPanel::Caption(scene, panel, "tx_titulo", 0, -180, {900, 60}, 40);
    screen->tx_titulo->bold = true;
    screen->tx_maximo = ScreenPanel::Caption(scene, panel, "tx_maximo", 0, -250, {900, 40}, 24);
    screen->mainInputField = BuildField(scene, panel);
    screen->placeHolder = screen->mainInputField->placeholder;
    Button* guardar =
        UiKit::MakeButton(scene, panel, "BtGuardaNombre", ScreenPanel::Top(0, -470, {240, 90}), "OK", UiKit::kAccent);
    guardar->onClick.push_back([screen, guardar] { screen->BtGuardaNombreOnClick(guardar->transform()); });
    return panel;
}
