#pragma once
#include <string>

class KeyValueStore;

// The stored settings of the game: the fixed keys and their defaults.
// Villages add one "aldea_<n>" key each (written by the village registry).
class Prefs {
public:
    static inline const std::string MostrarAlInicio = "MostrarAlInicio";
    static inline const std::string vibracion = "vibracion";
    static inline const std::string volumen = "volumen";
    static inline const std::string dragon_selected = "dragon_selected";
    static inline const std::string volumenAmbiente = "volumenAmbiente";
    static inline const std::string volumenAvisos = "volumenAvisos";
    static inline const std::string control = "control";
    static inline const std::string ejeY = "ejeY";
    static inline const std::string nombre = "nombre";
    static inline const std::string best_score = "best_score";
    static inline const std::string dragon_fuego = "dragon_fuego";
    static inline const std::string dragon_acido = "dragon_acido";
    static inline const std::string dragon_sonico = "dragon_sonico";
    static inline const std::string dragon_hielo = "dragon_hielo";
    static inline const std::string dragon_electrico = "dragon_electrico";
    // Written once the player chooses in the settings (no default written):
    // 1 full screen, 0 a window; a window run starts with it.
    static inline const std::string pantalla_completa = "pantalla_completa";
    // The install's secret (64 hexadecimal digits), made at the first start:
    // a records table that verifies gives a name to the install that first
    // verified a game under it, and knows the install by this. Never shown,
    // never recorded, masked in dumps.
    static inline const std::string clave_records = "clave_records";

    // Writes the default of every fixed key that is absent, in table order;
    // a present key is never touched.
    static void WriteMissingDefaults(KeyValueStore& store);
    // Makes the install's key when the store has none; false when no random
    // source answered (the key is then made at a later start).
    static bool MakeInstallKey(KeyValueStore& store);
    // What a dump shows of a stored key's text: the install's key masked.
    static constexpr const char* kSecretShown = "(secret)";

    // The skins "dragon_selected" numbers: 0 fire, 1 acid, 2 sonic, 3 ice, 4 electric.
    static constexpr int kSkins = 5;

    // What the game uses of a stored value, the same on every screen: a damaged
    // or hand-edited file can hold any number.
    // A volume ("volumenAmbiente", "volumenAvisos") within 0 to 1; the key's
    // default where the stored value is no number.
    static float Volume(const KeyValueStore& store, const std::string& key);
    // The best score, never below 0 (what the records request sends).
    static int BestScore(const KeyValueStore& store);
    static std::string AldeaKey(int index) { return "aldea_" + std::to_string(index); }
};
