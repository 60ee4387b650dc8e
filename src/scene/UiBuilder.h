#pragma once

class GameObject;
class Scene;

// The screen canvas "Canvas" with every panel of the game, in draw order.
class UiBuilder {
public:
    static GameObject* Build(Scene& scene);
    // The menu screens, each opened over the menu.
    static constexpr const char* kScreens[] = {"Canvas_ComoJugar", "Canvas_Creditos", "Canvas_Configurar",
                                               "Canvas_Apariencia", "Canvas_Records",  "Canvas_Market",
                                               "Canvas_Nombre"};
};
