#pragma once
#include <functional>
#include <vector>

#include "platform/Selectable.h"

// A horizontal slider; a drag sets the value from the pointer's x.
class Slider : public Selectable {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    std::vector<std::function<void(float)>> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range; the handlers run when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value_ = Constrain(v); }
    float NormalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

    void PointerDown(int pointer, Vec2 at) override { PointerDrag(pointer, at); }
    void PointerDrag(int pointer, Vec2 at) override;

private:
    float Constrain(float v) const;
    float value_ = 0;
};
