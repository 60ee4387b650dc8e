#pragma once
#include <thread>

// What the scene's construction makes in code and takes a while to make:
// the sounds, then every picture (the menu's icons, the button gloss, the
// covers of the more-games screen, the five skins, the appearance screen's
// dragon drawing, the advert's banner). Made on a thread of its own, in the
// order the construction asks for them, while the window opens; the
// construction then finds each ready, or waits for the one being made.
// Every sound and picture is made once and shared, whichever thread made
// it. The thread joins when the returned object goes.
class MadeAhead {
public:
    static std::jthread Start();
};
