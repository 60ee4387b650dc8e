#pragma once
#include "platform/Component.h"

class GameObject;
class Text;

// The result of the game just over, on the game-over panel: its title, the
// final score, the best score, a mark when the best was beaten and the
// villages destroyed, in the player's language.
class CanvasGameover : public Component {
public:
    Text* tx_gameover = nullptr;
    Text* tx_res_puntos = nullptr;
    Text* tx_res_puntos_valor = nullptr;
    Text* tx_res_mejor = nullptr;
    Text* tx_res_mejor_valor = nullptr;
    Text* tx_res_aldeas = nullptr;
    Text* tx_res_aldeas_valor = nullptr;
    GameObject* nuevo_record = nullptr;  // the mark, with its label tx_nuevo_record
    Text* tx_nuevo_record = nullptr;

    void Mostrar(int puntos, int mejor, bool nuevoRecord, int aldeas);
};
