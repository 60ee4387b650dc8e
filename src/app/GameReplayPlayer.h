#pragma once
#include "ReplayPlayer.h"

// The game's replay as the records table sees it: what a recording says of
// itself, and the score it reaches when played again headless.
class GameReplayPlayer : public records::ReplayPlayer {
public:
    // The simulation this build plays: "VERSION SIMULATION". A recording
    // made by any build of the same simulation, a browser's too, plays here
    // to the same bits.
    std::string Build() const override;
    bool Read(const std::string& text, records::RecordedGame* game, std::string* error) const override;
    bool Play(const std::string& text, std::int64_t* points, std::string* error) const override;
};
