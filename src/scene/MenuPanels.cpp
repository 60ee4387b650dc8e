#include "scene/MenuPanels.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Joystick.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/TallLayout.h"
#include "platform/Text.h"
#include "scene/UiKit.h"
#include "screens/CanvasGameover.h"

namespace {
using P = UiKit::Place;
using K = Icons::Kind;

void BuildFondo(Scene& scene, GameObject* canvas) {
    // The dark picture behind screens and notices; it never takes input.
    UiKit::Picture(scene, canvas, "Canvas_Fondo", UiKit::Fill(), {0, 0, 0, 0});
}

void BuildJoystick(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Joystick");
    const P place = UiKit::At({0, 0}, {170, 170}, {240, 240});
    // Ground and arrows first: the stick draws its knob over them.
    Image* ground = UiKit::Picture(scene, panel, "JoystickFondo", place, {0.05f, 0.03f, 0.02f, 0.32f});
    ground->shape = Image::Shape::Circle;
    ground->outlineColor = {1, 1, 1, 0.28f};
    ground->outlineWidth = 2.5f;
    UiKit::Icon(scene, panel, "JoystickFlechas", place, K::Stick, {1, 1, 1, 0.55f});
    GameObject* stick = UiKit::Node(scene, panel, "Joystick", place);
    stick->AddComponent<Image>()->color = {1, 1, 1, 0};
    stick->AddComponent<Joystick>();
}

// Clock and score sit on see-through plates against the top edge, within
// the 200 units that the "top" slide moves that edge by.
void BuildTopBar(Scene& scene, GameObject* panel) {
    Image* score = UiKit::Plate(scene, panel, "PlacaPuntos", UiKit::At({0, 1}, {176, -52}, {296, 72}), UiKit::kHud, 36);
    UiKit::Icon(scene, &score->gameObject(), "IconoPuntos", UiKit::At({0, 0.5f}, {38, 0}, {42, 42}), K::Star,
                UiKit::kGold);
    Text* puntos = UiKit::Label(scene, &score->gameObject(), "tx_Puntos", UiKit::Inset(70, 0, 16, 0), "0", 40,
                                UiKit::kText);
    puntos->bold = true;
    puntos->align = Text::Align::Left;
    puntos->wrap = false;

    Image* clock = UiKit::Plate(scene, panel, "PlacaCrono", UiKit::At({0.5f, 1}, {0, -52}, {220, 72}), UiKit::kHud, 36);
    Text* crono = UiKit::Label(scene, &clock->gameObject(), "tx_crono", UiKit::Inset(10, 0, 10, 0), "00:00", 44,
                               UiKit::kText);
    crono->bold = true;
    crono->wrap = false;

    UiKit::IconButton(scene, panel, "BtPausa", UiKit::At({1, 1}, {-68, -56}, {84, 84}), K::Pause, UiKit::kFace);
}

// The speed slider on its own plate, its value in a badge at its right end;
// the plate is the slider's picture grown by a rim of the same colour, so
// that it comes and goes with the slider.
void BuildSpeed(Scene& scene, GameObject* panel) {
    Slider* speed = UiKit::MakeSlider(scene, panel, "SliderSpeed", UiKit::At({0.5f, 0}, {-36, 58}, {380, 36}), 0, 10, 0,
                                      true);
    Image* plate = speed->gameObject().AddComponent<Image>();
    plate->color = UiKit::kHud;
    plate->cornerRadius = 18;
    plate->outlineColor = UiKit::kHud;
    plate->outlineWidth = 16;
    Image* badge = UiKit::Picture(scene, &speed->gameObject(), "SliderTxFondo", UiKit::At({1, 0.5f}, {62, 0}, {64, 64}),
                                  UiKit::kAccent);
    UiKit::StyleFace(*badge, UiKit::kAccent, 0);
    badge->shape = Image::Shape::Circle;
    Text* value = UiKit::Label(scene, &badge->gameObject(), "SliderTx", UiKit::Fill(), "0", 30, UiKit::kText);
    value->bold = true;
    value->wrap = false;
}

// The breath button with its ten lights in an arc over it, each on a dark
// socket that shows while the light is off; all within 300 units of the
// bottom edge that the "botom" slide moves.
void BuildBreath(Scene& scene, GameObject* panel) {
    const Vec2 centre{-140, 132};
    constexpr float kArc = 114, kFrom = 168, kTo = 12;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 10; ++i) {
            float deg = kFrom + (kTo - kFrom) * static_cast<float>(i) / 9.0f;
            Vec2 at = centre + Vec2{Mathf::Cos(deg * Mathf::Deg2Rad), Mathf::Sin(deg * Mathf::Deg2Rad)} * kArc;
            std::string n = std::to_string(i);
            if (pass == 0) {
                UiKit::Picture(scene, panel, "slider_hueco" + n, UiKit::At({1, 0}, at, {26, 26}), {0.05f, 0.03f, 0.02f, 0.55f})
                    ->shape = Image::Shape::Circle;
                continue;
            }
            float t = static_cast<float>(i) / 9.0f;
            Image* light = UiKit::Picture(scene, panel, "slider_bolas" + n, UiKit::At({1, 0}, at, {20, 20}),
                                          {1.0f, 0.86f - 0.38f * t, 0.30f - 0.22f * t, 1});
            light->shape = Image::Shape::Circle;
            light->outlineColor = {1.0f, 0.95f, 0.7f, 0.55f};
            light->outlineWidth = 2;
        }
    UiKit::IconButton(scene, panel, "BtFuego", UiKit::At({1, 0}, centre, {172, 172}), K::Flame, UiKit::kFaceBreath, true,
                      0.6f);
    auto* gauge = UiKit::MakeSlider(scene, panel, "slider_fuego", UiKit::At({1, 0}, {centre.x, 24}, {150, 14}), 0, 2, 2,
                                    false);
    gauge->interactable = false;
    // While a keyboard or gamepad flies, the breath key's name in the
    // middle of the lights, where the button stood.
    Image* key = UiKit::Plate(scene, panel, "PlacaTeclaFuego", UiKit::At({1, 0}, centre, {150, 64}), UiKit::kHud, 32);
    key->outlineColor = UiKit::kAccent;
    key->outlineWidth = 3;
    Text* name = UiKit::Label(scene, &key->gameObject(), "TxTeclaFuego", UiKit::Inset(6, 0, 6, 0), "", 32, UiKit::kGold);
    name->bold = true;
    name->wrap = false;
    key->gameObject().SetActive(false);
}

