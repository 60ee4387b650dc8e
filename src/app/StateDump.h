#pragma once
#include <string>

class GameSession;

// The state of the game as one JSON line (the dump of a scripted run).
class StateDump {
public:
    static std::string Build(GameSession& session);
};
