#pragma once
#include <optional>
#include <string>

#include "platform/Device.h"

// The system language as the session's environment names it, one rule for
// every back end: the entries of LANGUAGE's list first, then LC_ALL,
// LC_MESSAGES and LANG. Empty entries and "C"/"POSIX" (no language) are
// skipped; in LANGUAGE's list, which names fallbacks, so are languages the
// game has no texts in. The first entry left decides: Spanish when its
// language code is "es".
class SystemLocale {
public:
    struct Environment {
        std::string language, lcAll, lcMessages, lang;
    };
    static Environment Read();

    // None when no entry names a language (nothing set, or only "C").
    static std::optional<SystemLanguage> Language(const Environment& environment);
    // Of a locale or language name: "es", "es_ES.UTF-8", "es@euro".
    static SystemLanguage FromCode(const std::string& code);
};
