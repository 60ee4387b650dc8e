#pragma once

class GameObject;
class Scene;

// The controls screen "Canvas_Teclas": full screen, and a table of the
// actions with their key and gamepad button, opened from the settings.
class ScreenTeclasBuilder {
public:
    static GameObject* Build(Scene& scene, GameObject* canvas);
};
