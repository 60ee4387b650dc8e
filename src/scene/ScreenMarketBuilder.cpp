#include "scene/ScreenMarketBuilder.h"

#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/BuildSettings.h"
#include "scene/ScreenPanel.h"
#include "scene/ScreenTextures.h"
#include "screens/CanvasMarket.h"

namespace {
void BuildItems(Scene& scene, GameObject* panel, CanvasMarket* s) {
    int index = 0;
    for (const BuildSettings::Game& game : BuildSettings::kGames) {
        std::string title(game.title);
        // The screen's first frame puts each item on its slot.
        Button* item = UiKit::MakeButton(scene, panel, title, ScreenPanel::Top(0, CanvasMarket::kItemY, {300, 180}),
                                         "", {1, 1, 1, 0.5f});
        item->gameObject().GetComponent<Image>()->sprite = ScreenTextures::GameCover(index++);
        GameObject* g = &item->gameObject();
        item->onClick.push_back([s, g] { s->OnClickOpenURL(*g); });
        s->Botones.push_back(item);
    }
}

Button* Arrow(Scene& scene, GameObject* panel, const char* name, float x, const char* caption, CanvasMarket* s,
              void (CanvasMarket::*handler)(Transform&)) {
    Button* b = UiKit::MakeButton(scene, panel, name, ScreenPanel::Top(x, -640, {120, 76}), caption, UiKit::kFace);
    b->onClick.push_back([s, handler, b] { (s->*handler)(b->transform()); });
    return b;
}
}  // namespace

GameObject* ScreenMarketBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Market", "MarketFondo");
    auto* s = panel->AddComponent<CanvasMarket>();
    s->TMP_titulo = ScreenPanel::Caption(scene, panel, "TMP_titulo", 0, -120, {800, 60}, 40);
    s->TMP_titulo->bold = true;
    s->TMP_nombre_juego = ScreenPanel::Caption(scene, panel, "TMP_nombre_juego", 0, -195, {800, 56}, 36);
    s->TMP_nombre_juego->color = UiKit::kAccent;
    s->TMP_descripcion = ScreenPanel::Caption(scene, panel, "TMP_descripcion", 0, -255, {900, 70}, 24);
    BuildItems(scene, panel, s);
    s->bt_back = Arrow(scene, panel, "BtMarketBack", -230, "<", s, &CanvasMarket::BtBackClick);
    s->bt_next = Arrow(scene, panel, "BtMarketNext", 230, ">", s, &CanvasMarket::BtNextClick);
    return panel;
}
