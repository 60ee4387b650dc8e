/*
 * Fills the help panel's captions once from the language texts, then keeps the list of controls in
 * step with the device in hand and the player's own keys or buttons.
 */
#include "screens/CanvasComoJugar.h"

#include <utility>

#include "platform/Scene.h"
#include "platform/Text.h"
#include "screens/HudDispositivo.h"
#include "services/Teclas.h"
#include "services/Idiomas.h"

void CanvasComoJugar::Start() {
    // The captions' leading breaks and runs of spaces make room for the
    // button pictures beside them, so the texts go in unchanged.
    const std::pair<Text*, const char*> captions[] = {
        {tx_titulo, "cj_titulo"},           {tx_info, "cj_info"},
        {tx_botones, "cj_botones"},         {tx_bt_about, "cj_desarrollador"},
        {tx_bt_como_jugar, "cj_ayuda"},     {tx_bt_configurar, "cj_configurar"},
        {tx_bt_apariencia, "cj_apariencia"}, {tx_bt_sonido, "cj_sonido"},
        {tx_bt_market, "cj_market"},        {tx_bt_fuego, "cj_fuego"},
    };
    for (auto& [label, key] : captions)
        if (label) label->text = Idiomas::GetString(key);
    // Called by hand so that the list of controls is filled before the panel hides itself.
    Update();
    gameObject().SetActive(false);
}

void CanvasComoJugar::Update() {
    InputDevice device = scene().input.device();
    // The key serves twice: touch takes its heading from "cj_tactil" and its list from
    // "cj_tactil_lista". Whatever is neither touch nor keyboard gets the "cj_mando" texts.
    const char* key = device == InputDevice::Touch ? "cj_tactil" : device == InputDevice::Keyboard ? "cj_teclado" : "cj_mando";
    std::string list = Teclas::Rellenar(Idiomas::GetString(std::string(key) + "_lista"), HudDispositivo::KeysInUse(*this),
                                        device == InputDevice::Gamepad);
    // The list is built anew on each call, but the labels are written only when it differs from
    // the one last shown.
    if (list == controlesMostrados_) return;
    controlesMostrados_ = list;
    if (tx_teclas) tx_teclas->text = Idiomas::GetString(key);
    if (tx_teclas_lista) tx_teclas_lista->text = list;
}
