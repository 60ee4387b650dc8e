#pragma once

class GameObject;
class Scene;

// The name panel "Canvas_Nombre": heading, length note, the entry field with
// its hint, the save button "BtGuardaNombre", and the name screen on it.
class ScreenNombreBuilder {
public:
    static GameObject* Build(Scene& scene, GameObject* canvas);
    static constexpr int kCharacterLimit = 15;
};
