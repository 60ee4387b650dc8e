#pragma once
#include <functional>
#include <vector>

#include "platform/Selectable.h"

class ToggleGroup;

// An on/off switch. In an exclusive group switching one on switches the
// others off, and the one that is on cannot be tapped off.
class Toggle : public Selectable {
public:
    ToggleGroup* group = nullptr;
    std::vector<std::function<void(bool)>> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // What a tap does.
    void Tap();

    void PointerUp(int pointer, Vec2 at, bool over) override;

private:
    bool isOn_ = false;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    std::vector<Toggle*> toggles;
};
