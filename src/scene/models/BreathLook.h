#pragma once

class GameObject;
class Scene;

// Dresses a breath emitter for the eye: its particles take the chosen skin's
// colours (BreathTint), and a fat plume of slower flames, a child that plays
// while the breath plays, fills the mouth and the first stretch of the
// breath, which the camera behind the dragon sees nearly end on. The plume
// touches nothing; the breath's own particles still do the burning. A
// stream of flame (BreathStream) runs from the mouth as far as the flames
// reach, and a flare bursts where it lands. The dragon's mouth opens while it
// breathes (BreathJaw).
class BreathLook {
public:
    // `solidLayers`: the colliders the stream stops at, as the flames do.
    static void Dress(Scene& scene, GameObject& breath, unsigned solidLayers);
};
