/*
 * Ties the settings panel's toggles and sliders to the stored preferences. Start loads the stored
 * values into the controls, connects their handlers and hides the panel. From then on each change
 * runs a handler that passes the new value to the store, the sound manager or the game
 * controller's shared fields. The order of connecting and setting differs on purpose: toggles are
 * connected first so that loading runs their handlers, sliders last so that it does not.
 */
#include "screens/CanvasConfigurar.h"


#include "game/GameControl.h"
#include "platform/FloatText.h"
#include "platform/KeyValueStore.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"
#include "services/SoundManager.h"

std::string CanvasConfigurar::FormatVolumen(float v) {
    return FloatText::Shortest(v);
}

void CanvasConfigurar::Start() {
    PrepararToggles();
    PrepararSliders();
    PonerTextos();
    gameObject().SetActive(false);
}

void CanvasConfigurar::PrepararToggles() {
    // Each toggle starts off in the scene, so switching it on runs its handler:
    // that is what puts the stored mode into the game controller at start-up.
    toogle_vibracion->onValueChanged.push_back([this](bool) { ToogleVibrationChange(); });
    if (store().GetInt(Prefs::vibracion) == 1) toogle_vibracion->SetIsOn(true);
    toogle_joystick->onValueChanged.push_back([this](bool) { ToogleControlChange(); });
    // Any other stored text, or none, leaves the toggle off; no handler runs then and
    // speed_traslate keeps the value it had.
    if (store().GetString(Prefs::control) == "joystick") toogle_joystick->SetIsOn(true);
    toogle_invertir->onValueChanged.push_back([this](bool) { ToogleInvertirChange(); });
    if (store().GetInt(Prefs::ejeY) == -1) toogle_invertir->SetIsOn(true);
}

void CanvasConfigurar::PrepararSliders() {
    // The handlers come after the values, so opening stores nothing.
    float ambiente = Prefs::Volume(store(), Prefs::volumenAmbiente);
    // The slider counts in tenths of the volume: a stored 0.3 puts it at 3, and the handler
    // divides by 10 to get 0.3 back.
    sliderAudioAmbiente->SetValue(ambiente * 10);
    // Written here because the handler that normally updates this label is not connected yet.
    TxSliderAudioAmbiente->text = FormatVolumen(ambiente);
    sliderAudioAmbiente->onValueChanged.push_back([this](float) { OnChangeSliderAmbiente(); });
    float avisos = Prefs::Volume(store(), Prefs::volumenAvisos);
    sliderAudioAvisos->SetValue(avisos * 10);
    TxSliderAudioAvisos->text = FormatVolumen(avisos);
    sliderAudioAvisos->onValueChanged.push_back([this](float) { OnChangeSliderAvisos(); });
}

void CanvasConfigurar::PonerTextos() {
    tx_vibracion->text = Idiomas::GetString("vibracion");
    tx_invertir->text = Idiomas::GetString("invertir");
    tx_select_control->text = Idiomas::GetString("control");
    tx_acelerometro->text = Idiomas::GetString("acelerometro");
    TxVolumenAmbiente->text = Idiomas::GetString("ambiente");
    TxVolumenAvisos->text = Idiomas::GetString("avisos");
    // Found by name across the scene, so every object called this gets the caption; one without a
    // Text is passed over.
    for (GameObject* g : scene().FindAll("TxBtTeclas"))
        if (auto* t = g->GetComponent<Text>()) t->text = Idiomas::GetString("bt_controles");
}

// Reads the name again each time the panel is enabled, so a name changed in the meantime shows on
// the next opening.
void CanvasConfigurar::OnEnable() {
    if (!TxNombre) return;
    std::string nombre = store().GetString(Prefs::nombre);
    // GetString is itself tested first, as it may not be set yet when the panel is enabled; an
    // empty name then stays empty.
    if (nombre.empty() && Idiomas::GetString) nombre = Idiomas::GetString("no_name");
    TxNombre->text = nombre;
}

void CanvasConfigurar::ClickFueraDePresentacion() {
    // The first-frame set-up runs during the presentation and stays silent.
    if (GameControl::estado != GameControl::Estado::presentacion) SoundManager::Instance->PlaySound(Sounds::boton);
}

void CanvasConfigurar::ToogleVibrationChange() {
    ClickFueraDePresentacion();
    store().SetInt(Prefs::vibracion, toogle_vibracion->isOn() ? 1 : 0);
}

void CanvasConfigurar::ToogleControlChange() {
    ClickFueraDePresentacion();
    // This toggle alone decides the mode: off means accelerometer, with speed 5 instead of 3.
    bool joystick = toogle_joystick->isOn();
    store().SetString(Prefs::control, joystick ? "joystick" : "acelerometro");
    GameControl::speed_traslate = joystick ? 3.0f : 5.0f;
}

void CanvasConfigurar::ToogleInvertirChange() {
    ClickFueraDePresentacion();
    store().SetInt(Prefs::ejeY, toogle_invertir->isOn() ? -1 : 1);
    // Read back from the store, so the shared field and the preference hold the same sign: -1
    // inverted, 1 normal.
    GameControl::ejeY = store().GetInt(Prefs::ejeY);
}

void CanvasConfigurar::OnChangeSliderAmbiente() {
    // Divided, not multiplied by 0.1f: 9 then gives 0.9 exactly as a float shows it.
    float v = sliderAudioAmbiente->value() / 10;
    TxSliderAudioAmbiente->text = FormatVolumen(v);
    SoundManager::Instance->VolumenSoundAmbiente(v);
}

void CanvasConfigurar::OnChangeSliderAvisos() {
    float v = sliderAudioAvisos->value() / 10;
    TxSliderAudioAvisos->text = FormatVolumen(v);
    // The volume goes to the sound manager alone; this handler writes no preference itself.
    SoundManager::Instance->VolumenSoundAvisos(v);
}

void CanvasConfigurar::OnClickBtEditar() {
    // The name editor is reached through a hook; while none is set, the click does nothing.
    if (GameControl::Open_CambiarNombre) GameControl::Open_CambiarNombre();
}
