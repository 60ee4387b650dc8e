#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"

class Scene;

// A soft dark patch on the ground under a flyer, turned with its heading and
// shrinking as it climbs: it tells the player how high the dragon flies and
// where its breath will land. Only a look; it follows, it touches nothing.
class GroundShadow : public Component {
public:
    ObjRef target;
    float groundY = 0.08f;    // just over the ground, its roads and fields
    float fadeHeight = 60;   // the patch is at its smallest this high up

    void Update() override;

    // An object of its own ("Sombra" + the target's name) with the patch,
    // following `target`. Call after the target's own components are added,
    // so that the patch moves after the target in each frame.
    static GameObject* Attach(Scene& scene, GameObject& target, float width, float length);

private:
    float width_ = 1, length_ = 1;
};
