#include "scene/AdvertBuilder.h"

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/UiKit.h"
#include "services/AdvertPanel.h"

GameObject* AdvertBuilder::Build(Scene& scene, GameObject* canvas, HouseAdverts* adverts) {
    // The panel's picture takes every tap, so nothing beneath it can be pressed.
    auto* cover = UiKit::Picture(scene, canvas, "Canvas_Publicidad", UiKit::Fill(), {0.02f, 0.02f, 0.04f, 0.96f});
    cover->raycastTarget = true;
    GameObject* panel = &cover->gameObject();
    auto* ad = panel->AddComponent<AdvertPanel>();
    ad->adverts = adverts;
    auto* show = UiKit::MakeButton(scene, panel, "BtPublicidad", UiKit::At({0.5f, 0.5f}, {0, 10}, {820, 460}), "",
                                   {0.18f, 0.32f, 0.55f, 1});
    ad->titulo = UiKit::Label(scene, &show->gameObject(), "tx_publicidad_titulo", UiKit::At({0.5f, 1}, {0, -90}, {760, 110}),
                              "", 64, UiKit::kText);
    ad->titulo->bold = true;
    ad->descripcion = UiKit::Label(scene, &show->gameObject(), "tx_publicidad_descripcion",
                                   UiKit::At({0.5f, 0.5f}, {0, -40}, {760, 160}), "", 32, UiKit::kText);
    show->onClick.push_back([ad] { ad->OnClickAdvert(); });
    auto* close = UiKit::MakeButton(scene, panel, "BtCerrarPublicidad", UiKit::At({1, 1}, {-70, -60}, {90, 90}), "X",
                                    UiKit::kAccent);
    close->onClick.push_back([ad] { ad->OnClickClose(); });
    if (adverts) {
        adverts->SetPresenter(ad);
        // The maker's other games take turns.
        std::vector<HouseAdverts::Game> games;
        for (const char* title : {"Cindervale", "Finmarrow", "Kelpwick", "Tarnpool", "Shoalcraft", "Orbwarden"})
            games.push_back({title, ""});
        adverts->SetGames(games);
    }
    return panel;
}
