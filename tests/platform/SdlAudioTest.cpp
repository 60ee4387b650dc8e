// The mixer's output, written by SDL's disk audio driver to a file, shows
// what a player would have heard.
#if defined(EMBERKEEP_DESKTOP)
#include <gtest/gtest.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Scene.h"
#include "platform/sdl/SdlMixerAudio.h"

namespace {

// Makes a mono sine that peaks at 12000, so two of them add up to at most 24000 and stay within 16
// bits. Tone(0.3f) holds 0.3 * 22050 = 6615 samples.
std::shared_ptr<AudioClip> Tone(float seconds, float hz = 440) {
    auto c = std::make_shared<AudioClip>();
    c->name = "tone";
    c->sampleRate = 22050;
    c->channels = 1;
    auto n = static_cast<std::size_t>(seconds * static_cast<float>(c->sampleRate));
    for (std::size_t i = 0; i < n; ++i)
        c->samples.push_back(static_cast<std::int16_t>(
            12000 * std::sin(2 * Mathf::PI * hz * static_cast<float>(i) / static_cast<float>(c->sampleRate))));
    return c;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/emberkeep_sdl_audio_XXXXXX";
        // mkdtemp writes the final name over the X's, which is why folder is a writable array.
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        path = dir + "/out.raw";
        // Both variables are set before the audio object exists, since SDL reads the driver's name
        // when its audio subsystem starts.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        audio = std::make_unique<SdlMixerAudio>();
        if (!audio->open()) GTEST_SKIP() << "SDL's disk audio driver is not available";
        scene = std::make_unique<Scene>(Services{nullptr, nullptr, audio.get()});
    }
    void TearDown() override {
        // The scene goes first because it holds a plain pointer to the audio. The file goes before
        // its folder, as rmdir takes only an empty one. This also runs after a skipped or failed
        // SetUp, when the pointers may be null and dir empty.
        scene.reset();
        audio.reset();
        std::remove(path.c_str());
        if (!dir.empty()) rmdir(dir.c_str());
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // Lets the mixer run in real time, with the frame's Update as a game would.
    void Run(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            audio->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One more Update after the last sleep, so the assertions that follow do not see a state
        // from before it.
        audio->Update();
    }
    // The loudest 16-bit sample written since `fromByte`.
    int PeakSince(long fromByte, long* end = nullptr) const {
        FILE* f = std::fopen(path.c_str(), "rb");
        // A missing file gives -1 and leaves *end alone, so Written() reports 0 for it.
        if (!f) return -1;
        std::fseek(f, fromByte, SEEK_SET);
        int peak = 0;
        std::int16_t buf[4096];
        std::size_t n;
        long bytes = fromByte;
        while ((n = std::fread(buf, 2, 4096, f)) > 0) {
            // Counts two bytes for each whole sample read, so an offset taken from here stays on a
            // sample boundary.
            bytes += static_cast<long>(n * 2);
            for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(buf[i])));
        }
        std::fclose(f);
        if (end) *end = bytes;
        return peak;
    }
    // Finds the length by reading the file through. Tests keep the result as a mark and pass it to
    // PeakSince later, which leaves out everything heard before that point.
    long Written() const {
        long end = 0;
        PeakSince(0, &end);
        return end;
    }
    AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop) {
        auto* s = scene->CreateObject("speaker")->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        s->loop = loop;
        return s;
    }

    std::string dir, path;
    std::unique_ptr<SdlMixerAudio> audio;
    std::unique_ptr<Scene> scene;
};

TEST_F(SdlAudioTest, OneShotsSoundAndOverlap) {
    Run(0.1);
    EXPECT_LT(PeakSince(0), 2) << "silence before anything plays";
    long mark = Written();
    auto clip = Tone(0.3f);
    audio->PlayOneShot(*clip, {}, 1.0f);
    audio->PlayOneShot(*clip, {}, 1.0f);
    Run(0.3);
    int both = PeakSince(mark);
    // One tone cannot pass 12000, so a peak above 15000 needs both at once.
    EXPECT_GT(both, 15000) << "two overlapping notices add up";
    // The tones last 0.3 s and have been given 0.3 s already; this second wait clears their tail
    // before the next mark.
    Run(0.3);
    mark = Written();
    audio->PlayOneShot(*clip, {}, 0.25f);
    Run(0.3);
    int quiet = PeakSince(mark);
    // A quarter of 12000 is about 3000, which lies between 500 and a third of the overlapped peak,
    // itself above 5000.
    EXPECT_GT(quiet, 500);
    EXPECT_LT(quiet, both / 3) << "volume scales the sound";
}

