#include "screens/CanvasNombre.h"

#include <algorithm>
#include <string_view>

#include "game/GameControl.h"
#include "platform/InputField.h"
#include "platform/KeyValueStore.h"
#include "platform/Text.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"
#include "services/SoundManager.h"

namespace {
// White space as Unicode counts it, in UTF-8: what a phone keyboard may put
// at either end of a name besides plain spaces.
const std::string kWhiteSpace[] = {
    " ", "\t", "\n", "\v", "\f", "\r", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80",
    "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
    "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

std::size_t WhiteSpaceAtStart(std::string_view s) {
    for (const std::string& w : kWhiteSpace)
        if (s.substr(0, w.size()) == w) return w.size();
    return 0;
}

std::size_t WhiteSpaceAtEnd(std::string_view s) {
    for (const std::string& w : kWhiteSpace)
        if (s.size() >= w.size() && s.substr(s.size() - w.size()) == w) return w.size();
    return 0;
}
}  // namespace

std::string CanvasNombre::LimpiarNombre(const std::string& typed) {
    std::string name = typed;
    std::replace(name.begin(), name.end(), '_', ' ');
    std::string_view rest = name;
    while (std::size_t n = WhiteSpaceAtStart(rest)) rest.remove_prefix(n);
    while (std::size_t n = WhiteSpaceAtEnd(rest)) rest.remove_suffix(n);
    return std::string(rest);
}

void CanvasNombre::Start() {
    tx_titulo->text = Idiomas::GetString("necesario");
    tx_maximo->text = Idiomas::GetString("maximo");
    placeHolder->text = Idiomas::GetString("place_holder");
    gameObject().SetActive(false);
}

void CanvasNombre::OnEnable() {
    if (mainInputField) mainInputField->SetText(store().GetString(Prefs::nombre));
}

void CanvasNombre::BtGuardaNombreOnClick(Transform& pos) {
    std::string nombre = LimpiarNombre(mainInputField->text());
    if (nombre.empty()) return;
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(pos));
    SoundManager::Instance->PlaySound(Sounds::boton);
    store().SetString(Prefs::nombre, nombre);
    mainInputField->SetText(store().GetString(Prefs::nombre));
}
