#pragma once
#include <string>

#include "platform/Component.h"

class InputField;
class Text;

// The player's name for the records table: typed, cleaned and stored.
class CanvasNombre : public Component {
public:
    Text* tx_titulo = nullptr;
    Text* tx_maximo = nullptr;
    Text* placeHolder = nullptr;
    InputField* mainInputField = nullptr;  // its own limit keeps names to 15 characters

    void BtGuardaNombreOnClick(Transform& pos);
    void Start() override;
    void OnEnable() override;

    // Underscores become spaces (they separate the records reply's fields),
    // then white space goes from both ends.
    static std::string LimpiarNombre(const std::string& typed);
};
