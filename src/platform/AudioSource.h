#pragma once
#include <memory>

#include "platform/Component.h"

struct AudioClip;

// A sound player on a scene object: one clip at a time at its own volume.
class AudioSource : public Component {
public:
    enum class State { Stopped, Playing, Paused };

    std::shared_ptr<const AudioClip> clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> c);
    float volume() const { return volume_; }
    void SetVolume(float v);
    bool loop = false;

    void Play();  // from the start, or on from a pause
    void Pause();
    void Stop();
    State state() const { return state_; }
    bool isPlaying() const { return state_ == State::Playing; }
    // Playback position in seconds; a non-looping clip stops at its end.
    double position() const { return position_; }
    void Advance(double seconds);

    void OnDetached() override;

private:
    void Changed();
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    State state_ = State::Stopped;
    double position_ = 0;
};
