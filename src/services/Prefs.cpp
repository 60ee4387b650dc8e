#include "services/Prefs.h"

#include "platform/KeyValueStore.h"

void Prefs::WriteMissingDefaults(KeyValueStore& store) {
    struct Default {
        const std::string& key;
        StoredValue value;
    };
    const Default defaults[] = {
        {MostrarAlInicio, 1},     {vibracion, 1},        {volumen, 1},
        {dragon_selected, 0},     {volumenAmbiente, 0.1f}, {volumenAvisos, 0.5f},
        {control, std::string("joystick")}, {ejeY, 1},   {nombre, std::string()},
        {best_score, 0},          {dragon_fuego, 1},     {dragon_acido, 0},
        {dragon_sonico, 0},       {dragon_hielo, 0},     {dragon_electrico, 0},
    };
    for (const auto& d : defaults) {
        if (!store.HasKey(d.key)) store.WriteDefault(d.key, d.value);
    }
}
