#include "services/Prefs.h"

#include <algorithm>
#include <cmath>

#include "platform/KeyValueStore.h"

namespace {
struct Default {
    const std::string& key;
    StoredValue value;
};

// The fixed keys in table order, each with its default.
const std::vector<Default>& Defaults() {
    static const std::vector<Default> defaults = {
        {Prefs::MostrarAlInicio, 1},     {Prefs::vibracion, 1},
        {Prefs::volumen, 1},             {Prefs::dragon_selected, 0},
        {Prefs::volumenAmbiente, 0.1f},  {Prefs::volumenAvisos, 0.5f},
        {Prefs::control, std::string("joystick")}, {Prefs::ejeY, 1},
        {Prefs::nombre, std::string()},  {Prefs::best_score, 0},
        {Prefs::dragon_fuego, 1},        {Prefs::dragon_acido, 0},
        {Prefs::dragon_sonico, 0},       {Prefs::dragon_hielo, 0},
        {Prefs::dragon_electrico, 0},
    };
    return defaults;
}

float DefaultFloat(const std::string& key) {
    for (const Default& d : Defaults())
        if (d.key == key) return std::get<float>(d.value);
    return 0;
}
}  // namespace

void Prefs::WriteMissingDefaults(KeyValueStore& store) {
    for (const Default& d : Defaults()) {
        if (!store.HasKey(d.key)) store.WriteDefault(d.key, d.value);
    }
}

float Prefs::Volume(const KeyValueStore& store, const std::string& key) {
    float volume = store.GetFloat(key);
    return std::isnan(volume) ? DefaultFloat(key) : std::clamp(volume, 0.0f, 1.0f);
}

int Prefs::BestScore(const KeyValueStore& store) { return std::max(store.GetInt(best_score), 0); }
