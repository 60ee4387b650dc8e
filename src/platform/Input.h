#pragma once
#include <map>
#include <string>

#include "platform/InputBindings.h"
#include "platform/Math.h"

// Input of the frame: named axes (the virtual joystick writes
// "Horizontal" and "Vertical"; keyboards and gamepads write the same ones).
class Input {
public:
    float GetAxis(const std::string& name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.0f : it->second;
    }
    void SetAxis(const std::string& name, float value) { axes_[name] = Mathf::Clamp(value, -1.0f, 1.0f); }
    // The device the player used last, which decides the controls and
    // prompts on the screen. Touch until told otherwise.
    InputDevice device() const { return device_; }
    void SetDevice(InputDevice d) { device_ = d; }

private:
    std::map<std::string, float> axes_;
    InputDevice device_ = InputDevice::Touch;
};
