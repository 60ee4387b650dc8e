#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/AudioBackend.h"

// Keeps a log of what was played (for state dumps and tests) and passes
// everything on to the real mixer, if there is one. Without a mixer it also
// advances the sources by frame time, so they end as real playback would.
class AudioRecorder : public AudioBackend {
public:
    explicit AudioRecorder(AudioBackend* inner = nullptr) : inner_(inner) {}

    void PlayOneShot(const AudioClip& clip, Vec3 position, float volume) override;
    void SourceChanged(AudioSource& source) override;
    void SourceRemoved(AudioSource& source) override;
    void SetPaused(bool paused) override;
    bool paused() const override { return paused_; }
    void Update() override;

    struct OneShot {
        std::string clip;
        float volume;
    };
    // One-shots played since the last call. Only the latest kLogLimit are
    // kept, so a run that never asks (a desktop game) holds no growing log.
    std::vector<OneShot> TakeOneShots();
    static constexpr std::size_t kLogLimit = 1024;
    // Frame time used to advance sources when there is no mixer.
    float frameTime = 0;

private:
    AudioBackend* inner_;
    std::set<AudioSource*> sources_;
    // The log as a ring of kLogLimit places, made at the first one-shot:
    // `first_` is the oldest of `count_`.
    std::vector<OneShot> pending_;
    std::size_t first_ = 0, count_ = 0;
    bool paused_ = false;
};
