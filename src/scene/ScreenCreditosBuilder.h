#pragma once

class GameObject;
class Scene;

// The credits panel "Canvas_Creditos": the game and its maker, the buttons
// "BtWeb", "BtEmail", "BtValorar" and "BtCompartir" with their captions, and
// the credits screen on it.
class ScreenCreditosBuilder {
public:
    static GameObject* Build(Scene& scene, GameObject* canvas);
};
