#pragma once
// What must hold for any text sent to the records server as a recorded game,
// whatever its bytes: reading it is all or nothing and says the same each
// time, a refusal is one printable line (it goes back to the client and into
// the access log as it is), and what an accepted game says of itself agrees
// with what the game will play: its latest action, its final quit, its name.
// Shared by the fuzz target and the test that replays its regression inputs.
#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "app/GameReplayPlayer.h"
#include "app/Replay.h"
#include "services/Prefs.h"

class ReplayProbe {
public:
    // Empty when every property holds, else what broke.
    static std::string Check(std::string_view input) {
        const std::string text(input);
        const GameReplayPlayer player;
        records::RecordedGame game;
        std::string error;
        const bool read = player.Read(text, &game, &error);

        records::RecordedGame again;
        std::string secondError;
        if (player.Read(text, &again, &secondError) != read || again.name != game.name ||
            again.build != game.build || !(again.seconds == game.seconds || (std::isnan(again.seconds) && std::isnan(game.seconds))) ||
            secondError != error)
            return "the same text read twice gives two answers";

        Replay::Game parsed;
        std::string parseError;
        if (Replay::Parse(text, parsed, parseError) != read) return "the server and the replay disagree on whether it is a recorded game";
        if (!read) {
            if (error.empty()) return "a refusal without a reason";
            for (unsigned char c : error)
                if (c < 0x20 || c >= 0x7F) return "a refusal holding a raw byte " + std::to_string(c);
            return {};
        }
        if (!std::isfinite(game.seconds) || game.seconds < 0) return "a game length that is not a finite, non-negative time";
        if (parsed.actions.empty() || parsed.actions.back().kind != ScriptAction::Kind::Quit)
            return "an accepted game that does not end with its quit";
        for (const ScriptAction& action : parsed.actions)
            if (action.time > game.seconds) return "an action later than the game's length";
        std::string name;
        for (const auto& [key, value] : parsed.settings)
            if (key == Prefs::nombre)
                if (const std::string* text = std::get_if<std::string>(&value)) name = *text;
        if (parsed.player) name = *parsed.player;
        if (game.name != name) return "the name read is not the one the game is played with";
        return {};
    }
};
