#pragma once
#include <string>

#include "platform/Component.h"

class Text;

// How to play: a title, an introduction and one caption per button, in the
// device language.
class CanvasComoJugar : public Component {
public:
    Text* tx_titulo = nullptr;
    Text* tx_info = nullptr;
    Text* tx_botones = nullptr;
    Text* tx_bt_about = nullptr;
    Text* tx_bt_como_jugar = nullptr;
    Text* tx_bt_configurar = nullptr;
    Text* tx_bt_apariencia = nullptr;
    Text* tx_bt_sonido = nullptr;
    Text* tx_bt_market = nullptr;
    Text* tx_bt_fuego = nullptr;
    // The controls of the device in hand, with the player's keys or buttons.
    Text* tx_teclas = nullptr;
    Text* tx_teclas_lista = nullptr;

    void Start() override;
    void Update() override;

private:
    std::string controlesMostrados_;
};
