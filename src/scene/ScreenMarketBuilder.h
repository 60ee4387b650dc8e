#pragma once

class GameObject;
class Scene;

// The more-games panel "Canvas_Market": its title, the centre item's name
// and description, one image button per game named by the game's title, the
// arrows "BtMarketBack" / "BtMarketNext", and the carousel screen on it.
class ScreenMarketBuilder {
public:
    static GameObject* Build(Scene& scene, GameObject* canvas);
};
