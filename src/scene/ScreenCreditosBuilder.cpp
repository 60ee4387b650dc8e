#include "scene/ScreenCreditosBuilder.h"

#include <string>

#include "platform/Button.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/BuildSettings.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasCreditos.h"

namespace {
Button* Link(Scene& scene, GameObject* panel, const char* name, float x, float y, const char* caption,
             CanvasCreditos* s, void (CanvasCreditos::*handler)(Transform&)) {
    Button* b = UiKit::MakeButton(scene, panel, name, ScreenPanel::Top(x, y, {300, 96}), caption, UiKit::kFace);
    b->onClick.push_back([s, handler, b] { (s->*handler)(b->transform()); });
    return b;
}

// A caption the screen fills, standing in for the button's own.
Text* CaptionOf(Scene& scene, Button* b, const std::string& name) {
    Text* t = UiKit::Label(scene, &b->gameObject(), name, UiKit::Fill(), "", 28, UiKit::kText);
    t->bold = true;
    return t;
}
}  // namespace

GameObject* ScreenCreditosBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Creditos", "CreditosFondo");
    auto* s = panel->AddComponent<CanvasCreditos>();
    Text* juego = ScreenPanel::Caption(scene, panel, "TxCreditosJuego", 0, -160, {800, 80}, 56);
    juego->text = std::string(BuildSettings::kGameTitle);
    juego->bold = true;
    juego->color = UiKit::kAccent;
    ScreenPanel::Caption(scene, panel, "TxCreditosEstudio", 0, -235, {800, 44}, 26)->text = "Emberforge";
    ScreenPanel::Caption(scene, panel, "TxCreditosWeb", 0, -280, {800, 36}, 20)->text =
        std::string(BuildSettings::kMakerWebSite);
    Link(scene, panel, "BtWeb", -180, -390, "Web", s, &CanvasCreditos::Web);
    Link(scene, panel, "BtEmail", 180, -390, "E-mail", s, &CanvasCreditos::Email);
    s->tx_valorar = CaptionOf(scene, Link(scene, panel, "BtValorar", -180, -520, "", s, &CanvasCreditos::ValorarApp),
                              "tx_valorar");
    s->tx_compartir = CaptionOf(scene, Link(scene, panel, "BtCompartir", 180, -520, "", s, &CanvasCreditos::Compartir),
                                "tx_compartir");
    return panel;
}
