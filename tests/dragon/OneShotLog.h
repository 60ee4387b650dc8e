/*
 * Stands in for the sound output: each one-shot's clip name is appended in play order, repeats
 * kept, so Count can tell how often one was heard; source events are dropped and pausing only sets
 * a flag.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/AudioClip.h"

// Remembers the names of the notices played, for tests that count them.
class OneShotLog : public AudioBackend {
public:
    std::vector<std::string> played;
    void PlayOneShot(const AudioClip& clip, Vec3, float) override { played.push_back(clip.name); }
    void SourceChanged(AudioSource&) override {}
    void SourceRemoved(AudioSource&) override {}
    void SetPaused(bool p) override { paused_ = p; }
    bool paused() const override { return paused_; }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& p : played) n += p == name;
        return n;
    }

private:
    bool paused_ = false;
};
