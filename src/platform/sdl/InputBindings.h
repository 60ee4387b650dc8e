#pragma once
#include <string>
#include <vector>

// What the keys and gamepad buttons act on, by the names of scene objects.
// The app fills these in; the back end knows no game.
struct InputBindings {
    std::string holdButton;                 // Space / gamepad A press it while held
    std::string speedSlider;                // Q/E, the mouse wheel and the shoulders step it by 1
    std::vector<std::string> escapeButtons; // Esc / gamepad B click the first one active and interactable
    std::string pauseButton;                // clicked when the window loses focus, if active and interactable
    std::string accelerometerTiltKeys = "ijkl";  // tilt forward, left, back, right
};
