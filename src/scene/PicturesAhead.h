#pragma once
#include <thread>

// Every picture the scene's construction asks for (the menu's icons, the
// button gloss, the covers of the more-games screen, the five skins, the
// appearance screen's dragon drawing, the advert's banner), drawn on a
// thread of its own in the order the construction asks for them, while the
// window opens. The construction then finds each ready, or waits for the
// one being drawn; every picture is made once and shared, whichever thread
// made it. The thread joins when the returned object goes.
class PicturesAhead {
public:
    static std::jthread Start();
};
