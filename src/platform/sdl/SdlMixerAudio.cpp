#include "platform/sdl/SdlMixerAudio.h"

#include <SDL.h>
#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <cmath>
#include <cstdio>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/sdl/WavEncoder.h"

namespace {
constexpr int kOneShotGroup = 1;
int MixVolume(float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * MIX_MAX_VOLUME)); }

extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Where there is no sound card, the ALSA library prints a handful of lines
// about its configuration while SDL tries it; our one line saying that the
// game runs silent is what the player needs. The library is looked up at run
// time, so a system without it (or with SDL on another driver) is unaffected.
void QuietAlsa() {
#if !defined(__EMSCRIPTEN__)
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    // The library stays loaded: SDL uses it, and it keeps our handler.
    if (setHandler) setHandler(&IgnoreAlsaMessage);
#endif
}
}  // namespace

std::size_t SdlMixerAudio::ClipKeyHash::operator()(const ClipKey& k) const {
    return std::hash<const void*>()(k.clip) ^ (std::hash<const void*>()(k.data) << 1) ^ (k.size * 31u);
}

SdlMixerAudio::SdlMixerAudio() {
    last_ = std::chrono::steady_clock::now();
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no audio (%s); running silent\n", SDL_GetError());
        return;
    }
    // Mixed at 22 kHz in one channel, the form the sounds are made in, so a
    // loaded clip keeps its size rather than growing fourfold into 44 kHz
    // stereo; the device's own rate and channels come from SDL at output
    // (or the mixer converts where the device will not take this).
    if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 1, kMixBuffer) != 0) {
        std::fprintf(stderr, "audio: no audio device (%s); running silent\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL_mixer marks a channel paused with the tick count of the pause, so a
    // pause asked for within SDL's first millisecond (count 0) would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    open_ = true;
    Mix_AllocateChannels(channels_);
    Mix_GroupChannels(0, kOneShotChannels - 1, kOneShotGroup);
}

SdlMixerAudio::~SdlMixerAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudio::Chunk(const AudioClip& clip) {
    ClipKey key{&clip, clip.samples.data(), clip.samples.size(), clip.sampleRate, clip.channels};
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second;
    std::vector<std::uint8_t> wav = WavEncoder::Encode(clip);
    Mix_Chunk* chunk = nullptr;
    if (!wav.empty()) {
        // The mixer converts to the device format and keeps its own copy.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) std::fprintf(stderr, "audio: clip '%s' not loaded: %s\n", clip.name.c_str(), Mix_GetError());
    }
    chunks_[key] = chunk;
    return chunk;
}

int SdlMixerAudio::FreeOneShotChannel() {
    int ch = Mix_GroupAvailable(kOneShotGroup);
    if (ch >= 0) return ch;
    // All busy: the oldest notice gives way to the new one.
    ch = Mix_GroupOldest(kOneShotGroup);
    if (ch >= 0) Mix_HaltChannel(ch);
    return ch;
}

void SdlMixerAudio::PlayOneShot(const AudioClip& clip, Vec3, float volume) {
    if (!open_) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    if (paused_) {
        // Started on the mixer and paused after, a notice could sound for a
        // buffer in between: it waits here for the resume instead.
        if (heldOneShots_.size() == kOneShotChannels) heldOneShots_.erase(heldOneShots_.begin());
        heldOneShots_.push_back({chunk, volume});
        return;
    }
    StartOneShot(chunk, volume);
}

void SdlMixerAudio::StartOneShot(Mix_Chunk* chunk, float volume) {
    int ch = FreeOneShotChannel();
    if (ch < 0) return;
    Mix_Volume(ch, MixVolume(volume));
    Mix_PlayChannel(ch, chunk, 0);
}

int SdlMixerAudio::SourceChannel() {
    if (!freeSourceChannels_.empty()) {
        int ch = freeSourceChannels_.back();
        freeSourceChannels_.pop_back();
        return ch;
    }
    int ch = channels_++;
    if (open_) Mix_AllocateChannels(channels_);
    return ch;
}

void SdlMixerAudio::StartSource(AudioSource& source, SourceState& s) {
    Mix_Chunk* chunk = s.clip ? Chunk(*s.clip) : nullptr;
    if (!chunk) return;
    // As with notices: during a pause the source starts at the resume.
    s.held = paused_;
    if (s.held)
        Mix_HaltChannel(s.channel);  // a restart asked for in the pause drops the old play
    else
        Mix_PlayChannel(s.channel, chunk, source.loop ? -1 : 0);
}

void SdlMixerAudio::SourceChanged(AudioSource& source) {
    auto [it, fresh] = sources_.try_emplace(&source);
    SourceState& s = it->second;
    if (fresh) s.channel = SourceChannel();
    bool clipChanged = s.clip != source.clip();
    s.clip = source.clip();
    int state = static_cast<int>(source.state());
    auto playing = static_cast<int>(AudioSource::State::Playing);
    auto paused = static_cast<int>(AudioSource::State::Paused);
    // Play() rewinds a playing source to the start; a volume change does not.
    bool restarted = state == playing && s.state == playing && source.position() == 0 && s.position > 0;
    if (open_) {
        Mix_Volume(s.channel, MixVolume(source.volume()));
        if (clipChanged || state == static_cast<int>(AudioSource::State::Stopped)) {
            Mix_HaltChannel(s.channel);
            s.held = false;
        }
        if (state == playing && (s.state != playing || clipChanged || restarted)) {
            if (s.state == paused && !clipChanged && Mix_Playing(s.channel)) {
                if (!paused_) Mix_Resume(s.channel);
            } else {
                StartSource(source, s);
            }
        }
        if (state == paused) Mix_Pause(s.channel);
    }
    s.state = state;
    s.position = source.position();
}

void SdlMixerAudio::SourceRemoved(AudioSource& source) {
    auto it = sources_.find(&source);
    if (it == sources_.end()) return;
    if (open_) Mix_HaltChannel(it->second.channel);
    freeSourceChannels_.push_back(it->second.channel);
    sources_.erase(it);
}

void SdlMixerAudio::ApplyPause(int channel, bool sourcePaused) {
    if (paused_ || sourcePaused) {
        Mix_Pause(channel);
    } else {
        Mix_Resume(channel);
    }
}

void SdlMixerAudio::SetPaused(bool p) {
    paused_ = p;
    if (!open_) return;
    if (p) {
        // The mixer's device is not the one SDL_PauseAudio controls.
        Mix_Pause(-1);
        Mix_PauseMusic();
        return;
    }
    Mix_Resume(-1);
    Mix_ResumeMusic();
    for (auto& [source, s] : sources_) {
        if (s.state == static_cast<int>(AudioSource::State::Paused)) Mix_Pause(s.channel);
        if (s.held && s.state == static_cast<int>(AudioSource::State::Playing)) StartSource(*source, s);
    }
    std::vector<HeldOneShot> held;
    held.swap(heldOneShots_);
    for (const HeldOneShot& h : held) StartOneShot(h.chunk, h.volume);
}

void SdlMixerAudio::AdvanceSources(double seconds) {
    auto playing = static_cast<int>(AudioSource::State::Playing);
    std::vector<AudioSource*> live;
    for (auto& [source, s] : sources_)
        if (s.state == playing) live.push_back(source);
    // Advancing may stop a source, which calls back into SourceChanged.
    for (AudioSource* source : live) {
        auto it = sources_.find(source);
        if (it == sources_.end()) continue;
        bool ended = open_ && !source->loop && !Mix_Playing(it->second.channel);
        source->Advance(ended && source->clip() ? source->clip()->Length() + 1.0 : seconds);
        if (auto again = sources_.find(source); again != sources_.end()) {
            again->second.state = static_cast<int>(source->state());
            again->second.position = source->position();
        }
    }
}

void SdlMixerAudio::Update() {
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    if (!started_) {
        started_ = true;
        seconds = 0;
    }
    if (paused_) return;
    if (open_)
        for (auto& [source, s] : sources_)
            if (s.state == static_cast<int>(AudioSource::State::Paused)) ApplyPause(s.channel, true);
    AdvanceSources(seconds);
}
