#pragma once
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

class Collider;
struct Mesh;

// The breath as the player sees it from behind the dragon: a stream of flame
// from the mouth out to where the flames still burn, shown while the breath
// flows. The stream runs out from the mouth at the flames' own speed and
// stops where it meets the ground or something solid, and there a flare
// bursts: what the flames touch visibly catches. It flickers a little so it
// reads as fire. Sits on the breath's emitter object; touches nothing.
class BreathStream : public Component {
public:
    ObjRef stream;        // scaled along its z from the mouth: 1 unit of mesh is the whole reach
    ObjRef flare;         // an emitter placed where the stream lands
    float reach = 28;     // as far as the flames fly
    float speed = 70;     // how fast the front runs out, and back when the breath stops
    float groundY = 0;
    unsigned solidLayers = 1;  // colliders that stop the stream
    float probeStep = 1.5f;    // along the stream, when looking for what it meets

    void Update() override;

    // The stream's length now, 0 while none shows.
    float Length() const { return length_; }
    // Where along the stream it meets the ground or a solid collider,
    // within `upTo`; `upTo` when it meets nothing.
    float Landing(float upTo) const;

    // A cone of flame one unit long along +z: a hot core and a wider
    // flame around it, fading out at the far end.
    static std::shared_ptr<Mesh> CoreMesh();
    static std::shared_ptr<Mesh> FlameMesh();

private:
    float length_ = 0;
    float clock_ = 0;
    mutable std::vector<Collider*> touched_;  // kept for its capacity
};
