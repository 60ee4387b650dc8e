#pragma once

class GameObject;
class Scene;

// The settings panel "Canvas_Configurar": the player's name with the edit
// button "BtEditar", the vibration, control and axis toggles, the two volume
// sliders, their captions, and the settings screen on it.
class ScreenConfigurarBuilder {
public:
    static GameObject* Build(Scene& scene, GameObject* canvas);
};
