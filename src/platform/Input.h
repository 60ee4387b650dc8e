#pragma once
#include <map>
#include <string>

#include "platform/Math.h"

// Steering input of the frame: named axes (the virtual joystick writes
// "Horizontal" and "Vertical"; keyboards and gamepads write the same ones).
class Input {
public:
    float GetAxis(const std::string& name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.0f : it->second;
    }
    void SetAxis(const std::string& name, float value) { axes_[name] = Mathf::Clamp(value, -1.0f, 1.0f); }

private:
    std::map<std::string, float> axes_;
};
