#pragma once
#include <thread>
#include <utility>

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
    // The making thread, joined when this goes (std::jthread's way; libc++
    // 14, which the cross-build checks use, has no jthread).
    class Running {
    public:
        explicit Running(std::thread t) : thread_(std::move(t)) {}
        Running(Running&&) = default;
        Running& operator=(Running&&) = delete;
        ~Running() {
            if (thread_.joinable()) thread_.join();
        }

    private:
        std::thread thread_;
    };
    static Running Start();
};
