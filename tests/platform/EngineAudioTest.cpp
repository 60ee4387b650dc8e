// Audio sources: the dragon's wing loop, the music, the roar. The back end
// mixes what the sources say, so their state and position must be right and
// every change must reach it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/AudioClip.h"
#include "platform/AudioRecorder.h"
#include "platform/AudioSource.h"
#include "platform/Scene.h"

namespace {

// Keeps the state of a source at each report, so a test can compare the whole sequence and notice
// a missing or extra notification as well as a wrong state.
class RecordingAudio : public AudioBackend {
public:
    void PlayOneShot(const AudioClip&, Vec3, float) override {}
    void SourceChanged(AudioSource& s) override { changes.push_back(s.state()); }
    void SourceRemoved(AudioSource&) override { ++removed; }
    void SetPaused(bool p) override { paused_ = p; }
    bool paused() const override { return paused_; }
    std::vector<AudioSource::State> changes;
    int removed = 0;

private:
    bool paused_ = false;
};

// Builds a zero-filled clip of 1000 frames a second with two samples a frame, so Clip(2) holds
// 4000 samples and lasts two seconds.
std::shared_ptr<AudioClip> Clip(float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = 1000;
    c->channels = 2;
    c->samples.assign(static_cast<std::size_t>(seconds * 1000) * 2, 0);
    return c;
}

struct Rig {
    // Declared ahead of the scene because members are destroyed in reverse order: the scene is
    // given a pointer to this back end, so it must go first.
    RecordingAudio audio;
    Scene scene{Services{nullptr, nullptr, &audio, nullptr, nullptr, nullptr}};
    AudioSource* source = scene.CreateObject("Dragon")->AddComponent<AudioSource>();
};

using S = AudioSource::State;

TEST(EngineAudio, PlayPauseResumeStop) {
    Rig r;
    r.source->Play();
    EXPECT_EQ(r.source->state(), S::Stopped) << "nothing to play without a clip";
    r.source->SetClip(Clip(2));
    r.source->Play();
    r.source->Advance(0.5);
    EXPECT_DOUBLE_EQ(r.source->position(), 0.5);
    r.source->Pause();
    r.source->Advance(0.7);
    EXPECT_DOUBLE_EQ(r.source->position(), 0.5) << "paused sources hold still";
    r.source->Play();
    EXPECT_TRUE(r.source->isPlaying());
    EXPECT_DOUBLE_EQ(r.source->position(), 0.5) << "play after pause resumes";
    r.source->Play();
    EXPECT_DOUBLE_EQ(r.source->position(), 0.0) << "play while playing starts over";
    r.source->Stop();
    EXPECT_EQ(r.source->state(), S::Stopped);
    // One entry each for SetClip, Play, Pause, the resuming Play, the restarting Play and Stop.
    // The first Play, made without a clip, adds none, and neither does Advance. The restart is
    // reported although the state stays Playing, because the position jumped back.
    EXPECT_EQ(r.audio.changes, (std::vector<S>{S::Stopped, S::Playing, S::Paused, S::Playing, S::Playing, S::Stopped}));
}

struct EndCase {
    const char* name;
    bool loop;
    std::vector<double> steps;
    S state;
    double position;
};

class EngineAudioEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(EngineAudioEnd, ClipEndStopsOrWraps) {
    const EndCase& tc = GetParam();
    Rig r;
    r.source->SetClip(Clip(1));
    r.source->loop = tc.loop;
    r.source->Play();
    for (double s : tc.steps) r.source->Advance(s);
    EXPECT_EQ(r.source->state(), tc.state);
    EXPECT_NEAR(r.source->position(), tc.position, 1e-9);
}

// The clip lasts one second. Two steps of 0.6 reach 1.2: without loop the source stops and its
// position returns to 0, with loop it carries on at 0.2. A single step of 3.25 must drop three
// whole lengths, not just one, to land on 0.25. Reaching exactly 1.0 already counts as the end.
INSTANTIATE_TEST_SUITE_P(Clips, EngineAudioEnd,
                         ::testing::Values(EndCase{"BeforeTheEnd", false, {0.25, 0.5}, S::Playing, 0.75},
                                           EndCase{"OnceStops", false, {0.6, 0.6}, S::Stopped, 0},
                                           EndCase{"ExactlyAtTheEnd", false, {1.0}, S::Stopped, 0},
                                           EndCase{"LoopWraps", true, {0.6, 0.6}, S::Playing, 0.2},
                                           EndCase{"LoopWrapsSeveralTimes", true, {3.25}, S::Playing, 0.25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineAudio, NewClipStopsAndVolumeIsClamped) {
    Rig r;
    r.source->SetClip(Clip(1));
    r.source->Play();
    r.source->Advance(0.3);
    // Swapped in at 0.3 s of playback: the old position must not carry over, even though it would
    // fit in the longer clip.
    r.source->SetClip(Clip(3));
    EXPECT_EQ(r.source->state(), S::Stopped);
    EXPECT_DOUBLE_EQ(r.source->position(), 0);
    r.source->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(r.source->volume(), 1);
    r.source->SetVolume(-1);
    EXPECT_FLOAT_EQ(r.source->volume(), 0);
}

TEST(EngineAudio, BackendHearsOfADestroyedSource) {
    Rig r;
    r.scene.Destroy(&r.source->gameObject());
    // Destroy takes effect at the end of a Step, so the back end hears of the removal during this
    // call.
    r.scene.Step(0.1f);
    EXPECT_EQ(r.audio.removed, 1);
}

TEST(EngineAudio, NoBackendIsFine) {
    Scene scene;
    auto* s = scene.CreateObject("Silent")->AddComponent<AudioSource>();
    s->SetClip(Clip(1));
    s->Play();
    // Runs past the one-second end, so the source stops by itself, again with no back end to tell.
    s->Advance(2);
    EXPECT_EQ(s->state(), S::Stopped);
}

// A game that never asks for its one-shots (the desktop) must not pile them
// up: the log keeps the latest ones, in order, and is empty once taken.
TEST(EngineAudio, OneShotLogKeepsOnlyTheLatest) {
    RecordingAudio mixer;
    AudioRecorder recorder(&mixer);
    // Five over the limit, so shot0 to shot4 fall out and the log runs from shot5 to the last one
    // played.
    const std::size_t played = AudioRecorder::kLogLimit + 5;
    for (std::size_t i = 0; i < played; ++i) {
        AudioClip clip;
        clip.name = "shot" + std::to_string(i);
        recorder.PlayOneShot(clip, {}, 1);
    }
    auto shots = recorder.TakeOneShots();
    ASSERT_EQ(shots.size(), AudioRecorder::kLogLimit);
    EXPECT_EQ(shots.front().clip, "shot5");
    EXPECT_EQ(shots.back().clip, "shot" + std::to_string(played - 1));
    EXPECT_TRUE(recorder.TakeOneShots().empty());
}

}  // namespace
