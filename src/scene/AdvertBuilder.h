#pragma once

class GameObject;
class HouseAdverts;
class Scene;

// The full-screen house advert panel "Canvas_Publicidad", drawn over everything.
class AdvertBuilder {
public:
    static GameObject* Build(Scene& scene, GameObject* canvas, HouseAdverts* adverts);
};
