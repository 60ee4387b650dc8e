#pragma once
#include "platform/Math.h"

// Colours of the widgets that have no picture of their own. The app may set
// its own; the defaults are warm and read on dark plates and on the world.
struct UiStyle {
    Color sliderTrack{1.0f, 0.9f, 0.75f, 0.24f};
    Color sliderFill{0.97f, 0.56f, 0.16f, 1};
    Color sliderHandle{1.0f, 0.96f, 0.88f, 1};
    Color toggleBox{0.99f, 0.95f, 0.87f, 0.95f};
    Color toggleCheck{0.78f, 0.27f, 0.06f, 1};
    Color joystickBase{1, 1, 1, 0.22f};
    Color joystickKnob{1, 1, 1, 0.55f};
    Color focusRing{1, 0.85f, 0.3f, 1};  // around the button Tab moved to
    float pressedShade = 0.8f;    // a held button darkens
    float disabledAlpha = 0.45f;  // a button that cannot be pressed fades
    float caretBlinkSeconds = 1.06f;  // a full on-off cycle; 0 keeps it on
};
