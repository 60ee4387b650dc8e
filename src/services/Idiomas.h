#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>

#include "platform/Component.h"

enum class Idioma { es = 0, en = 1 };

// The game's text table in Spanish and English, chosen once from the system
// language. Other components reach it through the two class-wide references.
class Idiomas : public Component {
public:
    static inline std::function<std::string(const std::string&)> GetString;
    static inline std::function<std::string(const std::string&)> GetAldeaDestruida;
    static void ResetClassState() {
        GetString = nullptr;
        GetAldeaDestruida = nullptr;
    }

    Idioma idioma = Idioma::en;
    std::map<std::string, std::array<std::string, 2>> Lenguages;

    // Throws std::out_of_range for a key that is not in the table.
    std::string Texto(const std::string& clave) const;
    std::string AldeaDestruida(const std::string& nombre) const;

    void Awake() override;
};
