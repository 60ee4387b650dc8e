#pragma once
#include <string>

#include "platform/Component.h"

class GameObject;
class Slider;
class Text;

// What tells a new player what is going on: the hint at the speed slider in
// the first game of the run, until the dragon is given speed (in the words
// of the device in hand), and the word
// that says the game is paused.
class PistasJuego : public Component {
public:
    GameObject* pista_velocidad = nullptr;  // the hint's plate, with its label tx_pista_velocidad
    Text* tx_pista_velocidad = nullptr;
    GameObject* pausa = nullptr;  // the paused sign, a button that resumes, with its label tx_pausa
    Text* tx_pausa = nullptr;
    Slider* SliderSpeed = nullptr;

    void Start() override;
    void Update() override;

private:
    bool pistaPendiente_ = true;
    std::string pistaMostrada_;  // until the speed first rises above 0
};
