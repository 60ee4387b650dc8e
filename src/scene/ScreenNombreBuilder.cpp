/*
 * Builds the name-entry panel and wires it to CanvasNombre, which receives pointers to the
 * heading, the note, the field and its hint, and is called when the save button is clicked. The
 * heading, note and hint are created without text here. Folding for tall windows is added once the
 * widgets are in place.
 */
#include "scene/ScreenNombreBuilder.h"

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasNombre.h"

namespace {
// Puts the frame image and the InputField on one object and hangs the typed text and the hint
// under it as two labels.
InputField* BuildField(Scene& scene, GameObject* panel) {
    GameObject* g = UiKit::Node(scene, panel, "mainInputField", ScreenPanel::Top(0, -372, {620, 86}));
    auto* face = g->AddComponent<Image>();
    face->color = {0.02f, 0.01f, 0.01f, 0.6f};
    face->cornerRadius = 16;
    face->outlineColor = UiKit::kAccent;
    face->outlineWidth = 3;
    auto* field = g->AddComponent<InputField>();
    field->characterLimit = ScreenNombreBuilder::kCharacterLimit;
    // Both labels share this inset, 24 in from the left and right, so typed text begins where the
    // hint did.
    UiKit::Place inside = UiKit::Inset(24, 0, 24, 0);
    field->textComponent = UiKit::Label(scene, g, "TxNombreEscrito", inside, "", 34, UiKit::kText);
    field->textComponent->align = Text::Align::Left;
    field->textComponent->wrap = false;
    field->placeholder = UiKit::Label(scene, g, "placeHolder", inside, "", 32, {1, 1, 1, 0.4f});
    field->placeholder->align = Text::Align::Left;
    return field;
}
}  // namespace

GameObject* ScreenNombreBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Nombre", "NombreFondo");
    auto* screen = panel->AddComponent<CanvasNombre>();
    screen->tx_titulo = ScreenPanel::Title(scene, panel, "tx_titulo", -152, 1000);
    ScreenPanel::ButtonBadge(scene, panel, "IconoNombre", 0, -250, 84, Icons::Kind::Trophy, UiKit::kFace, true);
    screen->tx_maximo = ScreenPanel::Caption(scene, panel, "tx_maximo", 0, -440, {900, 40}, 24);
    screen->tx_maximo->color = UiKit::kMuted;
    screen->mainInputField = BuildField(scene, panel);
    // The hint label is created inside BuildField, so the field has to be built before this
    // pointer can be copied.
    screen->placeHolder = screen->mainInputField->placeholder;
    Button* guardar = UiKit::IconButton(scene, panel, "BtGuardaNombre", ScreenPanel::Top(0, -550, {200, 88}),
                                        Icons::Kind::Check, UiKit::kAccent, false, 0.7f);
    guardar->onClick.push_back([screen, guardar] { screen->BtGuardaNombreOnClick(guardar->transform()); });
    ScreenPanel::FoldWhenTall(panel);
    return panel;
}
