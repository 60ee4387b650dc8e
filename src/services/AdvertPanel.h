#pragma once
#include "platform/Component.h"
#include "services/HouseAdverts.h"

class Text;

// The full-screen house advert: covers the game (taking every tap), shows one
// of the maker's other games, opens its store page when tapped, and closes
// with its close button, or by itself after a while, counting down on that
// button.
class AdvertPanel : public Component, public HouseAdverts::Presenter {
public:
    HouseAdverts* adverts = nullptr;
    Text* titulo = nullptr;
    Text* descripcion = nullptr;
    // The close button's countdown: the whole seconds before the advert
    // closes itself, on a badge that shows only while it counts.
    GameObject* cuenta = nullptr;
    Text* tx_cuenta = nullptr;

    void Start() override;
    void Update() override;
    void Present(const HouseAdverts::Game& game) override;
    void Dismiss() override;
    void OnClickAdvert();
    void OnClickClose();

private:
    HouseAdverts::Game game_;
};
