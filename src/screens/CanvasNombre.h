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

    // Underscores become spaces (they separate the records reply's fields); then
    // the records table's own rule: controls, bidi controls, line separators and
    // broken bytes go, white space goes from both ends, and a name that would
    // show nothing is no name. What is kept is never refused by the table.
    static std::string LimpiarNombre(const std::string& typed);
};
