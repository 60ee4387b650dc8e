#include "screens/CanvasTeclas.h"

#include "game/GameControl.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/InputRouter.h"
#include "platform/KeyValueStore.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"
#include "services/SoundManager.h"
#include "services/Teclas.h"

void CanvasTeclas::Start() {
    // The stored keys from the first frame on, whether or not this screen is ever opened.
    if (InputRouter* router = services().input) router->SetKeyMap(Teclas::Load(store()));
    if (toogle_pantalla_completa)
        toogle_pantalla_completa->onValueChanged.push_back([this](bool) { TogglePantallaCompletaChange(); });
    if (tx_titulo) tx_titulo->text = Idiomas::GetString("teclas_titulo");
    if (tx_pantalla_completa) tx_pantalla_completa->text = Idiomas::GetString("pantalla_completa");
    if (tx_teclado) tx_teclado->text = Idiomas::GetString("cj_teclado");
    if (tx_mando) tx_mando->text = Idiomas::GetString("cj_mando");
    for (int i = 0; i < kAcciones; ++i)
        if (tx_acciones[static_cast<std::size_t>(i)])
            tx_acciones[static_cast<std::size_t>(i)]->text =
                Idiomas::GetString(std::string("accion_") + Teclas::Accion(static_cast<InputAction>(i)));
    SetCaption(BtTeclasDefecto, Idiomas::GetString("teclas_por_defecto"));
    Rotular();
    gameObject().SetActive(false);
}

void CanvasTeclas::OnEnable() {
    // What the window is now: F11 or the command line may have changed it.
    if (toogle_pantalla_completa && services().device)
        toogle_pantalla_completa->SetIsOnWithoutNotify(services().device->Fullscreen());
    if (Idiomas::GetString) Rotular();
}

void CanvasTeclas::OnDisable() {
    // Leaving while a key was awaited takes nothing.
    if (esperando_ >= 0 && services().input) services().input->CaptureNext({});
    esperando_ = -1;
}

void CanvasTeclas::TogglePantallaCompletaChange() {
    SoundManager::Instance->PlaySound(Sounds::boton);
    bool on = toogle_pantalla_completa->isOn();
    store().SetInt(Prefs::pantalla_completa, on ? 1 : 0);
    if (services().device) services().device->SetFullscreen(on);
}

void CanvasTeclas::CambiarTecla(int accion, bool mando) {
    InputRouter* router = services().input;
    if (!router || accion < 0 || accion >= kAcciones) return;
    SoundManager::Instance->PlaySound(Sounds::boton);
    esperando_ = accion;
    esperandoMando_ = mando;
    Rotular();
    InputRouter::Capture c;
    c.pad = mando;
    c.done = [this, accion, mando](bool cancelled, InputKey key, PadButton button) {
        esperando_ = -1;
        InputKeyMap map = services().input->keyMap();
        auto a = static_cast<InputAction>(accion);
        if (!cancelled) {
            if (!mando && Teclas::Acepta(a, key)) map.Bind(a, key);
            if (mando && Teclas::Acepta(button)) map.Bind(a, button);
        }
        Aplicar(map);
    };
    router->CaptureNext(std::move(c));
}

void CanvasTeclas::PorDefecto() {
    SoundManager::Instance->PlaySound(Sounds::boton);
    if (services().input) services().input->CaptureNext({});
    esperando_ = -1;
    Aplicar(InputKeyMap{});
}

void CanvasTeclas::Aplicar(const InputKeyMap& map) {
    if (InputRouter* router = services().input) router->SetKeyMap(map);
    Teclas::Save(store(), map);
    Rotular();
}

void CanvasTeclas::Rotular() {
    InputKeyMap map = services().input ? services().input->keyMap() : InputKeyMap{};
    const std::string waiting = Idiomas::GetString(esperandoMando_ ? "pulsa_boton" : "pulsa_tecla");
    for (int i = 0; i < kAcciones; ++i) {
        auto a = static_cast<InputAction>(i);
        auto at = static_cast<std::size_t>(i);
        SetCaption(teclas[at], esperando_ == i && !esperandoMando_ ? waiting : Teclas::Nombre(map.key(a)));
        SetCaption(mandos[at], esperando_ == i && esperandoMando_ ? waiting : Teclas::Nombre(map.pad(a)));
    }
}

void CanvasTeclas::SetCaption(Button* b, const std::string& text) {
    if (!b) return;
    if (Text* t = b->gameObject().GetComponentInChildren<Text>()) t->text = text;
}
