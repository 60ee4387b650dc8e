#include "platform/headless/HeadlessDevice.h"

#include <cstdlib>
#include <string>

SystemLanguage HeadlessDevice::FromEnvironment() {
    for (const char* var : {"LANG", "LANGUAGE"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string value(v);
        if (value == "C" || value == "POSIX" || value.rfind("C.", 0) == 0) return SystemLanguage::English;
        // LANGUAGE may list several ("es:en"); the first one counts.
        std::string first = value.substr(0, value.find_first_of(":_.@"));
        return first == "es" ? SystemLanguage::Spanish : SystemLanguage::English;
    }
    return SystemLanguage::English;
}
