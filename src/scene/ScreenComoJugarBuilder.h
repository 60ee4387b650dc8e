#pragma once

class GameObject;
class Scene;

// The how-to-play panel "Canvas_ComoJugar": the title, the introduction, the
// button captions each beside a picture of its button, and the screen on it.
class ScreenComoJugarBuilder {
public:
    static GameObject* Build(Scene& scene, GameObject* canvas);
};
