#include "platform/sdl/SdlDevice.h"

#include <cstdio>

#include "platform/SystemLocale.h"
#include "platform/sdl/SdlGamepads.h"
#if defined(EMBERKEEP_WEB)
#include "platform/web/WebPage.h"
#endif

SdlDevice::SdlDevice(SdlGamepads* gamepads) : gamepads_(gamepads) {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) break;
    }
}

SdlDevice::~SdlDevice() {
    if (sensor_) SDL_SensorClose(sensor_);
}

void SdlDevice::OpenURL(const std::string& url) {
    if (url.empty()) return;
    if (SDL_OpenURL(url.c_str()) != 0) std::fprintf(stderr, "device: cannot open %s: %s\n", url.c_str(), SDL_GetError());
}

// The environment decides as in a headless run; SDL's list (which reads only
// LANG and LANGUAGE here, but the system's settings where there are no such
// variables) only where the environment names no language.
SystemLanguage SdlDevice::GetSystemLanguage() const {
    if (auto language = SystemLocale::Language(SystemLocale::Read())) return *language;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return SystemLanguage::English;
    SystemLanguage lang = locales[0].language ? SystemLocale::FromCode(locales[0].language) : SystemLanguage::English;
    SDL_free(locales);
    return lang;
}

Vec3 SdlDevice::Acceleration() const {
#if defined(EMBERKEEP_WEB)
    // The browser's motion sensor reports the push against gravity, as SDL's does.
    if (std::optional<Vec3> m = WebPage::Motion()) {
        constexpr float g = SDL_STANDARD_GRAVITY;
        return {-m->x / g, -m->y / g, -m->z / g};
    }
#endif
    if (sensor_) {
        float data[3] = {0, 0, 0};
        if (SDL_SensorGetData(sensor_, data, 3) == 0) {
            // SDL reports the push against gravity (up); the game reads gravity
            // itself, pointing down, as phones report it to it.
            constexpr float g = SDL_STANDARD_GRAVITY;
            return {-data[0] / g, -data[1] / g, -data[2] / g};
        }
    }
    // Lying flat, face up: gravity along -z, plus the simulated tilt.
    return {tilt_.x, tilt_.y, -1.0f};
}

void SdlDevice::Vibrate(int milliseconds) {
#if defined(EMBERKEEP_WEB)
    WebPage::Vibrate(milliseconds);
#endif
    if (gamepads_) gamepads_->Rumble(milliseconds);
}

void SdlDevice::KeepScreenOn(bool on) { on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); }

bool SdlDevice::Fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlDevice::SetFullscreen(bool on) {
    if (!window_ || Fullscreen() == on) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        std::fprintf(stderr, "window: fullscreen switch refused: %s\n", SDL_GetError());
}
