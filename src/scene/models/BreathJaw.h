#pragma once
#include "platform/Component.h"

// Opens the dragon's mouth while its breath flows and closes it after, on
// top of whatever the dragon's animation does with the jaw. Sits on the
// breath's object, somewhere under the animated dragon.
class BreathJaw : public Component {
public:
    float open = 0.8f;          // how far the mouth opens (1 = wide)
    float openPerSecond = 6;   // how fast it gets there and back

    void Update() override;

private:
    float now_ = 0;
};
