#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/Script.h"

class KeyValueStore;

// Writes a run as it goes as a script that reproduces it: a header of `#`
// lines (version, build, seed, step, language, size, the advert timing and
// every stored setting at the start), then each input at the time of its
// step, and a `quit` at the last step.
class Recorder {
public:
    struct Header {
        std::uint64_t seed = 0;
        float dt = 0;
        int language = 0;  // as the device reports it
        int width = 0, height = 0;
        bool window = false;  // adverts as on the desktop: the player closes them
    };
    explicit Recorder(std::ostream& out) : out_(out) {}
    void WriteHeader(const Header& h, const KeyValueStore& settings);
    // At the current step's time.
    void Write(ScriptAction a);
    void End();
    bool ended() const { return ended_; }

    // What the build is, for the header: compiler, optimisation, architecture.
    static std::string BuildName();

private:
    void Line(const std::string& text);
    std::ostream& out_;
    bool ended_ = false;
};
