#include "screens/CanvasComoJugar.h"

#include <utility>

#include "platform/Text.h"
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
        {tx_teclas, "cj_teclas"},           {tx_teclas_lista, "cj_teclas_lista"},
    };
    for (auto& [label, key] : captions)
        if (label) label->text = Idiomas::GetString(key);
    gameObject().SetActive(false);
}
