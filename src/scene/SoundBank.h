#pragma once
#include <memory>
#include <string>

#include "platform/AudioClip.h"

// The game's sounds, synthesized at start: no sound files are shipped.
// Each clip is named after the sound it plays ("boton", "quemar", ...),
// made once and shared, whichever thread asks first.
class SoundBank {
public:
    static std::shared_ptr<const AudioClip> Make(const std::string& name);

private:
    static std::shared_ptr<const AudioClip> Synthesize(const std::string& name);
};
