/*
 * Builds the house advert panel and connects it to its service. A full-screen cover carries the
 * AdvertPanel, and on it lie a large button holding the art, title and description, and a close
 * button with a countdown badge. A TallLayout records a second set of places for tall windows. The
 * panel's pointers are filled in as the parts are made, before HouseAdverts receives it as
 * presenter. Without a HouseAdverts the panel is still built and returned, with no presenter set.
 */
#include "scene/AdvertBuilder.h"

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/TallLayout.h"
#include "platform/Text.h"
#include "scene/AdvertCover.h"
#include "scene/ScreenTextures.h"
#include "scene/UiKit.h"
#include "services/AdvertPanel.h"

GameObject* AdvertBuilder::Build(Scene& scene, GameObject* canvas, HouseAdverts* adverts) {
    // The panel's picture takes every tap, so nothing beneath it can be pressed.
    auto* cover = UiKit::Picture(scene, canvas, "Canvas_Publicidad", UiKit::Fill(), {0.02f, 0.02f, 0.04f, 0.96f});
    cover->raycastTarget = true;
    GameObject* panel = &cover->gameObject();
    auto* ad = panel->AddComponent<AdvertPanel>();
    ad->adverts = adverts;
    auto* show = UiKit::MakeButton(scene, panel, "BtPublicidad", UiKit::At({0.5f, 0.5f}, {0, 0}, {860, 530}), "",
                                   {0.16f, 0.30f, 0.56f, 1});
    // The advertised game's cover at the top, its title and description below.
    Image* art = UiKit::Picture(scene, &show->gameObject(), "ArtePublicidad", UiKit::At({0.5f, 1}, {0, -148}, {440, 256}),
                                Color::White());
    art->sprite = ScreenTextures::AdvertBanner();
    art->cornerRadius = 20;
    ad->titulo = UiKit::Label(scene, &show->gameObject(), "tx_publicidad_titulo",
                              UiKit::At({0.5f, 1}, {0, -330}, {800, 80}), "", 60, UiKit::kGold);
    ad->titulo->bold = true;
    ad->titulo->wrap = false;
    ad->descripcion = UiKit::Label(scene, &show->gameObject(), "tx_publicidad_descripcion",
                                   UiKit::At({0.5f, 0}, {0, 72}, {800, 96}), "", 30, UiKit::kText);
    // It picks the picture by the title on show, so it must be given the very label that the panel
    // uses.
    auto* gameArt = panel->AddComponent<AdvertCover>();
    gameArt->title = ad->titulo;
    gameArt->art = art;
    // ad is captured as a plain pointer. That holds because the button lies beneath the panel that
    // carries the component; a button kept beyond the panel would call into a dead object.
    show->onClick.push_back([ad] { ad->OnClickAdvert(); });
    auto* close = UiKit::IconButton(scene, panel, "BtCerrarPublicidad", UiKit::At({1, 1}, {-66, -62}, {90, 90}),
                                    Icons::Kind::Close, UiKit::kAccent, true, 0.5f);
    close->onClick.push_back([ad] { ad->OnClickClose(); });
    // Tall: the advert a narrow, long card, the cover larger on it and the
    // description over more lines, all grown to the window's width.
    auto* tall = panel->AddComponent<TallLayout>();
    // Only records a place for the tall layout; nothing moves here. The places set above remain
    // those of the wide layout.
    auto place = [tall](GameObject& g, const UiKit::Place& p) {
        tall->places.push_back({g.GetComponent<RectTransform>(), p.anchorMin, p.anchorMax, p.offsetMin, p.offsetMax});
    };
    place(show->gameObject(), UiKit::At({0.5f, 0.5f}, {0, 0}, {620, 780}));
    // The cover grows by 1.2 with its shape kept: 440 by 256 becomes 528 by 307.
    place(art->gameObject(), UiKit::At({0.5f, 1}, {0, -196}, {528, 307}));
    place(ad->titulo->gameObject(), UiKit::At({0.5f, 1}, {0, -420}, {580, 80}));
    // Here the description hangs from the card's top edge, while the wide place measures from the
    // bottom edge, so its offset is negative.
    place(ad->descripcion->gameObject(), UiKit::At({0.5f, 1}, {0, -570}, {580, 180}));
    tall->tallSize = {660, 1100};
    tall->maxFactor = 2;
    // The countdown sits on the close button's lower-left rim.
    Image* badge = UiKit::Picture(scene, &close->gameObject(), "CuentaPublicidad",
                                  UiKit::At({0, 0}, {4, 4}, {48, 48}), UiKit::kGold);
    badge->shape = Image::Shape::Circle;
    badge->outlineColor = UiKit::kRim;
    badge->outlineWidth = 3;
    // The number's label is made a child of the badge, so cuenta stands for both. As the badge is
    // itself a child of the close button, it needs no tall place of its own.
    ad->cuenta = &badge->gameObject();
    ad->tx_cuenta = UiKit::Label(scene, ad->cuenta, "tx_cuenta_publicidad", UiKit::Fill(), "", 30, UiKit::kRim);
    ad->tx_cuenta->bold = true;
    ad->tx_cuenta->wrap = false;
    if (adverts) {
        // Comes after every field of ad is set, so the service never receives a half-built panel.
        adverts->SetPresenter(ad);
        // The maker's other games take turns.
        std::vector<HouseAdverts::Game> games;
        // These are the titles of BuildSettings::kGames without this game itself. A title that
        // AdvertCover does not know shows the maker's banner, so the spelling matters.
        for (const char* title : {"Cindervale", "Finmarrow", "Kelpwick", "Tarnpool", "Shoalcraft", "Orbwarden"})
            games.push_back({title, ""});
        adverts->SetGames(games);
    }
    return panel;
}
