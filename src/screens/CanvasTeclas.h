#pragma once
#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/InputBindings.h"

class Button;
class Text;
class Toggle;

// The controls a desktop player expects to set: full screen or a window,
// and the key and gamepad button of each action (steer, breathe, speed,
// pause), changed by pressing the action's button and then the new key,
// stored at once, with a way back to the defaults. Its first frame puts the
// stored bindings on the keys.
class CanvasTeclas : public Component {
public:
    static constexpr int kAcciones = InputKeyMap::kActions;
    Text* tx_titulo = nullptr;
    Text* tx_pantalla_completa = nullptr;
    Toggle* toogle_pantalla_completa = nullptr;
    Text* tx_teclado = nullptr;
    Text* tx_mando = nullptr;
    std::array<Text*, kAcciones> tx_acciones{};
    std::array<Button*, kAcciones> teclas{};  // BtTecla_<accion>
    std::array<Button*, kAcciones> mandos{};  // BtMando_<accion>
    Button* BtTeclasDefecto = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void TogglePantallaCompletaChange();
    // The action's button was pressed: the next key (or gamepad button) is its own.
    void CambiarTecla(int accion, bool mando);
    void PorDefecto();

private:
    void Aplicar(const InputKeyMap& map);
    void Rotular();
    static void SetCaption(Button* b, const std::string& text);
    int esperando_ = -1;  // the action waiting for its key, or -1
    bool esperandoMando_ = false;
};
