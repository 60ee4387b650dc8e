#pragma once
#include "platform/Device.h"

// The device of a run without a window: the language it is given, an
// acceleration that scripts set, and nothing handed to the system.
class HeadlessDevice : public Device {
public:
    explicit HeadlessDevice(SystemLanguage language = SystemLanguage::English) : language_(language) {}
    void OpenURL(const std::string&) override {}
    SystemLanguage GetSystemLanguage() const override { return language_; }
    Vec3 Acceleration() const override { return acceleration + Vec3{tilt_.x, tilt_.y, 0}; }
    void SetSimulatedTilt(Vec2 tilt) override { tilt_ = tilt; }
    void Vibrate(int) override {}
    void KeepScreenOn(bool) override {}
    void Quit() override {}
    // No window: the wish is kept, so the settings read back what they asked.
    void SetFullscreen(bool on) override { fullscreen_ = on; }
    bool Fullscreen() const override { return fullscreen_; }

    Vec3 acceleration{0, 0, -1};  // lying flat, screen up

    // The language the environment names (SystemLocale's rule); English where
    // it names none.
    static SystemLanguage FromEnvironment();

private:
    SystemLanguage language_;
    Vec2 tilt_;
    bool fullscreen_ = false;
};
