#pragma once
#include <string>

#include "platform/Math.h"

// The system language as the platform names it; only the values the game
// looks at are listed.
enum class SystemLanguage : int {
    Catalan = 5,
    English = 10,
    Portuguese = 28,
    Spanish = 34,
    Unknown = 42,
};

// The operating system and the device around the game.
class Device {
public:
    virtual ~Device() = default;
    // Hands an address to the system's handler (browser, mail, store).
    virtual void OpenURL(const std::string& url) = 0;
    virtual SystemLanguage GetSystemLanguage() const = 0;
    // Acceleration in device axes, in units of gravity.
    virtual Vec3 Acceleration() const = 0;
    // The tilt the keys or a stick give where there is no sensor, in units
    // of gravity on x and y; a device with a real sensor ignores it.
    virtual void SetSimulatedTilt(Vec2) {}
    virtual void Vibrate(int milliseconds) = 0;
    virtual void KeepScreenOn(bool on) = 0;
    // Full screen or in a window, where the device has windows.
    virtual void SetFullscreen(bool) {}
    virtual bool Fullscreen() const { return false; }
    virtual void Quit() = 0;
};