TEST_F(SdlAudioTest, PauseSilencesEverythingAndResumeBringsItBack) {
    // The clip is shorter than the run, so sound at the end of it depends on the loop.
    AudioSource* music = Source(Tone(0.25f, 220), true);
    music->Play();
    Run(0.3);
    EXPECT_GT(PeakSince(0), 5000);
    audio->SetPaused(true);
    Run(0.15);  // what was already queued drains
    long mark = Written();
    auto clip = Tone(0.3f);
    audio->PlayOneShot(*clip, {}, 1.0f);  // played while paused: held too
    Run(0.4);
    // Silence proves something only if output was still being written, so the file must have grown
    // by more than 8000 bytes.
    EXPECT_GT(Written(), mark + 8000) << "the device keeps running";
    EXPECT_LT(PeakSince(mark), 2);
    // A global pause leaves the source's own state alone: it still counts as playing while nothing
    // is heard.
    EXPECT_TRUE(music->isPlaying());
    audio->SetPaused(false);
    mark = Written();
    Run(0.3);
    EXPECT_GT(PeakSince(mark), 5000);
    music->Stop();
    // Lets queued sound drain before the mark, as after the pause above.
    Run(0.15);
    mark = Written();
    Run(0.3);
    EXPECT_LT(PeakSince(mark), 2) << "a stopped source is silent";
}

TEST_F(SdlAudioTest, PauseAskedBeforeTheFirstMixStillHolds) {
    audio->SetPaused(true);
    auto clip = Tone(0.5f);
    audio->PlayOneShot(*clip, {}, 1.0f);
    AudioSource* music = Source(Tone(0.25f, 220), true);
    music->Play();
    // Nothing reaches the mixer during the pause, not even for the moment
    // between starting a channel and pausing it, when the mixer could play it.
    EXPECT_EQ(Mix_Playing(-1), 0);
    Run(0.4);
    EXPECT_LT(PeakSince(0), 2);
    // The source reports Playing although no mixer channel runs for it yet; the resume is what
    // starts it.
    EXPECT_EQ(music->state(), AudioSource::State::Playing);
    long mark = Written();
    audio->SetPaused(false);
    Run(0.3);
    // The limit is above the 12000 that either tone reaches alone.
    EXPECT_GT(PeakSince(mark), 15000) << "at the resume the held notice and the source both sound";
}

TEST_F(SdlAudioTest, SourcesFollowThePlaybackAndEnd) {
    AudioSource* once = Source(Tone(0.15f), false);
    AudioSource* loop = Source(Tone(0.15f), true);
    once->Play();
    loop->Play();
    // Three times the clip's length, so the one-shot has ended and the loop has wrapped.
    Run(0.45);
    EXPECT_FALSE(once->isPlaying()) << "a clip played to its end stops";
    EXPECT_EQ(once->position(), 0);
    EXPECT_TRUE(loop->isPlaying());
    // The position wraps with the loop and stays below the clip's 0.15 s instead of adding up to
    // 0.45.
    EXPECT_LT(loop->position(), 0.15);
    // A source paused on its own stays paused across a global resume.
    loop->Pause();
    audio->SetPaused(true);
    // With no Update between pause and resume, the source's own pause has to survive the pair of
    // calls by itself.
    audio->SetPaused(false);
    Run(0.15);
    long mark = Written();
    Run(0.3);
    EXPECT_LT(PeakSince(mark), 2);
    EXPECT_EQ(loop->state(), AudioSource::State::Paused);
    loop->Play();
    mark = Written();
    Run(0.3);
    EXPECT_GT(PeakSince(mark), 5000) << "and plays on when asked";
}

TEST_F(SdlAudioTest, BadClipsAreIgnored) {
    AudioClip empty;
    audio->PlayOneShot(empty, {}, 1);
    AudioClip odd;
    // Samples with zero channels cannot be divided into frames.
    odd.channels = 0;
    odd.samples = {1, 2, 3};
    audio->PlayOneShot(odd, {}, 1);
    auto* s = Source(std::make_shared<AudioClip>(empty), false);
    s->Play();
    // Gives the mixer time to write something, so that a clip wrongly accepted would show up as
    // sound.
    Run(0.1);
    EXPECT_LT(PeakSince(0), 2);
}

TEST(SdlAudioSilent, WithoutADeviceSourcesStillEnd) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlMixerAudio audio;
    // Cleared as soon as the object is built, so that later tests do not inherit the bad driver
    // name.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(audio.open());
    Scene scene(Services{nullptr, nullptr, &audio});
    auto* s = scene.CreateObject("speaker")->AddComponent<AudioSource>();
    s->SetClip(Tone(0.05f));
    s->Play();
    auto clip = Tone(0.05f);
    // Nothing is checked for the one-shot and the pause pair; they are here to run without a
    // device and not crash.
    audio.PlayOneShot(*clip, {}, 1);
    audio.SetPaused(true);
    audio.SetPaused(false);
    // Allows at least 200 ms, four times the 0.05 s clip, and leaves as soon as the source has
    // ended.
    for (int i = 0; i < 20 && s->isPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio.Update();
    }
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
#endif
