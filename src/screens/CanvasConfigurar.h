#pragma once
#include <string>

#include "platform/Component.h"

class Slider;
class Text;
class Toggle;

// The player's preferences. Its first frame also carries the stored control
// mode and axis inversion into the game controller's shared fields.
class CanvasConfigurar : public Component {
public:
    Text* TxNombre = nullptr;
    Toggle* toogle_vibracion = nullptr;
    Toggle* toogle_joystick = nullptr;
    Toggle* toogle_acelerometro = nullptr;  // the joystick's pair in the scene; never read here
    Toggle* toogle_invertir = nullptr;
    Slider* sliderAudioAmbiente = nullptr;
    Text* TxSliderAudioAmbiente = nullptr;
    Slider* sliderAudioAvisos = nullptr;
    Text* TxSliderAudioAvisos = nullptr;
    Text* tx_vibracion = nullptr;
    Text* tx_invertir = nullptr;
    Text* tx_select_control = nullptr;
    Text* tx_acelerometro = nullptr;
    Text* TxVolumenAmbiente = nullptr;
    Text* TxVolumenAvisos = nullptr;

    void Start() override;
    void OnEnable() override;

    void ToogleVibrationChange();
    void ToogleControlChange();
    void ToogleInvertirChange();
    void OnChangeSliderAmbiente();
    void OnChangeSliderAvisos();
    void OnClickBtEditar();

    // A volume as the platform writes a float: the shortest form that reads back ("0.3").
    static std::string FormatVolumen(float v);

private:
    void ClickFueraDePresentacion();
    void PrepararToggles();
    void PrepararSliders();
    void PonerTextos();
};
