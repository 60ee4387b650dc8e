#pragma once
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "game/GameControl.h"
#include "platform/Math.h"

class GameObject;
class GameRun;
class Terreno;

// A player made of code: starts games, sets the speed, picks a village and
// burns it down, skimming the ground: its houses to drive the peasants out,
// the peasants and the archers, whichever is quickest to reach, breathing
// only while the target is in the flames' reach. Bats are left alone: they
// add time to the clock and nothing to a village. It may read the scene to choose, but acts only through a
// player's inputs: taps, the speed slider, the stick or the tilt, and the
// breath button.
//
// It prints a state dump (with an "autopilot" summary) when each game ends,
// and a last one when the run ends (at its last step's input, or, for a run
// let go before it finished, when the pilot goes).
class Autopilot {
public:
    explicit Autopilot(GameRun& run);
    Autopilot(GameRun& run, std::ostream& out);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Call at the frame's input step.
    void Act();
    // Call in place of Act at the input step of the run's last step: prints
    // the run's last dump there, where a script's dump of that step stands,
    // so that the two share their t and frame only as they share the state.
    void Finish();

    struct Summary {
        int gamesStarted = 0;
        int gamesFinished = 0;
        int villagesDestroyed = 0;  // over every game of the run
        int bestScore = 0;
        int lastScore = 0;
    };
    const Summary& summary() const { return summary_; }

    // What is worth burning, and where the breath should aim at it; or where to fly.
    struct Target {
        // Village: the centre of the next standing village, flown to with nothing in reach.
        enum class Kind { None, House, Villager, Village };
        Kind kind = Kind::None;
        GameObject* object = nullptr;
        Vec3 aim;
        float cost = 0;
    };

private:
    void FollowTheGame();
    void Dump();
    void Menus();
    void Fly();
    void KeepSpeed();
    Target ChooseTarget(Vec3 mouth, Vec3 forward) const;
    const Terreno* FocusVillage(Vec3 from) const;
    void SteerTowards(const Target& t, GameObject& dragon, Vec3 mouth);
    void Steer(float horizontal, float vertical);
    float WantedPitch(const Target& t, Vec3 mouth) const;
    bool InFlames(const Target& t, Vec3 mouth, Vec3 breath) const;
    void Breath(bool on);
    bool Tappable(GameObject* g) const;
    void Tap(GameObject* g);
    void Pointer(int pointer, const char* phase, Vec2 at);
    GameObject* Named(const char* name) const;
    GameControl* Controller() const;

    GameRun& run_;
    std::ostream& out_;
    // The scene's objects by name, looked up again only once gone.
    mutable std::map<std::string, ObjRef, std::less<>> named_;
    mutable std::vector<GameObject*> found_;
    Summary summary_;
    bool acted_ = false;
    bool finished_ = false;
    GameControl::Estado lastEstado_ = GameControl::Estado::presentacion;
    int pointer_ = 9000;
    bool breathing_ = false;
    double nextTap_ = 0;
    double nextSpeedCheck_ = 0;
    // The target of the last frame: kept unless another is clearly better,
    // so the pilot does not dither between two.
    ObjRef chosen_;
    // The target the pilot is flying on away from, to come back at it head-on.
    ObjRef openingFrom_;
};
