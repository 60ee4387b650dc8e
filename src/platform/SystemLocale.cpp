/*
 * Picks the game's language from environment strings: Read gathers the variables, and Language
 * walks them by priority, reducing each name with CodeOf before comparing, so case, territory and
 * encoding do not matter.
 */
#include "platform/SystemLocale.h"

#include <cctype>
#include <cstdlib>

namespace {
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The language code of a locale name, in lower case: "es" of "es_ES.UTF-8".
std::string CodeOf(const std::string& name) {
    std::string code = name.substr(0, name.find_first_of("_.@"));
    // The cast is needed because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

bool NamesALanguage(const std::string& name) {
    const std::string code = CodeOf(name);
    return !code.empty() && code != "c" && code != "posix";
}
}  // namespace

SystemLocale::Environment SystemLocale::Read() {
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

SystemLanguage SystemLocale::FromCode(const std::string& code) {
    return CodeOf(code) == "es" ? SystemLanguage::Spanish : SystemLanguage::English;
}

std::optional<SystemLanguage> SystemLocale::Language(const Environment& environment) {
    for (std::size_t start = 0; start <= environment.language.size();) {
        std::size_t end = environment.language.find(':', start);
        if (end == std::string::npos) end = environment.language.size();
        // From "fr:es_MX:en", fr is passed over and es_MX gives Spanish before en is seen.
        const std::string code = CodeOf(environment.language.substr(start, end - start));
        if (code == "es" || code == "en") return FromCode(code);
        start = end + 1;
    }
    for (const std::string* locale : {&environment.lcAll, &environment.lcMessages, &environment.lang}) {
        // Unlike in the list above, an unsupported language decides too: LC_ALL of fr_FR gives
        // English even when LANG is es_ES.
        if (NamesALanguage(*locale)) return FromCode(*locale);
    }
    return std::nullopt;
}
