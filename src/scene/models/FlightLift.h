#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

class Collider;
class PartHitBoxes;

// Carries the dragon's drawn figure and its hit volume up to where the
// archers shoot. They aim a fixed height above the dragon's own point; in
// flight the figure hangs so that the middle of its body sits exactly there,
// whatever the dragon's pitch and bank, and the hit volume goes with it: a
// dragon hovering by a village is as easy to hit as one flying past. On the
// ground (the menu, the landing) the figure stands on the dragon's point.
//
// Sits on the dragon after its flight control, so it places the figure from
// the attitude of the frame.
class FlightLift : public Component {
public:
    ObjRef figure;               // the drawn dragon, a child of this object
    Collider* body = nullptr;    // the hit volume, on this object
    PartHitBoxes* parts = nullptr;  // the hit boxes of the posed parts, on this object
    std::string flyingState;     // the animation state in which the dragon is airborne

    float aimHeight = 8;                // above the dragon's point: where arrows fly to
    Vec3 bodyMiddle{0, 1.8f, 0};        // the figure's own point there, in its frame
    Vec3 hitMiddle{0, 1.8f, 0.8f};      // the middle of the hit volume, in the figure's frame
    float lowestFlight = 3;             // the flight's lowest height; below it the dragon is taking off
    float takeOffSeconds = 1.2f;        // from standing to full height, and back for the landing

    void Update() override;
    // Places figure and hit volume for the dragon's attitude now.
    void Settle();
    // How far into the air the figure has gone: 0 standing, 1 flying.
    float Airborne() const { return airborne_; }

private:
    float airborne_ = 0;
};
