#pragma once
#include "platform/Math.h"

// Colours of the widgets that have no picture of their own. The app may set
// its own; the defaults are neutral.
struct UiStyle {
    Color sliderTrack{0.05f, 0.05f, 0.06f, 0.55f};
    Color sliderFill{0.95f, 0.62f, 0.22f, 1};
    Color sliderHandle{1, 1, 1, 1};
    Color toggleBox{1, 1, 1, 0.9f};
    Color toggleCheck{0.12f, 0.12f, 0.14f, 1};
    Color joystickBase{1, 1, 1, 0.22f};
    Color joystickKnob{1, 1, 1, 0.55f};
    Color focusRing{1, 0.85f, 0.3f, 1};  // around the button Tab moved to
    float pressedShade = 0.8f;    // a held button darkens
    float disabledAlpha = 0.45f;  // a button that cannot be pressed fades
    float caretBlinkSeconds = 1.06f;  // a full on-off cycle; 0 keeps it on
};