// Along the bottom, where the speed slider stood: the keys that fly.
void BuildFlightKeys(Scene& scene, GameObject* panel) {
    Image* plate = UiKit::Plate(scene, panel, "PlacaTeclasVuelo", UiKit::At({0.5f, 0}, {-36, 52}, {820, 52}),
                                UiKit::kHud, 26);
    Text* t = UiKit::Label(scene, &plate->gameObject(), "TxTeclasVuelo", UiKit::Inset(14, 0, 14, 0), "", 26,
                           UiKit::kText);
    t->wrap = false;
    plate->gameObject().SetActive(false);
}

// The first game's hint, over the speed slider and within the 300 units of the bottom edge.
void BuildSpeedHint(Scene& scene, GameObject* panel) {
    Image* plate = UiKit::Plate(scene, panel, "PistaVelocidad", UiKit::At({0.5f, 0}, {-36, 136}, {560, 56}),
                                UiKit::kHud, 28);
    plate->outlineColor = UiKit::kAccent;
    plate->outlineWidth = 3;
    Text* t = UiKit::Label(scene, &plate->gameObject(), "TxPistaVelocidad", UiKit::Inset(12, 0, 12, 0), "", 28,
                           UiKit::kGold);
    t->bold = true;
    t->wrap = false;
}

void BuildJuego(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Juego");
    BuildTopBar(scene, panel);
    BuildSpeed(scene, panel);
    BuildBreath(scene, panel);
    BuildFlightKeys(scene, panel);
    BuildSpeedHint(scene, panel);
}

// One line of the result: its caption at the left, its figure at the right.
void ResultRow(Scene& scene, GameObject* card, const std::string& name, float y, Text*& caption, Text*& value) {
    caption = UiKit::Label(scene, card, name, UiKit::Place{{0, 1}, {1, 1}, {34, y - 20}, {-250, y + 20}}, "", 30,
                           UiKit::kText);
    caption->align = Text::Align::Left;
    caption->wrap = false;
    value = UiKit::Label(scene, card, name + "_valor", UiKit::Place{{1, 1}, {1, 1}, {-240, y - 20}, {-34, y + 20}}, "",
                         32, UiKit::kText);
    value->align = Text::Align::Right;
    value->bold = true;
    value->wrap = false;
}

