#pragma once
#include <functional>

#include "TestGame.h"
#include "platform/Math.h"

class Casa;
class DragonControl;
class ParticleSystem;
class Personaje;
class Terreno;

// The whole game in play, the dragon hovering with the speed slider at 0,
// and the means to bring what it should burn in front of its breath: the
// dragon turned and placed so its flames run through a target, or a target
// put into the flames. The breath itself is the real button and emitter, so
// every hit is a particle touching a collider.
class BreathRange {
public:
    explicit BreathRange(bool startGame = true);

    TestGame game;

    GameObject& Dragon() const;
    DragonControl& Control() const;
    ParticleSystem& Fuego() const;
    Terreno& Tile(int i = 0) const;
    GameObject& House(int i, int tile = 0) const;
    Casa& HouseRecord(int i, int tile = 0) const;
    GameObject& Villager(int i, int tile = 0) const;
    Personaje& VillagerRecord(int i, int tile = 0) const;
    GameObject& Bat(int i, int tile = 0) const;

    // Where the breath aims on an object: the middle of its collider.
    static Vec3 AimPoint(const GameObject& target);
    // Turns and places the hovering dragon so that the axis of its breath
    // runs through `target` with the mouth `distance` away, the dragon lying
    // towards `side` of the target (a horizontal direction).
    void Aim(Vec3 target, float distance, Vec3 side);
    // A point on the axis of the breath `distance` ahead of the mouth, moved
    // `right` units to the dragon's right.
    Vec3 InFlames(float distance, float right = 0) const;
    // Moves an object so that the middle of its collider is at `at`.
    static void PlaceAt(GameObject& target, Vec3 at);

    void Press();
    void Release();
    // Holds the breath until `done` or `seconds` are up; when the gauge runs
    // dry it lets go, waits for a refill and breathes again.
    bool BreatheUntil(const std::function<bool()>& done, double seconds = 3);
    // Frames until `done`, one at a time; false when `seconds` pass first.
    bool StepUntil(const std::function<bool()>& done, double seconds) { return game.StepUntil(done, seconds); }

private:
    bool held_ = false;
};
