#pragma once
#include <SDL_mixer.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/AudioBackend.h"

struct AudioClip;

// Sound through SDL_mixer: one-shots on a pool of channels, each source on a
// channel of its own. Without an audio device it runs silent, and sources
// still advance in real time so a non-looping one ends.
class SdlMixerAudio : public AudioBackend {
public:
    static constexpr int kOneShotChannels = 32;
    static constexpr int kMixRate = 22050;
    static constexpr int kMixBuffer = 512;  // samples a channel: 23 ms

    SdlMixerAudio();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    bool open() const { return open_; }

    void PlayOneShot(const AudioClip& clip, Vec3 position, float volume) override;
    void SourceChanged(AudioSource& source) override;
    void SourceRemoved(AudioSource& source) override;
    void SetPaused(bool paused) override;
    bool paused() const override { return paused_; }
    void Update() override;

private:
    struct ClipKey {
        const AudioClip* clip;
        const void* data;
        std::size_t size;
        int rate, channels;
        bool operator==(const ClipKey&) const = default;
    };
    struct ClipKeyHash {
        std::size_t operator()(const ClipKey& k) const;
    };
    struct SourceState {
        int channel = -1;
        std::shared_ptr<const AudioClip> clip;
        int state = 0;        // AudioSource::State as last applied
        double position = 0;  // as last seen
        bool held = false;    // asked to play during a pause: starts at the resume
    };
    struct HeldOneShot {
        Mix_Chunk* chunk;
        float volume;
    };
    Mix_Chunk* Chunk(const AudioClip& clip);
    int FreeOneShotChannel();
    void StartOneShot(Mix_Chunk* chunk, float volume);
    int SourceChannel();
    void StartSource(AudioSource& source, SourceState& s);
    void ApplyPause(int channel, bool sourcePaused);
    void AdvanceSources(double seconds);

    bool open_ = false;
    bool paused_ = false;
    int channels_ = kOneShotChannels;
    std::unordered_map<ClipKey, Mix_Chunk*, ClipKeyHash> chunks_;
    std::unordered_map<AudioSource*, SourceState> sources_;
    std::vector<int> freeSourceChannels_;
    std::vector<HeldOneShot> heldOneShots_;  // the latest kOneShotChannels played during a pause
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
};
