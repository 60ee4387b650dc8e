/*
 * Fills the game-over panel with translated labels and the numbers handed to Mostrar, skipping any
 * label that isn't wired.
 */
#include "screens/CanvasGameover.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/Text.h"
#include "services/Idiomas.h"

namespace {
void Set(Text* label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

void CanvasGameover::Mostrar(int puntos, int mejor, bool nuevoRecord, int aldeas) {
    Set(tx_gameover, Idiomas::GetString("gameover_titulo"));
    Set(tx_res_puntos, Idiomas::GetString("gameover_puntos"));
    Set(tx_res_mejor, Idiomas::GetString("gameover_mejor"));
    Set(tx_res_aldeas, Idiomas::GetString("gameover_aldeas"));
    Set(tx_nuevo_record, Idiomas::GetString("gameover_record"));
    Set(tx_res_puntos_valor, std::to_string(puntos));
    Set(tx_res_mejor_valor, std::to_string(mejor));
    Set(tx_res_aldeas_valor, std::to_string(aldeas));
    // Set both ways, so a mark left showing by an earlier record goes away when this game brings
    // none.
    if (nuevo_record) nuevo_record->SetActive(nuevoRecord);
}
