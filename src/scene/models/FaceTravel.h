#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

// Turns its object to look the way it has moved since the last frame. An
// arrow's flight moves it but never turns it; its shaft rides on a child
// with this, so that the head leads.
class FaceTravel : public Component {
public:
    void OnEnable() override;
    void Update() override;

private:
    Vec3 last_;
};
