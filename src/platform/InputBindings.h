#pragma once
#include <string>
#include <vector>

// What the keys and gamepad buttons act on, by the names of scene objects.
// The game fills these in; the engine knows no game.
struct InputBindings {
    std::string holdButton;                 // breathe (Space / gamepad A) presses it while held
    std::string speedSlider;                // speed up / down (E/Q, the wheel, the shoulders) step it by 1
    // Back (Esc / gamepad B) presses the first of these that a tap could reach.
    std::vector<std::string> escapeButtons;
    std::string pauseButton;                // clicked when the window loses focus, if active and interactable
};
