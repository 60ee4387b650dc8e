/*
 * A release over the switch goes through Tap to SetIsOn, which turns group mates off, their
 * handlers included, before calling this switch's own.
 */
#include "platform/Toggle.h"

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    if (on && group)
        for (Toggle* other : group->toggles)
            if (other != this) other->SetIsOn(false);
    auto copy = onValueChanged;
    for (auto& h : copy) h(isOn_);
}

void Toggle::Tap() {
    if (!interactable) return;
    if (isOn_ && group && !group->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::PointerUp(int, Vec2, bool over) {
    if (over) Tap();
}
