#include "platform/AudioRecorder.h"

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"

void AudioRecorder::PlayOneShot(const AudioClip& clip, Vec3 position, float volume) {
    if (pending_.size() == kLogLimit) pending_.pop_front();
    pending_.push_back({clip.name, volume});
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
    for (AudioSource* s : sources_) s->Advance(frameTime);
}

std::vector<AudioRecorder::OneShot> AudioRecorder::TakeOneShots() {
    std::vector<OneShot> out(pending_.begin(), pending_.end());
    pending_.clear();
    return out;
}
