#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/InputBindings.h"

class Text;

// The controls on the screen follow the device in hand: the on-screen
// joystick, breath button and speed slider show while touch (or the mouse)
// plays, and step aside while the keyboard or a gamepad flies, still there
// for the first touch. Then the breath key stands in the middle of the
// breath lights, and a line along the bottom names the keys that fly.
class HudDispositivo : public Component {
public:
    GameObject* Canvas_Joystick = nullptr;
    GameObject* BtFuego = nullptr;
    GameObject* SliderSpeed = nullptr;
    GameObject* tecla_fuego = nullptr;   // the plate with the breath key's name
    Text* tx_tecla_fuego = nullptr;
    GameObject* teclas_vuelo = nullptr;  // the plate with the line of keys
    Text* tx_teclas_vuelo = nullptr;

    void Start() override { Update(); }
    void Update() override;

    // The keys (or buttons) as the prompts write them; touch has none.
    static InputKeyMap KeysInUse(const Component& c);

private:
    bool first_ = true;
    InputDevice device_ = InputDevice::Touch;
    InputKeyMap map_;
};
