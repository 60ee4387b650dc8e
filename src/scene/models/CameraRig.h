#pragma once

class GameObject;
class Scene;

// The two world cameras. "CamGameover" shows the menu and the game over: it
// frames the landing place with the dragon resting there, facing it, the
// display prop beside it and the title above. "CamPlayer" flies with the
// dragon in play (FollowCamera), taking over from "CamGameover"'s view.
// Only their looks are set here; the game switches them on and off.
class CameraRig {
public:
    // Both cameras, "CamPlayer" switched off, as the game expects at start.
    static void Build(Scene& scene);
    // Puts "CamPlayer" on the dragon's trail; call once both exist.
    static void Follow(GameObject& camPlayer, GameObject& dragon, GameObject& camGameover);

    static constexpr float kLandingX = 151, kLandingZ = 164;
};
