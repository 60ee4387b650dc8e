/*
 * Notes playback calls and then forwards them to the inner mixer, if one is set. One-shots go into
 * a ring that overwrites its oldest entry when full; the set of sources is what Update advances
 * when there is no mixer.
 */
#include "platform/AudioRecorder.h"

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"

void AudioRecorder::PlayOneShot(const AudioClip& clip, Vec3 position, float volume) {
    if (pending_.empty()) pending_.resize(kLogLimit);
    OneShot& slot = pending_[(first_ + count_) % kLogLimit];
    slot.clip = clip.name;
    slot.volume = volume;
    // In a full ring the slot just written was the oldest, since (first_ + 1024) % 1024 is first_,
    // so the start moves on by one.
    if (count_ < kLogLimit)
        ++count_;
    else
        first_ = (first_ + 1) % kLogLimit;
    if (inner_) inner_->PlayOneShot(clip, position, volume);
}

void AudioRecorder::SourceChanged(AudioSource& source) {
    sources_.insert(&source);
    if (inner_) inner_->SourceChanged(source);
}

void AudioRecorder::SourceRemoved(AudioSource& source) {
    sources_.erase(&source);
    if (inner_) inner_->SourceRemoved(source);
}

void AudioRecorder::SetPaused(bool paused) {
    paused_ = paused;
    if (inner_) inner_->SetPaused(paused);
}

void AudioRecorder::Update() {
    if (inner_) {
        inner_->Update();
        return;
    }
    if (paused_) return;
    // A source that ends here may report back to SourceChanged; inserting a pointer the set
    // already holds leaves this loop's iterator valid.
    for (AudioSource* s : sources_) s->Advance(frameTime);
}

std::vector<AudioRecorder::OneShot> AudioRecorder::TakeOneShots() {
    std::vector<OneShot> out;
    out.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) out.push_back(pending_[(first_ + i) % kLogLimit]);
    first_ = count_ = 0;
    return out;
}
