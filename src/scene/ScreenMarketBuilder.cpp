/*
 * Builds the more-games panel: headings, one cover button per game, two arrows and a row of dots.
 * The covers go into the screen's button list in the order of the games table, and that order also
 * picks each cover's picture. The dots are built last because their number and position come from
 * that list. All the covers start on the same spot, and the screen component spreads them out
 * afterwards.
 */
#include "scene/ScreenMarketBuilder.h"

#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/BuildSettings.h"
#include "scene/CarouselDots.h"
#include "scene/ScreenPanel.h"
#include "scene/ScreenTextures.h"
#include "screens/CanvasMarket.h"

namespace {
// Covers keep the pictures' proportions; the arrows sit between the centre
// cover and its neighbours, at the height of the carousel.
constexpr Vec2 kCoverSize{336, 196};
// A cover reaches 168 units from the middle and an arrow spans 218 to 306, so a gap of 50
// separates them. A wider cover needs a larger value here.
constexpr float kArrowX = 262;

void BuildItems(Scene& scene, GameObject* panel, CanvasMarket* s) {
    int index = 0;
    for (const BuildSettings::Game& game : BuildSettings::kGames) {
        std::string title(game.title);
        // The screen's first frame puts each item on its slot and sets its tint.
        GameObject* g = UiKit::Node(scene, panel, title, ScreenPanel::Top(0, CanvasMarket::kItemY, kCoverSize));
        auto* cover = g->AddComponent<Image>();
        cover->color = {1, 1, 1, 0.5f};
        cover->cornerRadius = 20;
        // The index advances once per game, so the table's order decides which painting a game
        // gets; reordering the table without the paintings would mismatch them.
        cover->sprite = ScreenTextures::GameCover(index++);
        auto* item = g->AddComponent<Button>();
        // The click passes the cover's own object, which is how one handler can serve every game.
        item->onClick.push_back([s, g] { s->OnClickOpenURL(*g); });
        s->Botones.push_back(item);
    }
}

Button* Arrow(Scene& scene, GameObject* panel, const char* name, float x, Icons::Kind icon, CanvasMarket* s,
              void (CanvasMarket::*handler)(Transform&)) {
    Button* b = UiKit::IconButton(scene, panel, name, ScreenPanel::Top(x, CanvasMarket::kItemY, {88, 88}), icon,
                                  UiKit::kFace, true, 0.56f);
    // The same pattern for both directions: only the member pointer, the icon and the sign of x
    // differ between the two calls.
    b->onClick.push_back([s, handler, b] { (s->*handler)(b->transform()); });
    return b;
}
}  // namespace

GameObject* ScreenMarketBuilder::Build(Scene& scene, GameObject* canvas) {
    GameObject* panel = ScreenPanel::Make(scene, canvas, "Canvas_Market", "MarketFondo");
    auto* s = panel->AddComponent<CanvasMarket>();
    s->TMP_titulo = ScreenPanel::Title(scene, panel, "TMP_titulo", -152);
    s->TMP_nombre_juego = ScreenPanel::Caption(scene, panel, "TMP_nombre_juego", 0, -226, {800, 52}, 38);
    s->TMP_nombre_juego->color = UiKit::kAccent;
    s->TMP_nombre_juego->bold = true;
    s->TMP_descripcion = ScreenPanel::Caption(scene, panel, "TMP_descripcion", 0, -280, {980, 44}, 25);
    s->TMP_descripcion->color = UiKit::kMuted;
    // A soft spotlight behind the centre cover.
    UiKit::Plate(scene, panel, "FocoMarket", ScreenPanel::Top(0, CanvasMarket::kItemY, kCoverSize + Vec2{28, 28}),
                 {1, 0.7f, 0.3f, 0.16f}, 30);
    BuildItems(scene, panel, s);
    s->bt_back = Arrow(scene, panel, "BtMarketBack", -kArrowX, Icons::Kind::Previous, s, &CanvasMarket::BtBackClick);
    s->bt_next = Arrow(scene, panel, "BtMarketNext", kArrowX, Icons::Kind::Next, s, &CanvasMarket::BtNextClick);
    auto* dots = panel->AddComponent<CarouselDots>();
    dots->market = s;
    constexpr float kDotStep = 30;
    // Centres the row on the panel: five games give -30 * 4 / 2 = -60, so the dots stand at -60,
    // -30, 0, 30 and 60.
    float first = -kDotStep * static_cast<float>(s->Botones.size() - 1) / 2;
    for (std::size_t i = 0; i < s->Botones.size(); ++i) {
        Image* dot = UiKit::Picture(scene, panel, "PuntoMarket" + std::to_string(i),
                                    ScreenPanel::Top(first + kDotStep * static_cast<float>(i), -645, {14, 14}),
                                    CarouselDots::kDim);
        dot->shape = Image::Shape::Circle;
        // Dot i is added in the same order as button i, so both lists share one index.
        dots->dots.push_back(dot);
    }
    return panel;
}
