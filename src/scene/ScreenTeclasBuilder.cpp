/*
 * Lays out the controls table and connects it to CanvasTeclas: one row per action with a keyboard
 * button and a gamepad button, below a full-screen toggle and above a button for the defaults. The
 * action's number ties everything together, as it sets the row's height, the slot in the screen's
 * arrays and the argument its buttons pass on a click.
 */
#include "scene/ScreenTeclasBuilder.h"

#include <string>

#include "platform/Button.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasTeclas.h"
#include "services/Teclas.h"

namespace {
// The actions' captions at the left, the keyboard's column and the gamepad's.
constexpr float kCaptionX = -300, kKeyX = 150, kPadX = 400;
// Row 7 is centred at -310 - 7 * 44 = -618 and its buttons end at -637, exactly where the defaults
// button begins (-662 + 25). A ninth row would run into it, so more actions need a smaller step.
constexpr float kTitleY = -152, kFullscreenY = -218, kHeaderY = -268, kFirstRowY = -310, kRowStep = 44;
constexpr float kDefaultsY = -662;
}  // namespace

GameObject* ScreenTeclasBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Teclas", "TeclasFondo");
    auto* s = panel->AddComponent<CanvasTeclas>();
    s->tx_titulo = ScreenPanel::Title(scene, panel, "tx_teclas_titulo", kTitleY);
    s->tx_pantalla_completa = ScreenPanel::Caption(scene, panel, "tx_pantalla_completa", kCaptionX, kFullscreenY,
                                                   {420, 44}, 26, Text::Align::Left);
    auto* t = UiKit::Node(scene, panel, "toogle_pantalla_completa", ScreenPanel::Top(kPadX, kFullscreenY, {52, 52}))
                  ->AddComponent<Toggle>();
    // Sets the starting state without running the toggle's listeners.
    t->SetIsOnWithoutNotify(false);
    s->toogle_pantalla_completa = t;
    s->tx_teclado = ScreenPanel::Caption(scene, panel, "tx_columna_teclado", kKeyX, kHeaderY, {220, 36}, 24);
    s->tx_mando = ScreenPanel::Caption(scene, panel, "tx_columna_mando", kPadX, kHeaderY, {220, 36}, 24);
    for (Text* header : {s->tx_teclado, s->tx_mando}) {
        header->bold = true;
        header->color = UiKit::kGold;
    }
    for (int i = 0; i < CanvasTeclas::kAcciones; ++i) {
        // The loop number is cast straight to InputAction, so the actions must be numbered from 0
        // without gaps. The action's name also ends the names of the row's objects, which stay
        // distinct only if those names differ.
        const std::string accion = Teclas::Accion(static_cast<InputAction>(i));
        const float y = kFirstRowY - kRowStep * static_cast<float>(i);
        auto at = static_cast<std::size_t>(i);
        s->tx_acciones[at] = ScreenPanel::Caption(scene, panel, "tx_accion_" + accion, kCaptionX, y, {420, 40}, 24,
                                                  Text::Align::Left);
        Button* key = UiKit::MakeButton(scene, panel, "BtTecla_" + accion, ScreenPanel::Top(kKeyX, y, {220, 38}), "-",
                                        UiKit::kFaceDark);
        Button* pad = UiKit::MakeButton(scene, panel, "BtMando_" + accion, ScreenPanel::Top(kPadX, y, {220, 38}), "-",
                                        UiKit::kFaceDark);
        for (Button* b : {key, pad})
            if (Text* caption = b->gameObject().GetComponentInChildren<Text>()) caption->fontSize = 22;
        // `i` is captured by value, so each button keeps its own row. The flag tells the two
        // columns apart: false for the keyboard, true for the gamepad.
        key->onClick.push_back([s, i] { s->CambiarTecla(i, false); });
        pad->onClick.push_back([s, i] { s->CambiarTecla(i, true); });
        s->teclas[at] = key;
        s->mandos[at] = pad;
    }
    s->BtTeclasDefecto = UiKit::MakeButton(scene, panel, "BtTeclasDefecto", ScreenPanel::Top(0, kDefaultsY, {300, 50}),
                                           "-", UiKit::kFace);
    s->BtTeclasDefecto->onClick.push_back([s] { s->PorDefecto(); });
    ScreenPanel::FoldWhenTall(panel);
    return panel;
}
