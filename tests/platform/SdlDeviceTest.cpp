// The desktop's device services: the language from the locale, and the
// things the game asks of the system without a crash on this machine.
#if defined(EMBERKEEP_DESKTOP)
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/SdlTestSupport.h"
#include "platform/sdl/SdlDevice.h"

namespace {

TEST(SdlDeviceLanguage, LanguageCodeDecides) {
    struct Case {
        const char* code;
        SystemLanguage expect;
    };
    const Case cases[] = {{"es", SystemLanguage::Spanish},  {"ES", SystemLanguage::Spanish},
                          {"en", SystemLanguage::English},  {"C", SystemLanguage::English},
                          {"POSIX", SystemLanguage::English}, {"est", SystemLanguage::English},
                          {"", SystemLanguage::English},    {nullptr, SystemLanguage::English}};
    for (const Case& c : cases)
        EXPECT_EQ(SdlDevice::LanguageFromCode(c.code), c.expect) << (c.code ? c.code : "(null)");
}

TEST(SdlDeviceLanguage, FollowsTheLocaleOfTheSession) {
    std::unique_ptr<SdlPlatform> platform;
    SDLTEST_OPEN_OR_SKIP(platform, 160, 90);
    struct Case {
        const char* lang;
        SystemLanguage expect;
    };
    const Case cases[] = {{"es_ES.UTF-8", SystemLanguage::Spanish}, {"es_MX", SystemLanguage::Spanish},
                          {"en_GB.UTF-8", SystemLanguage::English}, {"C", SystemLanguage::English},
                          {"POSIX", SystemLanguage::English},       {"eu_ES.UTF-8", SystemLanguage::English}};
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(v);
    for (const Case& c : cases) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(platform->device().GetSystemLanguage(), c.expect) << c.lang;
    }
    unsetenv("LANG");
    EXPECT_EQ(platform->device().GetSystemLanguage(), SystemLanguage::English) << "no locale at all";
}

TEST(SdlDeviceServices, SystemRequestsWithoutHardwareAreHarmless) {
    std::unique_ptr<SdlPlatform> platform;
    SDLTEST_OPEN_OR_SKIP(platform, 160, 90);
    Device& d = platform->device();
    d.Vibrate(200);   // no gamepad: nothing happens
    d.Vibrate(-5);
    d.KeepScreenOn(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    d.KeepScreenOn(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    d.OpenURL("");    // nothing to open
    Vec3 a = d.Acceleration();
    EXPECT_NEAR(std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), 1.0f, 0.5f) << "about one gravity";
}

}  // namespace
#endif
