/*
 * Opens each controller as SDL announces it and closes it on removal or destruction; the one list
 * of open handles is what Rumble and count() work from.
 */
#include "platform/sdl/SdlGamepads.h"

#include <algorithm>

SdlGamepads::~SdlGamepads() {
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
}

bool SdlGamepads::HandleDeviceEvent(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) {
            if (std::find(pads_.begin(), pads_.end(), p) == pads_.end()) pads_.push_back(p);
        }
        return true;
    }
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // On removal `which` is an instance id, while on arrival it is a device index, hence the
        // different lookup.
        SDL_GameController* p = SDL_GameControllerFromInstanceID(e.cdevice.which);
        auto it = std::find(pads_.begin(), pads_.end(), p);
        if (it != pads_.end()) {
            SDL_GameControllerClose(p);
            pads_.erase(it);
        }
        return true;
    }
    return false;
}

void SdlGamepads::Rumble(int milliseconds) {
    if (milliseconds <= 0) return;
    // Capped at five seconds: 8000 becomes 5000.
    for (SDL_GameController* p : pads_)
        SDL_GameControllerRumble(p, 0xC000, 0xC000, static_cast<Uint32>(std::min(milliseconds, 5000)));
}
