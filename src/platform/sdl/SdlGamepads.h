#pragma once
#include <SDL.h>

#include <vector>

// The game controllers plugged in, opened as they arrive.
class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles device arrival and removal; true when the event was one.
    bool HandleDeviceEvent(const SDL_Event& e);
    void Rumble(int milliseconds);
    std::size_t count() const { return pads_.size(); }

private:
    std::vector<SDL_GameController*> pads_;
};
