// The desktop's device services: the language from the locale, and the
// things the game asks of the system without a crash on this machine.
#if defined(EMBERKEEP_DESKTOP)
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/SdlTestSupport.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/sdl/SdlDevice.h"

namespace {

// Window and headless runs read the same language from the same session.
TEST(SdlDeviceLanguage, AgreesWithAHeadlessRunOnEveryEnvironment) {
    std::unique_ptr<SdlPlatform> platform;
    SDLTEST_OPEN_OR_SKIP(platform, 160, 90);
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        SystemLanguage expect;
    };
    // An empty string stands for an unset variable. LANGUAGE, LC_ALL and LC_MESSAGES each win over
    // a LANG that names the other language. In "fr:es", a list in order of preference, French is
    // passed over and Spanish taken. Plain "C" and no setting at all both give English.
    const Case cases[] = {
        {"", "", "", "es_ES.UTF-8", SystemLanguage::Spanish},
        {"", "", "", "C", SystemLanguage::English},
        {"", "", "", "", SystemLanguage::English},
        {"en", "", "", "es_ES.UTF-8", SystemLanguage::English},
        {"es", "", "", "en_GB.UTF-8", SystemLanguage::Spanish},
        {"", "es_ES.UTF-8", "", "en_GB.UTF-8", SystemLanguage::Spanish},
        {"", "", "es_MX", "en_GB.UTF-8", SystemLanguage::Spanish},
        {"", "en_US", "", "es_ES", SystemLanguage::English},
        {"fr:es", "", "", "", SystemLanguage::Spanish},
    };
    // Same order as the values array below, since one index walks both.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const Case& c : cases) {
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        // Empty values are unset rather than skipped, or a variable from the previous row would
        // leak into this one.
        for (int i = 0; i < 4; ++i) *values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        const std::string what = std::string(c.language) + "|" + c.lcAll + "|" + c.lcMessages + "|" + c.lang;
        // Both readers are asked under the same environment, so a difference between them shows up
        // on the row that causes it.
        EXPECT_EQ(platform->device().GetSystemLanguage(), c.expect) << what;
        EXPECT_EQ(HeadlessDevice::FromEnvironment(), c.expect) << what;
    }
    for (const char* name : names) unsetenv(name);
}

TEST(SdlDeviceServices, SystemRequestsWithoutHardwareAreHarmless) {
    std::unique_ptr<SdlPlatform> platform;
    SDLTEST_OPEN_OR_SKIP(platform, 160, 90);
    Device& d = platform->device();
    d.Vibrate(200);   // no gamepad: nothing happens
    d.Vibrate(-5);
    d.KeepScreenOn(true);
    // SDL tracks the screen saver, the opposite of keeping the screen on, so the expectations are
    // inverted.
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    d.KeepScreenOn(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    d.OpenURL("");    // nothing to open
    Vec3 a = d.Acceleration();
    // The length is checked rather than a direction, because a real sensor may report any pose.
    // The margin accepts 0.5 to 1.5; a still (0, 0, -1) gives exactly 1.
    EXPECT_NEAR(std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), 1.0f, 0.5f) << "about one gravity";
}

}  // namespace
#endif
