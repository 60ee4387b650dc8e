#pragma once
#include <string>

class GameRun;

// The state of the game as one JSON line (the dump of a scripted run).
class StateDump {
public:
    static std::string Build(GameRun& run);
};
