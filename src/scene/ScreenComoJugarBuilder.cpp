#include "scene/ScreenComoJugarBuilder.h"

#include <string>

#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/TallLayout.h"
#include "platform/Text.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasComoJugar.h"

namespace {
struct Row {
    const char* label;
    const char* icon;
    Icons::Kind kind;  // as on the button it explains
    Text* CanvasComoJugar::*field;
};

const Row kRows[] = {
    {"tx_bt_about", "IconoCreditos", Icons::Kind::Info, &CanvasComoJugar::tx_bt_about},
    {"tx_bt_como_jugar", "IconoComoJugar", Icons::Kind::Help, &CanvasComoJugar::tx_bt_como_jugar},
    {"tx_bt_configurar", "IconoConfigurar", Icons::Kind::Settings, &CanvasComoJugar::tx_bt_configurar},
    {"tx_bt_apariencia", "IconoApariencia", Icons::Kind::Dragon, &CanvasComoJugar::tx_bt_apariencia},
    {"tx_bt_sonido", "IconoSonido", Icons::Kind::SoundOn, &CanvasComoJugar::tx_bt_sonido},
    {"tx_bt_market", "IconoMarket", Icons::Kind::Plus, &CanvasComoJugar::tx_bt_market},
    {"tx_bt_fuego", "IconoFuego", Icons::Kind::Flame, &CanvasComoJugar::tx_bt_fuego},
};

// The captions' own layout: each menu caption is a blank line, the words
// after 18 spaces, then two blank lines; the breath caption is two lines,
// each after 18 spaces. The labels hang from their top edge, so the words
// land on the second line (the breath caption's on the first two) and the
// spaces leave the room at the left where the button's picture stands.
constexpr float kFont = 20;
constexpr float kLine = kFont * 1.164f;  // the font's line height for its size
constexpr float kCaptionLeft = 20, kCaptionWidth = 530;
constexpr float kFirstRow = -272, kRowStep = 60;
constexpr float kIconSide = 46;
// Centre of the room the 18 spaces leave, from the caption's left edge.
constexpr float kIconInset = 62;

void BuildRow(Scene& scene, GameObject* panel, CanvasComoJugar& s, const Row& row, float iconY) {
    bool fuego = row.kind == Icons::Kind::Flame;
    // Menu captions put their words a line and a half below their top; the
    // breath caption centres its two lines one line below its top.
    float top = iconY + (fuego ? kLine : 1.5f * kLine);
    float lines = fuego ? 3 : 4;
    float height = lines * kLine + 8;
    Text* t = ScreenPanel::Caption(scene, panel, row.label, kCaptionLeft + kCaptionWidth / 2, top - height / 2,
                                   {kCaptionWidth, height}, kFont, Text::Align::Left);
    t->valign = Text::VAlign::Top;
    s.*row.field = t;
    ScreenPanel::ButtonBadge(scene, panel, row.icon, kCaptionLeft + kIconInset, iconY, kIconSide, row.kind,
                             fuego ? UiKit::kFaceBreath : UiKit::kFace, fuego);
}
// Below a 1:1 window the two columns stack: the introduction and the
// controls in the middle, the buttons' captions under them, on a card as
// narrow as one column, grown to the window's width and height.
constexpr float kTallCardWidth = 620, kTallCardBottom = -1190, kTallDrop = -500;

void BuildTall(GameObject& panel) {
    auto* tall = panel.AddComponent<TallLayout>();
    tall->tallSize = {kTallCardWidth + 20, -kTallCardBottom + 10};
    auto place = [&](Transform* t, Vec2 shift) {
        auto* rt = t->gameObject().GetComponent<RectTransform>();
        tall->places.push_back({rt, rt->anchorMin, rt->anchorMax, rt->offsetMin + shift, rt->offsetMax + shift});
    };
    for (Transform* t : panel.transform.children()) {
        const std::string& name = t->gameObject().name;
        auto* rt = t->gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        if (name == "ComoJugarFondo") {
            UiKit::Place p = ScreenPanel::Top(0, (ScreenPanel::kCardTop + kTallCardBottom) / 2,
                                              {kTallCardWidth, ScreenPanel::kCardTop - kTallCardBottom});
            tall->places.push_back({rt, p.anchorMin, p.anchorMax, p.offsetMin, p.offsetMax});
        } else if (name == "tx_titulo") {
            tall->places.push_back({rt, rt->anchorMin, rt->anchorMax, {-280, rt->offsetMin.y}, {280, rt->offsetMax.y}});
        } else if (name == "tx_info" || name == "tx_teclas" || name == "tx_teclas_lista") {
            place(t, {285, 0});  // the left column to the middle
        } else {
            place(t, {-(kCaptionLeft + kCaptionWidth / 2), kTallDrop});  // the right column under it
        }
    }
}
}  // namespace

GameObject* ScreenComoJugarBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_ComoJugar", "ComoJugarFondo");
    auto* s = panel->AddComponent<CanvasComoJugar>();
    s->tx_titulo = ScreenPanel::Title(scene, panel, "tx_titulo", -152);
    // The introduction begins with a blank line, which sets it level with the buttons' heading.
    s->tx_info = ScreenPanel::Caption(scene, panel, "tx_info", -285, -360, {510, 330}, 20, Text::Align::Left);
    s->tx_info->valign = Text::VAlign::Top;
    // Below it, the desktop's keys and gamepad buttons.
    s->tx_teclas = ScreenPanel::Caption(scene, panel, "tx_teclas", -285, -548, {510, 34}, 24, Text::Align::Left);
    s->tx_teclas->bold = true;
    s->tx_teclas->color = UiKit::kGold;
    s->tx_teclas_lista = ScreenPanel::Caption(scene, panel, "tx_teclas_lista", -285, -625, {510, 112}, 18,
                                              Text::Align::Left);
    s->tx_teclas_lista->valign = Text::VAlign::Top;
    // A blank line, then the heading: its words sit a line below its top.
    s->tx_botones = ScreenPanel::Caption(scene, panel, "tx_botones", kCaptionLeft + kCaptionWidth / 2, -214,
                                         {kCaptionWidth, 70}, 26, Text::Align::Left);
    s->tx_botones->valign = Text::VAlign::Top;
    s->tx_botones->bold = true;
    s->tx_botones->color = UiKit::kGold;
    float y = kFirstRow;
    for (const Row& row : kRows) {
        BuildRow(scene, panel, *s, row, y);
        y -= kRowStep;
    }
    BuildTall(*panel);
    return panel;
}