void BuildGameover(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Gameover");
    auto* result = panel->AddComponent<CanvasGameover>();
    // Between the menu's columns, and within 300 units of the top edge, so "top" 300 hides it.
    Image* banner = UiKit::Plate(scene, panel, "GameoverFondo", UiKit::At({0.5f, 1}, {0, -150}, {660, 264}),
                                 UiKit::kPanel, 30);
    banner->outlineColor = UiKit::kPanelRim;
    banner->outlineWidth = 4;
    banner->shadowColor = UiKit::kShadow;
    banner->shadowOffset = {0, -8};
    GameObject* card = &banner->gameObject();
    Text* t = UiKit::Label(scene, card, "tx_gameover", UiKit::Place{{0, 1}, {1, 1}, {16, -84}, {-16, -10}},
                           "GAME OVER", 58, UiKit::kGold);
    t->bold = true;
    t->wrap = false;
    result->tx_gameover = t;
    ResultRow(scene, card, "tx_res_puntos", -106, result->tx_res_puntos, result->tx_res_puntos_valor);
    ResultRow(scene, card, "tx_res_mejor", -148, result->tx_res_mejor, result->tx_res_mejor_valor);
    ResultRow(scene, card, "tx_res_aldeas", -190, result->tx_res_aldeas, result->tx_res_aldeas_valor);
    // The mark of a beaten best, on a gold ribbon along the card's foot.
    Image* mark = UiKit::Plate(scene, card, "NuevoRecord", UiKit::Place{{0.5f, 0}, {0.5f, 0}, {-150, 6}, {150, 42}},
                               UiKit::kGold, 19);
    result->nuevo_record = &mark->gameObject();
    Text* record = UiKit::Label(scene, &mark->gameObject(), "tx_nuevo_record", UiKit::Inset(8, 0, 8, 0), "", 26,
                                UiKit::kRim);
    record->bold = true;
    record->wrap = false;
    result->tx_nuevo_record = record;
    mark->gameObject().SetActive(false);
}

void BuildMenu(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Menu");
    // Two columns against the side edges, each narrower than the 200 units
    // that "left" and "right" move them by.
    struct Entry {
        const char* name;
        K icon;
    };
    const Entry left[] = {{"BtCreditos", K::Info}, {"BtComoJugar", K::Help}, {"BtConfigurar", K::Settings},
                          {"BtExit", K::Exit}};
    const Entry right[] = {{"BtApariencia", K::Dragon}, {"BtRecords", K::Trophy}, {"BtMarket", K::Plus},
                           {"BtSonido", K::SoundOn}};
    constexpr Vec2 kSize{120, 120};
    for (int i = 0; i < 4; ++i) {
        float y = -100.0f - 140.0f * static_cast<float>(i);
        UiKit::IconButton(scene, panel, left[i].name, UiKit::At({0, 1}, {92, y}, kSize), left[i].icon, UiKit::kFace);
        if (i == 3) {
            // The sound button's picture is swapped between on and off by the game.
            Button* b = UiKit::MakeButton(scene, panel, right[i].name, UiKit::At({1, 1}, {-92, y}, kSize), "",
                                          UiKit::kFace);
            UiKit::Icon(scene, &b->gameObject(), "img_sonido", UiKit::At({0.5f, 0.5f}, {0, 0}, kSize * 0.62f),
                        K::SoundOn);
            continue;
        }
        UiKit::IconButton(scene, panel, right[i].name, UiKit::At({1, 1}, {-92, y}, kSize), right[i].icon,
                          UiKit::kFace);
    }
}

void BuildBtPlay(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_BtPlay");
    UiKit::IconButton(scene, panel, "BtPlay", UiKit::At({0.5f, 0}, {0, 98}, {270, 128}), K::Play, UiKit::kAccent, false,
                      0.72f);
    // Over the play button while the game waits in pause; a tap on it, or Esc, resumes.
    Button* reanudar = UiKit::MakeButton(scene, panel, "BtReanudar", UiKit::At({0.5f, 0}, {0, 220}, {440, 76}), "",
                                         UiKit::kPanel);
    Image* face = reanudar->gameObject().GetComponent<Image>();
    face->sprite = nullptr;
    face->outlineColor = UiKit::kAccent;
    Text* pausa = UiKit::Label(scene, &reanudar->gameObject(), "TxPausa", UiKit::Inset(12, 0, 12, 0), "", 56,
                               UiKit::kGold);
    pausa->bold = true;
    pausa->wrap = false;
}

