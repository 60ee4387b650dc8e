#pragma once

class Scene;

// Builds the whole game into a scene: services, panels, cameras, the dragon
// and the world, then wires the game controller to them.
class GameSceneBuilder {
public:
    // Puts every class-wide field of the game back to its default.
    static void ResetClassState();
    static void Build(Scene& scene);
};
