#pragma once
#include "platform/Math.h"

class GameObject;
class GameSession;
class HeadlessDevice;

// A player made of code: starts games, raises the speed, steers towards the
// nearest thing it can burn and breathes when it is in reach. It acts only
// through a player's inputs: taps, the speed slider, the stick or the tilt,
// and the breath button.
class Autopilot {
public:
    explicit Autopilot(GameSession& session) : session_(session) {}
    // Call at the frame's input step.
    void Act();

private:
    struct Target {
        Vec3 position;
        bool found = false;
    };
    void Menus();
    void Fly();
    Target ChooseTarget(Vec3 from) const;
    void Steer(float horizontal, float vertical);
    void Breath(bool on);
    bool Tappable(GameObject* g) const;
    void Tap(GameObject* g);
    GameObject* Named(const char* name) const;

    GameSession& session_;
    int pointer_ = 9000;
    bool breathing_ = false;
    double nextTap_ = 0;
};
