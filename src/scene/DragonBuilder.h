#pragma once
#include <memory>

class GameObject;
class Scene;
struct AnimatorController;

// The player's dragon: the object "Dragon" (tag "Player") with its flight
// control, its animation controller, a placeholder low-poly model and the
// breath emitter "Fuego" at its mouth.
class DragonBuilder {
public:
    // Collider layer of the dragon's own body; its breath never reports it.
    static constexpr unsigned kDragonLayer = 2;

    static GameObject* Build(Scene& scene);
    // Hooks the flight control to the speed slider, its label and the base
    // plane, and the breath button to the game controller, all found by name.
    // Call once, after every builder has run.
    static void Wire(Scene& scene);

    // Opening (about 8 s) -> "Idle01" -> flight once "gameover" and "inicio"
    // are both false -> landing when "gameover" is set -> "Idle01".
    static std::shared_ptr<const AnimatorController> Controller();

private:
    static void BuildModel(Scene& scene, GameObject& dragon);
    static void BuildBreath(Scene& scene, GameObject& dragon);
};
