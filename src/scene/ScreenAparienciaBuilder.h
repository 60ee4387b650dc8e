#pragma once

class GameObject;
class Scene;

// The appearance panel "Canvas_Apariencia": the skin's name and lock text,
// the preview dragon "DragonCanvas" with its breath "FuegoCanvas", the browse
// buttons "BtAparienciaBack" / "BtAparienciaNext", the choose button
// "GObtCambiar", the five skins' textures and the appearance screen on it.
class ScreenAparienciaBuilder {
public:
    static GameObject* Build(Scene& scene, GameObject* canvas);
};
