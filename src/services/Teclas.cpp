#include "services/Teclas.h"

#include <stdexcept>

#include "platform/KeyValueStore.h"
#include "services/Idiomas.h"

namespace {
const char* const kNombresAcciones[] = {"izquierda", "derecha", "arriba", "abajo", "fuego", "mas", "menos", "pausa"};
static_assert(sizeof kNombresAcciones / sizeof kNombresAcciones[0] == static_cast<std::size_t>(InputKeyMap::kActions));

// Keys that keep a fixed meaning of their own take no action: Tab and
// Return walk and press the menus, Backspace edits, F11 is fullscreen, and
// Escape, always back, may only be the pause key. Gamepad B is always back.
bool Bindable(InputAction a, InputKey k) {
    if (k == InputKey::Escape) return a == InputAction::Pause;
    return k != InputKey::Tab && k != InputKey::Return && k != InputKey::Backspace && k != InputKey::F11 &&
           k != InputKey::Count;
}
bool Bindable(PadButton b) { return b != PadButton::B && b != PadButton::Count; }

std::string Text(const std::string& key, const std::string& fallback) {
    if (!Idiomas::GetString) return fallback;
    try {
        return Idiomas::GetString(key);
    } catch (const std::out_of_range&) {
        return fallback;
    }
}
}  // namespace

const char* Teclas::Accion(InputAction a) {
    auto i = static_cast<int>(a);
    return i >= 0 && i < InputKeyMap::kActions ? kNombresAcciones[i] : "?";
}

InputKeyMap Teclas::Load(const KeyValueStore& store) {
    InputKeyMap map;
    // Each stored binding that names a key the action may have goes on it,
    // in the actions' order; one that does not leaves the action as it is.
    // Binding swaps, so no key or button ends up on two actions.
    for (int i = 0; i < kAcciones; ++i) {
        auto a = static_cast<InputAction>(i);
        InputKey k;
        if (store.HasKey(KeyOf(a)) && InputKeys::FromName(store.GetString(KeyOf(a)), k) && Bindable(a, k))
            map.Bind(a, k);
        PadButton b;
        if (store.HasKey(PadKeyOf(a)) && InputKeyMap::PadFromName(store.GetString(PadKeyOf(a)), b) && Bindable(b))
            map.Bind(a, b);
    }
    return map;
}

void Teclas::Save(KeyValueStore& store, const InputKeyMap& map) {
    for (int i = 0; i < kAcciones; ++i) {
        auto a = static_cast<InputAction>(i);
        store.SetString(KeyOf(a), InputKeys::Name(map.key(a)));
        store.SetString(PadKeyOf(a), InputKeyMap::PadName(map.pad(a)));
    }
}

void Teclas::Reset(KeyValueStore& store) { Save(store, InputKeyMap{}); }

bool Teclas::Acepta(InputAction a, InputKey key) { return Bindable(a, key); }
bool Teclas::Acepta(PadButton button) { return Bindable(button); }

std::string Teclas::Nombre(InputKey key) {
    switch (key) {
        case InputKey::Left: return "\u2190";
        case InputKey::Right: return "\u2192";
        case InputKey::Up: return "\u2191";
        case InputKey::Down: return "\u2193";
        case InputKey::Space: return Text("tecla_espacio", "Space");
        case InputKey::Escape: return "Esc";
        case InputKey::Return: return Text("tecla_intro", "Enter");
        default: return InputKeys::Name(key);
    }
}

std::string Teclas::Nombre(PadButton button) {
    switch (button) {
        case PadButton::DpadLeft: return Text("mando_cruceta", "D-pad") + " \u2190";
        case PadButton::DpadRight: return Text("mando_cruceta", "D-pad") + " \u2192";
        case PadButton::DpadUp: return Text("mando_cruceta", "D-pad") + " \u2191";
        case PadButton::DpadDown: return Text("mando_cruceta", "D-pad") + " \u2193";
        default: return InputKeyMap::PadName(button);
    }
}

std::string Teclas::Rellenar(std::string plantilla, const InputKeyMap& map, bool mando) {
    for (int i = 0; i < kAcciones; ++i) {
        auto a = static_cast<InputAction>(i);
        const std::string mark = std::string("{") + Accion(a) + "}";
        const std::string name = mando ? Nombre(map.pad(a)) : Nombre(map.key(a));
        for (std::size_t at = plantilla.find(mark); at != std::string::npos; at = plantilla.find(mark, at + name.size()))
            plantilla.replace(at, mark.size(), name);
    }
    return plantilla;
}
