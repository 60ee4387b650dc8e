#pragma once
#include <string>

#include "platform/InputBindings.h"

class KeyValueStore;

// The player's keys and gamepad buttons for each action, as stored: one
// text setting per action and device ("tecla_fuego" = "Space", "mando_fuego"
// = "A"), written only once the player changes one (or asks for the defaults). A missing or damaged
// setting gives that action its default and leaves the others as stored.
class Teclas {
public:
    static constexpr int kAcciones = InputKeyMap::kActions;
    // The stored name of an action: "izquierda", "derecha", "arriba", "abajo", "fuego", "mas", "menos", "pausa".
    static const char* Accion(InputAction a);
    static std::string KeyOf(InputAction a) { return std::string("tecla_") + Accion(a); }
    static std::string PadKeyOf(InputAction a) { return std::string("mando_") + Accion(a); }

    static InputKeyMap Load(const KeyValueStore& store);
    static void Save(KeyValueStore& store, const InputKeyMap& map);
    // Back to the defaults, stored.
    static void Reset(KeyValueStore& store);
    // Whether the player may put the action on this key or button.
    static bool Acepta(InputAction a, InputKey key);
    static bool Acepta(PadButton button);

    // How a key or button is written on the screen, in the game's language.
    static std::string Nombre(InputKey key);
    static std::string Nombre(PadButton button);
    // A text with "{accion}" in place of each key or button, filled in with
    // those of the keyboard or of the gamepad.
    static std::string Rellenar(std::string plantilla, const InputKeyMap& map, bool mando);
};
