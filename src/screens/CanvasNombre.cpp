/*
 * Edits the player's stored name: OnEnable loads it into the field, and the save button cleans
 * what was typed and stores the result.
 */
#include "screens/CanvasNombre.h"

#include <algorithm>

#include "NameRules.h"
#include "game/GameControl.h"
#include "platform/InputField.h"
#include "platform/KeyValueStore.h"
#include "platform/Text.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"
#include "services/SoundManager.h"

std::string CanvasNombre::LimpiarNombre(const std::string& typed) {
    std::string name = typed;
    // Comes before Clean, so that underscores at the ends are trimmed as spaces: "_Ana_" ends up
    // as "Ana".
    std::replace(name.begin(), name.end(), '_', ' ');
    return records::names::Clean(name);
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
    // A name with nothing left after cleaning keeps the old one, with no click effect or sound.
    if (nombre.empty()) return;
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(pos));
    SoundManager::Instance->PlaySound(Sounds::boton);
    store().SetString(Prefs::nombre, nombre);
    // Shows the player the name as it was kept, which may differ from what was typed.
    mainInputField->SetText(store().GetString(Prefs::nombre));
}
