/*
 * Keeps a table of default settings, writes the absent ones to the store, creates the install key
 * and turns stored numbers into usable ones. The table serves both the first write and the
 * fallback for an unreadable volume, so the two cannot drift apart.
 */
#include "services/Prefs.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <random>

#include "platform/KeyValueStore.h"

namespace {
struct Default {
    const std::string& key;
    StoredValue value;
};

// The fixed keys in table order, each with its default.
const std::vector<Default>& Defaults() {
    // The literal's type fixes the stored type: 0.1f is a float, 1 an int.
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

// The key's default must be a float; std::get throws for another type. Unlisted keys give 0.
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

bool Prefs::MakeInstallKey(KeyValueStore& store) {
    if (store.HasKey(clave_records)) return true;
    // From the system's random source, never the game's seeded draws: the
    // key must not follow from anything a recording says.
    unsigned char bytes[32];
    std::size_t got = 0;
#if !defined(__EMSCRIPTEN__)
    // (A browser has no getrandom; its random_device is the page's crypto source.)
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        // A signal interrupted the call, so it is retried with the bytes so far kept.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
#endif
    // Also the browser's path, where got stays 0. All 32 bytes are drawn again.
    if (got < sizeof bytes) {
        try {
            std::random_device device;
            for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
        } catch (const std::exception&) {
            return false;
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (const unsigned char b : bytes) {
        // High digit first: byte 0xA7 becomes "a7".
        key += kHex[b >> 4];
        key += kHex[b & 0x0F];
    }
    store.SetString(clave_records, key);
    return true;
}

float Prefs::Volume(const KeyValueStore& store, const std::string& key) {
    float volume = store.GetFloat(key);
    // NaN is tested first because clamp would pass it through. For "volumenAvisos", 3 becomes 1
    // and NaN becomes 0.5.
    return std::isnan(volume) ? DefaultFloat(key) : std::clamp(volume, 0.0f, 1.0f);
}

int Prefs::BestScore(const KeyValueStore& store) { return std::max(store.GetInt(best_score), 0); }
