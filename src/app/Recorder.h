#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/Script.h"

class KeyValueStore;

// Writes a run as it goes as a script that reproduces it: a header of `#`
// lines (version, build, seed, step, language, size, the advert timing and
// every stored setting at the start but the install's key), then each input at the time of its
// step, and a `quit` at the last step.
class Recorder {
public:
    struct Header {
        std::uint64_t seed = 0;
        float dt = 0;
        int language = 0;  // as the device reports it
        int width = 0, height = 0;
        bool window = false;  // adverts as on the desktop: the player closes them
        bool autopilot = false;  // the autopilot plays: said in the header
    };
    // Writes to `out` as it goes (null: nowhere but the copy below).
    explicit Recorder(std::ostream* out) : out_(out) {}
    // Also keeps the text in memory, for as long as it stays within `bytes`
    // and `seconds` of game time; past either the copy is let go for good.
    void KeepText(std::size_t bytes, double seconds);
    bool keepingText() const { return keep_; }
    // The kept text so far with a `quit` at the current step: a whole
    // recorded game that ends now. Empty when no copy is kept.
    std::string TextEndingNow() const;

    void WriteHeader(const Header& h, const KeyValueStore& settings);
    // At the current step's time.
    void Write(ScriptAction a);
    void End();
    bool ended() const { return ended_; }
    // Why the file stopped taking lines (a full disk): nothing more goes to
    // it, and the run that made it has no whole recording. Empty while it writes.
    const std::string& failure() const { return failure_; }

    // What the build is, for the header: the simulation it plays, then, for
    // the reader, the compiler, optimisation and architecture.
    static std::string BuildName();
    // The name every build shares whose games reach the same bits from the
    // same recording, whatever its compiler, C library or processor: the
    // game's own elementary functions and its independence from the
    // standard library's unspecified orders make them one simulation. A
    // change to either that moves a recorded game's numbers, without a new
    // version of the game, takes a new name.
    static constexpr const char* kSimulation = "simulation-1";

private:
    void Line(const std::string& text);
    void Drop();
    std::ostream* out_;
    bool ended_ = false;
    bool keep_ = false;
    std::size_t keepBytes_ = 0;
    double keepSeconds_ = 0;
    std::string text_;
    std::string failure_;
    std::string line_;  // one action's line, its buffer kept from line to line
};
