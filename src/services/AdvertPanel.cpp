#include "services/AdvertPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Device.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "services/Idiomas.h"

void AdvertPanel::Start() {
    // Shown only while an advert is on.
    gameObject().SetActive(false);
}

void AdvertPanel::Update() {
    std::optional<float> left = adverts ? adverts->SecondsLeft() : std::nullopt;
    if (cuenta && cuenta->activeSelf() != left.has_value()) cuenta->SetActive(left.has_value());
    if (!left || !tx_cuenta) return;
    // Counts 3, 2, 1 and closes as it would show 0.
    std::string text = std::to_string(std::max(1, static_cast<int>(std::ceil(*left))));
    if (tx_cuenta->text != text) tx_cuenta->text = text;
}

void AdvertPanel::Present(const HouseAdverts::Game& game) {
    game_ = game;
    if (titulo) titulo->text = game.title;
    if (descripcion && Idiomas::GetString && !game.title.empty()) descripcion->text = Idiomas::GetString(game.title);
    gameObject().SetActive(true);
    Update();
}

void AdvertPanel::Dismiss() { gameObject().SetActive(false); }

void AdvertPanel::OnClickAdvert() {
    if (services().device && !game_.storeUrl.empty()) services().device->OpenURL(game_.storeUrl);
}

void AdvertPanel::OnClickClose() {
    // Hiding the panel here instead would leave the slot Showing and OnAdClosed uncalled.
    if (adverts) adverts->CloseShown();
}
