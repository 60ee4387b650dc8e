#pragma once
#include "platform/Component.h"

// The record of one house: its fire, whether it has burnt, and the two
// peasants hiding in it. The village generation fills it and the breath marks
// it; the house itself does nothing.
class Casa : public Component {
public:
    GameObject* fuego = nullptr;  // the fire effect, part of the house's own tree
    bool capturado = false;
    ObjRef personaje_1;
    ObjRef personaje_2;
};
