#pragma once
#include "scene/models/DragonModel.h"
#include <memory>

class GameObject;
class Scene;
struct AnimatorController;
struct Material;

// The player's dragon: the object "Dragon" (tag "Player") with its flight
// control, its animation controller and events, a placeholder low-poly model,
// the breath emitter "Fuego" at its mouth with what its flames do, and the
// glass "Cristal" over the screen that its strike at the viewer cracks.
class DragonBuilder {
public:
    // Collider layer of the dragon's own body; its breath never reports it.
    static constexpr unsigned kDragonLayer = 2;
    // The drawn dragon and its breath hang under this child of "Dragon",
    // lifted in flight by FlightLift.
    static constexpr const char* kFigure = "Figura";

    static GameObject* Build(Scene& scene);
    // Hooks the flight control to the speed slider, its label and the base
    // plane, and the breath button to the game controller, all found by name;
    // lays the glass over the panels of "Canvas". Call once, after every
    // builder has run.
    static void Wire(Scene& scene);

    // Opening (8 s: snore, roar, breath) -> "Idle01" -> flight once "gameover"
    // and "inicio" are both false -> when "gameover" is set: landing (3 s),
    // strike at the viewer, bite -> "Idle01", dozing off between idles with
    // snores for as long as "gameover" stays set.
    static std::shared_ptr<const AnimatorController> Controller();

private:
    static DragonModel::Parts BuildModel(Scene& scene, GameObject& figure, const std::shared_ptr<Material>& skin);
    static void BuildBreath(Scene& scene, GameObject& figure);
    static GameObject* BuildCristal(Scene& scene);
};
