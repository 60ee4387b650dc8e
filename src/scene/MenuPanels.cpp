#include "scene/MenuPanels.h"

#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Joystick.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "scene/UiKit.h"

namespace {
using P = UiKit::Place;

void BuildFondo(Scene& scene, GameObject* canvas) {
    // The dark picture behind screens and notices; it never takes input.
    UiKit::Picture(scene, canvas, "Canvas_Fondo", UiKit::Fill(), {0, 0, 0, 0});
}

void BuildJoystick(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Joystick");
    GameObject* stick = UiKit::Node(scene, panel, "Joystick", UiKit::At({0, 0}, {170, 170}, {240, 240}));
    auto* base = stick->AddComponent<Image>();
    base->color = {1, 1, 1, 0.18f};
    base->shape = Image::Shape::Circle;
    stick->AddComponent<Joystick>();
}

void BuildJuego(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Juego");
    // Top bar: within 200 units of the top edge, so "top" 200 hides it.
    UiKit::Picture(scene, panel, "BarraSuperior", P{{0, 1}, {1, 1}, {0, -90}, {0, 0}}, {0, 0, 0, 0.35f});
    UiKit::Label(scene, panel, "tx_Puntos", UiKit::At({0, 1}, {150, -45}, {260, 70}), "0", 40, UiKit::kText)->bold =
        true;
    UiKit::Label(scene, panel, "tx_crono", UiKit::At({0.5f, 1}, {0, -45}, {240, 70}), "00:00", 44, UiKit::kText)
        ->bold = true;
    UiKit::MakeButton(scene, panel, "BtPausa", UiKit::At({1, 1}, {-70, -45}, {90, 70}), "II", UiKit::kFace);

    // Bottom row: within 300 units of the bottom edge, so "botom" -300 hides it.
    UiKit::MakeSlider(scene, panel, "SliderSpeed", UiKit::At({0.5f, 0}, {0, 60}, {420, 44}), 0, 10, 0, true);
    UiKit::Label(scene, panel, "SliderTx", UiKit::At({0.5f, 0}, {0, 115}, {120, 50}), "0", 30, UiKit::kText);
    auto* fuego = UiKit::MakeButton(scene, panel, "BtFuego", UiKit::At({1, 0}, {-150, 140}, {190, 190}), "",
                                    UiKit::kAccent);
    fuego->gameObject().GetComponent<Image>()->shape = Image::Shape::Circle;
    auto* gauge =
        UiKit::MakeSlider(scene, panel, "slider_fuego", UiKit::At({1, 0}, {-150, 262}, {220, 20}), 0, 2, 2, false);
    gauge->interactable = false;
    for (int i = 0; i < 10; ++i) {
        auto* bola = UiKit::Picture(scene, panel, "slider_bolas" + std::to_string(i),
                                    UiKit::At({1, 0}, {-249.0f + 22.0f * static_cast<float>(i), 288}, {16, 16}),
                                    {1.0f, 0.55f + 0.04f * static_cast<float>(i), 0.1f, 1});
        bola->shape = Image::Shape::Circle;
    }
}

void BuildGameover(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Gameover");
    // Within 300 units of the top edge, so "top" 300 hides it.
    UiKit::Picture(scene, panel, "GameoverFondo", UiKit::At({0.5f, 1}, {0, -130}, {620, 200}), UiKit::kPanel);
    UiKit::Label(scene, panel, "tx_gameover", UiKit::At({0.5f, 1}, {0, -110}, {600, 90}), "GAME OVER", 64,
                 UiKit::kAccent)
        ->bold = true;
}

void BuildMenu(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Menu");
    // Two columns against the side edges, each narrower than the 200 units
    // that "left" and "right" move them by.
    const char* left[] = {"BtCreditos", "BtComoJugar", "BtConfigurar", "BtExit"};
    const char* leftCaption[] = {"i", "?", "*", "X"};
    const char* right[] = {"BtApariencia", "BtRecords", "BtMarket", "BtSonido"};
    const char* rightCaption[] = {"D", "#", "+", ""};
    for (int i = 0; i < 4; ++i) {
        float y = -120.0f - 130.0f * static_cast<float>(i);
        UiKit::MakeButton(scene, panel, left[i], UiKit::At({0, 1}, {100, y}, {150, 110}), leftCaption[i],
                          UiKit::kFace);
        UiKit::MakeButton(scene, panel, right[i], UiKit::At({1, 1}, {-100, y}, {150, 110}), rightCaption[i],
                          UiKit::kFace);
    }
    GameObject* sonido = scene.FindAll("BtSonido").front();
    UiKit::Picture(scene, sonido, "img_sonido", UiKit::At({0.5f, 0.5f}, {0, 0}, {70, 70}), UiKit::kText);
}

void BuildBtPlay(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_BtPlay");
    UiKit::MakeButton(scene, panel, "BtPlay", UiKit::At({0.5f, 0}, {0, 120}, {300, 130}), "PLAY", UiKit::kAccent);
}

void BuildAvisos(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Avisos");
    // Against the top edge and shorter than the 1000 units "top" moves it by.
    UiKit::Picture(scene, panel, "AvisoFondo", UiKit::At({0.5f, 1}, {0, -330}, {760, 230}), UiKit::kPanel);
    UiKit::Label(scene, panel, "TMP_aviso", UiKit::At({0.5f, 1}, {0, -330}, {720, 210}), "", 48, UiKit::kText)
        ->bold = true;
}

void BuildBtBack(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_BtBack");
    UiKit::MakeButton(scene, panel, "BtBack", UiKit::At({0, 1}, {90, -70}, {130, 90}), "<", UiKit::kFace);
}
}  // namespace

void MenuPanels::BuildBelowScreens(Scene& scene, GameObject* canvas) {
    BuildFondo(scene, canvas);
    BuildJoystick(scene, canvas);
    BuildJuego(scene, canvas);
    BuildGameover(scene, canvas);
    BuildMenu(scene, canvas);
    BuildBtPlay(scene, canvas);
}

void MenuPanels::BuildAboveScreens(Scene& scene, GameObject* canvas) {
    BuildAvisos(scene, canvas);
    BuildBtBack(scene, canvas);
}
