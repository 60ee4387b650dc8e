#include "app/GameReplayPlayer.h"

#include <algorithm>

#include "app/Recorder.h"
#include "app/Replay.h"
#include "services/Prefs.h"

std::string GameReplayPlayer::Build() const { return std::string(EMBERKEEP_VERSION) + " " + Recorder::kSimulation; }

namespace {
// The simulation a recording's `# build` line names: its first word. A line
// of the builds before simulations had names ("gcc 12.2.0 optimised
// x86_64") names only a compiler, whose games may not play the same
// elsewhere; it is kept whole, so that the refusal says what recorded it.
std::string SimulationOf(const std::string& build) {
    const std::string first = build.substr(0, build.find(' '));
    return first.rfind("simulation-", 0) == 0 ? first : build;
}
}  // namespace

bool GameReplayPlayer::Read(const std::string& text, records::RecordedGame* game, std::string* error) const {
    Replay::Game parsed;
    std::string why;
    if (!Replay::Parse(text, parsed, why)) {
        if (error) *error = why;
        return false;
    }
    game->build = parsed.version + " " + SimulationOf(parsed.build);
    game->step = parsed.header.dt;
    game->name.clear();
    for (const auto& [key, value] : parsed.settings) {
        if (key != Prefs::nombre) continue;
        if (const std::string* name = std::get_if<std::string>(&value)) game->name = *name;
    }
    // A `# player` line names the player as the game stored the name when
    // it sent the recording, over the name the run started with.
    if (parsed.player) game->name = *parsed.player;
    game->key = parsed.key;
    game->autopilot = parsed.autopilot;
    // The game runs until its latest action, whatever order the lines come in.
    game->seconds = 0;
    for (const ScriptAction& action : parsed.actions) game->seconds = std::max(game->seconds, action.time);
    return true;
}

bool GameReplayPlayer::Play(const std::string& text, std::int64_t* points, std::string* error) const {
    const Replay::Result result = Replay::Run(text);
    if (!result.ok) {
        if (error) *error = result.error;
        return false;
    }
    *points = result.score;
    return true;
}
