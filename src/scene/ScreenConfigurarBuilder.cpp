#include "scene/ScreenConfigurarBuilder.h"

#include <string>

#include "platform/Button.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasConfigurar.h"

namespace {
constexpr float kCaptionX = -230, kOptionX = 90, kControlX = 330;

Text* Left(Scene& scene, GameObject* panel, const std::string& name, float x, float y) {
    return ScreenPanel::Caption(scene, panel, name, x, y, {380, 48}, 26, Text::Align::Left);
}

Toggle* MakeToggle(Scene& scene, GameObject* panel, const std::string& name, float y, ToggleGroup* group = nullptr) {
    auto* t = UiKit::Node(scene, panel, name, ScreenPanel::Top(kControlX, y, {52, 52}))->AddComponent<Toggle>();
    // Off at load: the screen's first frame switches on what the settings hold.
    t->SetIsOnWithoutNotify(false);
    if (group) {
        t->group = group;
        group->toggles.push_back(t);
    }
    return t;
}

void BuildControls(Scene& scene, GameObject* panel, CanvasConfigurar& s) {
    s.tx_vibracion = Left(scene, panel, "tx_vibracion", kCaptionX, -230);
    s.toogle_vibracion = MakeToggle(scene, panel, "toogle_vibracion", -230);

    s.tx_select_control = Left(scene, panel, "tx_select_control", kCaptionX, -300);
    auto* group = UiKit::Node(scene, panel, "GrupoControl", ScreenPanel::Top(kControlX, -335, {52, 122}))
                      ->AddComponent<ToggleGroup>();
    Left(scene, panel, "TxJoystick", kOptionX, -300)->text = "Joystick";
    s.toogle_joystick = MakeToggle(scene, panel, "toogle_joystick", -300, group);
    s.tx_acelerometro = Left(scene, panel, "tx_acelerometro", kOptionX, -370);
    s.toogle_acelerometro = MakeToggle(scene, panel, "toogle_acelerometro", -370, group);
    // The one toggle on at load: the pair always has exactly one on.
    s.toogle_acelerometro->SetIsOnWithoutNotify(true);

    s.tx_invertir = Left(scene, panel, "tx_invertir", kCaptionX, -440);
    s.toogle_invertir = MakeToggle(scene, panel, "toogle_invertir", -440);
}

void BuildVolume(Scene& scene, GameObject* panel, float y, const std::string& caption, const std::string& slider,
                 const std::string& value, Text*& captionOut, Slider*& sliderOut, Text*& valueOut) {
    captionOut = Left(scene, panel, caption, kCaptionX, y);
    sliderOut = UiKit::MakeSlider(scene, panel, slider, ScreenPanel::Top(170, y, {300, 36}), 0, 10, 0, true);
    valueOut = ScreenPanel::Caption(scene, panel, value, 385, y, {90, 48}, 26);
}
}  // namespace

GameObject* ScreenConfigurarBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Configurar", "ConfigurarFondo");
    auto* s = panel->AddComponent<CanvasConfigurar>();
    s->TxNombre = Left(scene, panel, "TxNombre", kCaptionX, -150);
    s->TxNombre->fontSize = 32;
    s->TxNombre->bold = true;
    Button* editar =
        UiKit::MakeButton(scene, panel, "BtEditar", ScreenPanel::Top(kControlX + 10, -150, {120, 64}), "\xE2\x9C\x8E",
                          UiKit::kFace);
    editar->onClick.push_back([s] { s->OnClickBtEditar(); });
    BuildControls(scene, panel, *s);
    BuildVolume(scene, panel, -525, "TxVolumenAmbiente", "sliderAudioAmbiente", "TxSliderAudioAmbiente",
                s->TxVolumenAmbiente, s->sliderAudioAmbiente, s->TxSliderAudioAmbiente);
    BuildVolume(scene, panel, -600, "TxVolumenAvisos", "sliderAudioAvisos", "TxSliderAudioAvisos", s->TxVolumenAvisos,
                s->sliderAudioAvisos, s->TxSliderAudioAvisos);
    return panel;
}
