#include "scene/ScreenComoJugarBuilder.h"

#include <string>

#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/ScreenPanel.h"
#include "screens/CanvasComoJugar.h"

namespace {
struct Row {
    const char* label;
    const char* icon;
    const char* glyph;  // as on the menu button it explains
    Text* CanvasComoJugar::*field;
};

const Row kRows[] = {
    {"tx_bt_about", "IconoCreditos", "i", &CanvasComoJugar::tx_bt_about},
    {"tx_bt_como_jugar", "IconoComoJugar", "?", &CanvasComoJugar::tx_bt_como_jugar},
    {"tx_bt_configurar", "IconoConfigurar", "*", &CanvasComoJugar::tx_bt_configurar},
    {"tx_bt_apariencia", "IconoApariencia", "D", &CanvasComoJugar::tx_bt_apariencia},
    {"tx_bt_sonido", "IconoSonido", "\xE2\x99\xAA", &CanvasComoJugar::tx_bt_sonido},
    {"tx_bt_market", "IconoMarket", "+", &CanvasComoJugar::tx_bt_market},
    {"tx_bt_fuego", "IconoFuego", "", &CanvasComoJugar::tx_bt_fuego},
};

void BuildRow(Scene& scene, GameObject* panel, CanvasComoJugar& s, const Row& row, float y) {
    // The caption's leading spaces leave room for the picture at its left.
    Text* t = ScreenPanel::Caption(scene, panel, row.label, 300, y, {480, 62}, 19, Text::Align::Left);
    s.*row.field = t;
    bool fuego = row.glyph[0] == '\0';
    Image* icon = UiKit::Picture(scene, panel, row.icon, ScreenPanel::Top(105, y + 4, {46, 46}),
                                 fuego ? UiKit::kAccent : UiKit::kFace);
    icon->cornerRadius = 8;
    if (fuego) icon->shape = Image::Shape::Circle;
    if (!fuego) UiKit::Label(scene, &icon->gameObject(), std::string(row.icon) + "Text", UiKit::Fill(), row.glyph, 24,
                             UiKit::kText);
}
}  // namespace

GameObject* ScreenComoJugarBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_ComoJugar", "ComoJugarFondo");
    auto* s = panel->AddComponent<CanvasComoJugar>();
    s->tx_titulo = ScreenPanel::Caption(scene, panel, "tx_titulo", 0, -120, {900, 60}, 40);
    s->tx_titulo->bold = true;
    s->tx_info = ScreenPanel::Caption(scene, panel, "tx_info", -270, -400, {500, 480}, 19, Text::Align::Left);
    s->tx_info->valign = Text::VAlign::Top;
    s->tx_botones = ScreenPanel::Caption(scene, panel, "tx_botones", 300, -175, {480, 56}, 24, Text::Align::Left);
    s->tx_botones->bold = true;
    float y = -230;
    for (const Row& row : kRows) {
        BuildRow(scene, panel, *s, row, y);
        y -= 58;
    }
    return panel;
}
