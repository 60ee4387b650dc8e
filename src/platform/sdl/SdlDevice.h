#pragma once
#include <SDL.h>

#include <string>

#include "platform/Device.h"

class SdlGamepads;

// The desktop around the game: the browser, the locale, a real
// accelerometer when there is one (else a tilt the keys and the right stick
// set), gamepad rumble for vibration, the screen saver, and quitting.
class SdlDevice : public Device {
public:
    explicit SdlDevice(SdlGamepads* gamepads);
    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    void OpenURL(const std::string& url) override;
    SystemLanguage GetSystemLanguage() const override;
    Vec3 Acceleration() const override;
    void Vibrate(int milliseconds) override;
    void KeepScreenOn(bool on) override;
    void Quit() override { quitRequested_ = true; }
    void SetFullscreen(bool on) override;
    bool Fullscreen() const override;
    void AttachWindow(SDL_Window* window) { window_ = window; }

    bool quitRequested() const { return quitRequested_; }
    // The tilt used when no sensor is present, in units of gravity on x and y.
    void SetSimulatedTilt(Vec2 tilt) override { tilt_ = tilt; }
    Vec2 simulatedTilt() const { return tilt_; }
    bool hasSensor() const { return sensor_ != nullptr; }

private:
    SdlGamepads* gamepads_;
    SDL_Window* window_ = nullptr;
    SDL_Sensor* sensor_ = nullptr;
    Vec2 tilt_;
    bool quitRequested_ = false;
};
