/*
 * Maps the pointer's x within the drawn rectangle to the value range: 50 units into a width of
 * 200, with range 0 to 10, gives 2.5.
 */
#include "platform/Slider.h"

#include <cmath>

#include "platform/RectTransform.h"

float Slider::Constrain(float v) const {
    v = Mathf::Clamp(v, minValue, maxValue);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    float c = Constrain(v);
    if (c == value_) return;
    value_ = c;
    // A handler may edit the list while the copy is walked.
    auto copy = onValueChanged;
    for (auto& h : copy) h(value_);
}

void Slider::PointerDrag(int, Vec2 at) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt || !interactable) return;
    auto r = rt->DrawnRect();
    if (r.width() <= 0) return;
    float t = Mathf::Clamp01((at.x - r.x0) / r.width());
    SetValue(minValue + t * (maxValue - minValue));
}
