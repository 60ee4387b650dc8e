#pragma once
#include "platform/Device.h"

// A device whose tilt the test sets by hand.
class FakeDevice : public Device {
public:
    Vec3 acceleration;
    void OpenURL(const std::string&) override {}
    SystemLanguage GetSystemLanguage() const override { return SystemLanguage::English; }
    Vec3 Acceleration() const override { return acceleration; }
    void Vibrate(int) override {}
    void KeepScreenOn(bool) override {}
    void Quit() override {}
};
