#pragma once
#include <cstdint>
#include <string>

namespace records {

// What a recorded game says about itself before it is played.
struct RecordedGame {
    std::string name;    // the player's name when the recording began
    std::string build;   // the build that recorded it
    double seconds = 0;  // game time from start to its final quit
    float step = 0;      // its header's `# dt`: the game time of one step
    // The install's secret the game sent it with (`# key`), empty without.
    std::string key;
    // Played by the game's autopilot (`# autopilot`), not by a player.
    bool autopilot = false;
};

// The game's own replay, handed to the records table so that it can check a
// score by playing the game again. The table knows nothing of the game but
// this.
class ReplayPlayer {
public:
    virtual ~ReplayPlayer() = default;
    // The build this player plays; a recording from another build would not
    // play the same.
    virtual std::string Build() const = 0;
    // Reads the recording without playing it. False with a one-line reason.
    virtual bool Read(const std::string& text, RecordedGame* game, std::string* error) const = 0;
    // Plays the recording to its end and gives the score it reached. Runs in
    // a process of its own (see ReplayVerifier), so it may use whatever
    // class-wide state the game keeps.
    virtual bool Play(const std::string& text, std::int64_t* points, std::string* error) const = 0;
};

}  // namespace records
