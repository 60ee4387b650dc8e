/*
 * Builds short mono clips by evaluating a formula of time once per sample. Make looks the name up
 * in one shared map under a mutex and calls Synthesize when it has no clip yet; Synthesize picks
 * the formula and passes it to Render, which writes 16-bit samples. The noise keeps state between
 * samples, so Render must step through time in order.
 */
#include "scene/SoundBank.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/Math.h"

namespace {
constexpr int kRate = 22050;

// A clip from a function of time (seconds) giving a sample in -1 .. 1.
std::shared_ptr<AudioClip> Render(const std::string& name, float seconds, const std::function<float(float)>& f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->channels = 1;
    auto n = static_cast<std::size_t>(seconds * kRate);
    clip->samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        float v = f(static_cast<float>(i) / kRate);
        // Clamped first, so a mix louder than 1 flattens instead of wrapping in 16 bits; full
        // scale is 30000, a little under the limit of 32767.
        clip->samples[i] = static_cast<std::int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 30000));
    }
    return clip;
}

// Repeatable noise: the same clip every run.
struct Noise {
    // Must not be zero: the shifts and xors would then give zero for ever.
    std::uint32_t state = 0x9E3779B9u;
    float operator()() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Rises in a line to 1 at `attack`, then falls to 0 at `length` and stays there. With 0.01 and
// 0.4, t = 0.205 gives 0.5. `length` must exceed `attack`.
float Env(float t, float attack, float length) {
    if (t < attack) return t / attack;
    return std::fmax(0.0f, 1.0f - (t - attack) / (length - attack));
}

// The phase is hz * t, so a pitch written as a line in t changes twice as fast as it reads: 300 -
// 400 * t sounds as 300 - 800 * t, 140 Hz at 0.2 s.
float Sine(float t, float hz) { return Mathf::Sin(2 * Mathf::PI * hz * t); }
}  // namespace

std::shared_ptr<const AudioClip> SoundBank::Synthesize(const std::string& name) {
    // Held by pointer because copying a std::function copies its lambda, and the copies must
    // advance one generator and one filter. Both start afresh in each call, so a clip does not
    // depend on those made before.
    auto noise = std::make_shared<Noise>();
    auto lowpass = std::make_shared<float>(0.0f);
    // A filtered noise: k near 0 is dull, near 1 is bright.
    auto hiss = [noise, lowpass](float k) {
        *lowpass += ((*noise)() - *lowpass) * k;
        return *lowpass;
    };
    if (name == "tick")
        // A short dry knock, high enough to cut through the flames.
        return Render(name, 0.06f, [hiss](float t) {
            return (0.55f * Sine(t, 1250) + 0.25f * hiss(0.6f)) * Env(t, 0.001f, 0.06f);
        });
    if (name == "boton")
        return Render(name, 0.08f, [](float t) { return 0.6f * Sine(t, 880) * Env(t, 0.002f, 0.08f); });
    if (name == "aleteo")
        return Render(name, 0.35f, [hiss](float t) { return 0.9f * hiss(0.15f) * Env(t, 0.08f, 0.35f); });
    if (name == "atacar")
        return Render(name, 0.6f, [hiss](float t) {
            return (0.5f * hiss(0.4f) + 0.4f * Sine(t, 90 + 60 * t)) * Env(t, 0.05f, 0.6f);
        });
    if (name == "dañoDragon")
        return Render(name, 0.4f, [](float t) { return 0.7f * Sine(t, 300 - 400 * t) * Env(t, 0.01f, 0.4f); });
    if (name == "cristal")
        return Render(name, 0.8f, [](float t) {
            return 0.4f * (Sine(t, 2093) + Sine(t, 3136) * 0.6f + Sine(t, 4186) * 0.3f) * Env(t, 0.002f, 0.8f);
        });
    if (name == "muerde")
        return Render(name, 0.25f, [hiss](float t) { return hiss(0.6f) * Env(t, 0.005f, 0.12f) * 0.9f; });
    if (name == "quemar")
        return Render(name, 0.7f, [hiss](float t) { return 0.8f * hiss(0.5f) * Env(t, 0.02f, 0.7f); });
    if (name == "roncar")
        return Render(name, 1.4f, [hiss](float t) {
            float breath = std::fmax(0.0f, Mathf::Sin(Mathf::PI * t / 1.4f));
            return breath * (0.5f * hiss(0.05f) + 0.3f * Sine(t, 70));
        });
    if (name == "rugido")
        return Render(name, 1.5f, [hiss](float t) {
            float growl = Sine(t, 110 + 30 * Sine(t, 6)) * 0.5f + hiss(0.2f) * 0.5f;
            return growl * Env(t, 0.15f, 1.5f);
        });
    if (name == "superado")
        return Render(name, 1.2f, [](float t) {
            // A rising fanfare: four notes of a major chord.
            const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
            // The last note runs from 0.66 s to the end. At t = 0.9 the division gives 4, and the
            // min keeps the index inside the array.
            int i = std::min(3, static_cast<int>(t / 0.22f));
            float local = t - 0.22f * static_cast<float>(i);
            float len = i == 3 ? 0.54f : 0.22f;
            return 0.45f * (Sine(t, notes[i]) + 0.3f * Sine(t, 2 * notes[i])) * Env(local, 0.01f, len);
        });
    if (name == "fuego")
        return Render(name, 2.0f, [hiss](float t) { return 0.7f * hiss(0.35f) * (0.8f + 0.2f * Sine(t, 3)); });
    if (name == "sonico")
        return Render(name, 2.0f, [hiss](float t) { return 0.4f * Sine(t, 440 + 80 * Sine(t, 7)) + 0.2f * hiss(0.8f); });
    if (name == "electrico")
        return Render(name, 2.0f, [hiss, noise](float t) {
            // About one sample in fifty clicks. The draw shares its generator with hiss, so each
            // sample takes two numbers, the click's first.
            float crackle = (*noise)() > 0.96f ? 1.0f : 0.0f;
            return 0.35f * Sine(t, 120) * (Sine(t, 50) > 0 ? 1.0f : -1.0f) + 0.4f * crackle + 0.15f * hiss(0.9f);
        });
    if (name == "ambiente")
        return Render(name, 8.0f, [hiss](float t) {
            // Wind over fields with a slow swell; loops without a seam at 8 s.
            float swell = 0.6f + 0.4f * Mathf::Sin(2 * Mathf::PI * t / 8.0f);
            return 0.35f * hiss(0.03f) * swell + 0.05f * Sine(t, 220) * swell;
        });
    // An unknown name gets a tenth of a second of silence instead of null, and Make keeps that
    // too.
    return Render(name, 0.1f, [](float) { return 0.0f; });
}

std::shared_ptr<const AudioClip> SoundBank::Make(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const AudioClip>> made;
    // Held through the synthesis as well, so a second thread waits for the finished clip instead
    // of making its own.
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = made[name];
    if (!slot) slot = Synthesize(name);
    return slot;
}
