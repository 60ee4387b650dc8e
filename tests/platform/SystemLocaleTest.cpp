// The system language from the session's environment: one rule for the
// headless and the desktop back ends.
#include "platform/SystemLocale.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Env = SystemLocale::Environment;
constexpr auto es = SystemLanguage::Spanish;
constexpr auto en = SystemLanguage::English;

struct Case {
    const char* what;
    Env environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    // Empty means that no variable names a language, which is not the same as English:
    // LANG=eu_ES.UTF-8 names one without texts and expects en, while C.UTF-8 names none.
    std::optional<SystemLanguage> expect;
};

// The rows fix the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, with the colon list inside LANGUAGE
// read from left to right. A language without texts is passed over while later entries remain:
// fr:de with LANG=es_ES.UTF-8 gives es, and eu_ES.UTF-8 falls back to en because nothing follows
// it.
const Case kCases[] = {
    {"nothing set", {"", "", "", ""}, std::nullopt},
    {"only C", {"", "C", "POSIX", "C.UTF-8"}, std::nullopt},
    {"LANG alone", {"", "", "", "es_ES.UTF-8"}, es},
    {"LANG English", {"", "", "", "en_GB.UTF-8"}, en},
    {"a language without texts", {"", "", "", "eu_ES.UTF-8"}, en},
    {"LANGUAGE before LANG", {"es", "", "", "en_US.UTF-8"}, es},
    {"LANGUAGE before LANG, the other way", {"en_GB:es", "", "", "es_ES.UTF-8"}, en},
    {"LC_ALL before LANG", {"", "es_MX.UTF-8", "", "en_US.UTF-8"}, es},
    {"LC_MESSAGES before LANG", {"", "", "es_AR", "en_US.UTF-8"}, es},
    {"LC_ALL before LC_MESSAGES", {"", "en_US", "es_ES", ""}, en},
    {"LANGUAGE before LC_ALL", {"es_ES", "en_US.UTF-8", "", ""}, es},
    {"LANGUAGE's fallbacks past languages without texts", {"fr:de_DE:es", "", "", "en_US"}, es},
    {"LANGUAGE without a language of the game", {"fr:de", "", "", "es_ES.UTF-8"}, es},
    {"empty and C entries of LANGUAGE", {"::C:POSIX:es", "", "", ""}, es},
    {"C in LC_ALL skipped", {"", "C", "", "es_ES.UTF-8"}, es},
    {"modifier and codeset", {"", "", "", "es@euro"}, es},
    {"upper case", {"", "", "", "ES_ES"}, es},
    {"a longer code starting es", {"", "", "", "est_EE"}, en},
};

TEST(SystemLocale, TheFirstEntryNamingALanguageDecides) {
    for (const Case& c : kCases) EXPECT_EQ(SystemLocale::Language(c.environment), c.expect) << c.what;
}

// C, POSIX and the empty string are expected to give English here, where Language is expected to
// give no answer. The est row keeps a longer code from passing for es by its first two letters.
TEST(SystemLocale, TheLanguageCodeOfALocaleName) {
    const struct {
        const char* code;
        SystemLanguage expect;
    } cases[] = {{"es", es}, {"ES", es}, {"es_ES.UTF-8", es}, {"es@euro", es}, {"en", en},
                 {"C", en},  {"POSIX", en}, {"est", en},       {"", en}};
    for (const auto& c : cases) EXPECT_EQ(SystemLocale::FromCode(c.code), c.expect) << c.code;
}

}  // namespace
