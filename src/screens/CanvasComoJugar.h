#pragma once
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
    // The keyboard's and gamepad's controls, where the game runs on a desktop.
    Text* tx_teclas = nullptr;
    Text* tx_teclas_lista = nullptr;

    void Start() override;
};
