/*
 * Keeps the playback state and position of one clip without mixing any sound itself. The methods
 * that alter clip, volume or state call Changed, which tells the audio back end if there is one.
 * Time moves forward only through Advance, which stops or wraps the clip at its end.
 */
#include "platform/AudioSource.h"

#include "platform/AudioBackend.h"
#include "platform/AudioClip.h"
#include "platform/Scene.h"

void AudioSource::Changed() {
    if (services().audio) services().audio->SourceChanged(*this);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> c) {
    // Setting the same clip again must not interrupt it.
    if (c == clip_) return;
    clip_ = std::move(c);
    // A new clip on a playing source starts over, silent until played again.
    state_ = State::Stopped;
    position_ = 0;
    Changed();
}

void AudioSource::SetVolume(float v) {
    volume_ = Mathf::Clamp01(v);
    Changed();
}

void AudioSource::Play() {
    if (!clip_) return;
    // Only a pause keeps the position; Play on a source already playing restarts it.
    if (state_ != State::Paused) position_ = 0;
    state_ = State::Playing;
    Changed();
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    Changed();
}

void AudioSource::Stop() {
    if (state_ == State::Stopped) return;
    state_ = State::Stopped;
    position_ = 0;
    Changed();
}

void AudioSource::Advance(double seconds) {
    if (state_ != State::Playing || !clip_) return;
    position_ += seconds;
    double len = clip_->Length();
    // With a length of 0 the wrap loop below would never end.
    if (len <= 0) return;
    if (position_ >= len) {
        if (loop) {
            while (position_ >= len) position_ -= len;
        } else {
            Stop();
        }
    }
}

void AudioSource::OnDetached() {
    if (services().audio) services().audio->SourceRemoved(*this);
}
