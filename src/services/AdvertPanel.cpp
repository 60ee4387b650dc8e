/*
 * Fills the panel's labels for one game and passes taps on; a close tap goes to HouseAdverts,
 * which hides the panel through Dismiss.
 */
#include "services/AdvertPanel.h"

#include "platform/Device.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "services/Idiomas.h"

void AdvertPanel::Start() {
    // Shown only while an advert is on.
    gameObject().SetActive(false);
}

void AdvertPanel::Present(const HouseAdverts::Game& game) {
    game_ = game;
    if (titulo) titulo->text = game.title;
    // The title doubles as the key of the description in the text table.
    if (descripcion && Idiomas::GetString && !game.title.empty()) descripcion->text = Idiomas::GetString(game.title);
    gameObject().SetActive(true);
}

void AdvertPanel::Dismiss() { gameObject().SetActive(false); }

void AdvertPanel::OnClickAdvert() {
    if (services().device && !game_.storeUrl.empty()) services().device->OpenURL(game_.storeUrl);
}

void AdvertPanel::OnClickClose() {
    // Hiding the panel here instead would leave the slot Showing and OnAdClosed uncalled.
    if (adverts) adverts->CloseShown();
}
