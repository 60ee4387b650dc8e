#pragma once

class GameObject;
class Scene;

// The panels of the game flow: background, joystick, play panel, game-over
// panel, menu, play button, notices and the back button. Each hidden
// position of the slides takes its content off the screen: content sits
// against the edge that its slide moves.
class MenuPanels {
public:
    // Panels drawn beneath the menu screens.
    static void BuildBelowScreens(Scene& scene, GameObject* canvas);
    // Panels drawn above them.
    static void BuildAboveScreens(Scene& scene, GameObject* canvas);
};
