#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"

// Keeps a log of the addresses handed to the system and the vibrations, and
// passes every call on to the real device.
class RecordingDevice : public Device {
public:
    explicit RecordingDevice(Device& inner) : inner_(inner) {}
    void OpenURL(const std::string& url) override;
    SystemLanguage GetSystemLanguage() const override { return language ? *language : inner_.GetSystemLanguage(); }
    // Clamped to what a device could report (±10 g), whatever the source.
    Vec3 Acceleration() const override;
    void SetSimulatedTilt(Vec2 tilt) override { inner_.SetSimulatedTilt(tilt); }
    static constexpr float kMaxAcceleration = 10;
    void Vibrate(int milliseconds) override;
    void KeepScreenOn(bool on) override;
    void Quit() override;
    void SetFullscreen(bool on) override { inner_.SetFullscreen(on); }
    bool Fullscreen() const override { return inner_.Fullscreen(); }

    std::vector<std::string> TakeUrls();
    std::vector<std::string> urls;       // every address so far
    std::vector<int> vibrations;         // milliseconds of each vibration
    bool screenKeptOn = false;
    bool quitRequested = false;
    // A language chosen by the player over the system's.
    std::optional<SystemLanguage> language;
    // A tilt set by a script or the autopilot, over the device's own.
    std::optional<Vec3> acceleration;

private:
    Device& inner_;
    std::size_t taken_ = 0;
};