void BuildAvisos(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_Avisos");
    // Against the top edge and shorter than the 1000 units "top" moves it by.
    Image* box = UiKit::Plate(scene, panel, "AvisoFondo", UiKit::At({0.5f, 1}, {0, -340}, {800, 290}), UiKit::kPanel, 28);
    box->outlineColor = UiKit::kAccent;
    box->outlineWidth = 4;
    box->shadowColor = UiKit::kShadow;
    box->shadowOffset = {0, -8};
    // Near the middle of the box, leaving its lower part to a failed request's reason.
    Text* aviso = UiKit::Label(scene, panel, "TMP_aviso", UiKit::At({0.5f, 1}, {0, -318}, {740, 134}), "", 46,
                               UiKit::kGold);
    aviso->bold = true;
    // Tall: a narrower, deeper box, grown to the window's width, still out of
    // sight once "top" has moved it away.
    auto* tall = panel->AddComponent<TallLayout>();
    for (auto [rt, p] : {std::pair{box->gameObject().GetComponent<RectTransform>(), UiKit::At({0.5f, 1}, {0, -280}, {600, 330})},
                         std::pair{aviso->gameObject().GetComponent<RectTransform>(), UiKit::At({0.5f, 1}, {0, -222}, {560, 134})}})
        tall->places.push_back({rt, p.anchorMin, p.anchorMax, p.offsetMin, p.offsetMax});
    tall->tallSize = {640, 470};
    tall->maxFactor = 2;
}

void BuildBtBack(Scene& scene, GameObject* canvas) {
    GameObject* panel = UiKit::Panel(scene, canvas, "Canvas_BtBack");
    UiKit::IconButton(scene, panel, "BtBack", UiKit::At({0, 1}, {64, -58}, {88, 88}), K::Back, UiKit::kFace, true);
}
// The panel's tall arrangement: its widgets grown by up to a half, the named
// ones first moved by the given offsets (in built units).
void Grow(Scene& scene, const std::string& panelName, std::vector<std::pair<std::string, Vec2>> moves) {
    std::vector<GameObject*> found = scene.FindAll(panelName);
    if (found.size() != 1) return;
    auto* tall = found.front()->AddComponent<TallLayout>();
    constexpr float kGrowth = 1.5f;
    tall->maxFactor = kGrowth;
    // Grown by the whole half wherever the canvas is 1280 units wide and tall enough.
    tall->tallSize = {1200 / kGrowth, 1280 / kGrowth};
    for (const auto& [name, by] : moves)
        for (GameObject* g : scene.FindAll(name))
            if (auto* rt = g->GetComponent<RectTransform>())
                tall->places.push_back({rt, rt->anchorMin, rt->anchorMax, rt->offsetMin + by, rt->offsetMax + by});
}
}  // namespace

void MenuPanels::BuildBelowScreens(Scene& scene, GameObject* canvas) {
    BuildFondo(scene, canvas);
    BuildJoystick(scene, canvas);
    BuildJuego(scene, canvas);
    BuildGameover(scene, canvas);
    BuildMenu(scene, canvas);
    BuildBtPlay(scene, canvas);
    // On a tall window the controls, the menu's buttons and the result
    // grow half as big again, each from its corner or edge. In flight the
    // clock steps right of the grown score and the speed slider (with its
    // hint) rises above the joystick and the breath button; the result goes
    // under the menu's columns.
    Grow(scene, "Canvas_Joystick", {});
    Grow(scene, "Canvas_Juego", {{"PlacaCrono", {30, 0}}, {"SliderSpeed", {36, 272}}, {"PistaVelocidad", {36, 292}},
                                     {"PlacaTeclasVuelo", {36, 0}}});
    Grow(scene, "Canvas_Gameover", {{"GameoverFondo", {0, -470}}});
    Grow(scene, "Canvas_Menu", {});
    Grow(scene, "Canvas_BtPlay", {});
}

void MenuPanels::BuildAboveScreens(Scene& scene, GameObject* canvas) {
    BuildAvisos(scene, canvas);
    BuildBtBack(scene, canvas);
}
