#pragma once
#include "platform/Math.h"

struct AudioClip;
class AudioSource;

// What the back end does with sound: mixing on a device, or recording for tests.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A fire-and-forget playback; overlapping ones all sound.
    virtual void PlayOneShot(const AudioClip& clip, Vec3 position, float volume) = 0;
    // A source started, paused, stopped or changed volume or clip.
    virtual void SourceChanged(AudioSource& source) = 0;
    virtual void SourceRemoved(AudioSource& source) = 0;
    // Pauses or resumes every sound of the game.
    virtual void SetPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // Called once per frame, after the frame.
    virtual void Update() {}
};
