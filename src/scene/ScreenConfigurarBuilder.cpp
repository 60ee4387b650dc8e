#include "scene/ScreenConfigurarBuilder.h"

#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/TallLayout.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "game/GameControl.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasConfigurar.h"

namespace {
// Captions at the left, the control's options in the middle, the switches
// and values at the right, one row every 72 units.
constexpr float kCaptionX = -265, kOptionX = 170, kControlX = 410, kSliderX = 160, kValueX = 440;
constexpr float kNameY = -152, kVibracionY = -240, kJoystickY = -312, kAcelerometroY = -384, kInvertirY = -456;
constexpr float kAmbienteY = -548, kAvisosY = -626;
constexpr float kNameShift = 40;

Text* Left(Scene& scene, GameObject* panel, const std::string& name, float x, float y, float width = 420) {
    return ScreenPanel::Caption(scene, panel, name, x, y, {width, 48}, 27, Text::Align::Left);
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

// A faint line between groups of rows.
void Rule(Scene& scene, GameObject* panel, const std::string& name, float y) {
    UiKit::Picture(scene, panel, name, ScreenPanel::Top(0, y, {1000, 2}), {1, 0.85f, 0.6f, 0.14f});
}

void BuildControls(Scene& scene, GameObject* panel, CanvasConfigurar& s) {
    s.tx_vibracion = Left(scene, panel, "tx_vibracion", kCaptionX, kVibracionY);
    s.toogle_vibracion = MakeToggle(scene, panel, "toogle_vibracion", kVibracionY);
    Rule(scene, panel, "LineaControl", (kVibracionY + kJoystickY) / 2);

    s.tx_select_control = Left(scene, panel, "tx_select_control", kCaptionX, kJoystickY);
    auto* group = UiKit::Node(scene, panel, "GrupoControl",
                              ScreenPanel::Top(kControlX, (kJoystickY + kAcelerometroY) / 2, {52, 124}))
                      ->AddComponent<ToggleGroup>();
    Left(scene, panel, "TxJoystick", kOptionX, kJoystickY, 300)->text = "Joystick";
    s.toogle_joystick = MakeToggle(scene, panel, "toogle_joystick", kJoystickY, group);
    s.tx_acelerometro = Left(scene, panel, "tx_acelerometro", kOptionX, kAcelerometroY, 300);
    s.toogle_acelerometro = MakeToggle(scene, panel, "toogle_acelerometro", kAcelerometroY, group);
    // The one toggle on at load: the pair always has exactly one on.
    s.toogle_acelerometro->SetIsOnWithoutNotify(true);
    Rule(scene, panel, "LineaInvertir", (kAcelerometroY + kInvertirY) / 2);

    s.tx_invertir = Left(scene, panel, "tx_invertir", kCaptionX, kInvertirY);
    s.toogle_invertir = MakeToggle(scene, panel, "toogle_invertir", kInvertirY);
    Rule(scene, panel, "LineaVolumen", (kInvertirY + kAmbienteY) / 2);
}

void BuildVolume(Scene& scene, GameObject* panel, float y, const std::string& caption, const std::string& slider,
                 const std::string& value, Text*& captionOut, Slider*& sliderOut, Text*& valueOut) {
    captionOut = Left(scene, panel, caption, kCaptionX, y);
    sliderOut = UiKit::MakeSlider(scene, panel, slider, ScreenPanel::Top(kSliderX, y, {300, 38}), 0, 10, 0, true);
    // Room for the longest a volume prints, "0.90000004".
    valueOut = ScreenPanel::Caption(scene, panel, value, kValueX, y, {200, 48}, 26);
    valueOut->bold = true;
    valueOut->color = UiKit::kGold;
}
}  // namespace

GameObject* ScreenConfigurarBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Configurar", "ConfigurarFondo");
    auto* s = panel->AddComponent<CanvasConfigurar>();
    // The player's name is the screen's heading, with its edit button beside it.
    // Shifted right to leave the controls button its room at the left.
    s->TxNombre = ScreenPanel::Title(scene, panel, "TxNombre", kNameY, 700);
    s->TxNombre->gameObject().GetComponent<RectTransform>()->Shift({kNameShift, 0});
    // Fifteen of the widest letter fit also where small fonts are hinted wider.
    s->TxNombre->fontSize = 40;
    Button* editar = UiKit::IconButton(scene, panel, "BtEditar", ScreenPanel::Top(kControlX + 30 + kNameShift, kNameY, {76, 58}),
                                       Icons::Kind::Edit, UiKit::kFaceDark, false, 0.7f);
    editar->onClick.push_back([s] { s->OnClickBtEditar(); });
    // The controls (full screen, keys and gamepad) on a screen of their own.
    Button* teclas = UiKit::IconCaptionButton(scene, panel, "BtTeclas", ScreenPanel::Top(-416, kNameY, {250, 58}),
                                              Icons::Kind::Stick, "TxBtTeclas", "", UiKit::kFaceDark);
    teclas->onClick.push_back([] {
        if (GameControl::Open_Teclas) GameControl::Open_Teclas();
    });
    BuildControls(scene, panel, *s);
    BuildVolume(scene, panel, kAmbienteY, "TxVolumenAmbiente", "sliderAudioAmbiente", "TxSliderAudioAmbiente",
                s->TxVolumenAmbiente, s->sliderAudioAmbiente, s->TxSliderAudioAmbiente);
    BuildVolume(scene, panel, kAvisosY, "TxVolumenAvisos", "sliderAudioAvisos", "TxSliderAudioAvisos",
                s->TxVolumenAvisos, s->sliderAudioAvisos, s->TxSliderAudioAvisos);
    // Its controls button needs the room of a wider fold than the other
    // screens, and keeps its width (its caption does not wrap).
    ScreenPanel::FoldWhenTall(panel, 860);
    auto* rt = teclas->gameObject().GetComponent<RectTransform>();
    UiKit::Place folded = ScreenPanel::Top(-300, kNameY, {240, 58});
    panel->GetComponent<TallLayout>()->places.push_back({rt, folded.anchorMin, folded.anchorMax, folded.offsetMin,
                                                          folded.offsetMax});
    return panel;
}
