#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/Script.h"

class GameObject;
class GameRun;

// Plays a script's actions into a running game, each at the first frame
// whose time has reached it, in file order. Actions act as a player would:
// taps go through the same pointer routing as a finger.
class ScriptRunner {
public:
    enum class Result { Continue, Quit, Error };

    ScriptRunner(GameRun& run, std::vector<ScriptAction> actions, std::ostream& out);
    // Runs the actions now due; call at the frame's input step.
    Result RunDue();
    const std::string& error() const { return error_; }
    bool done() const { return next_ >= actions_.size(); }
    // A screenshot asked for this frame (window runs take it after drawing).
    std::string TakeScreenshotRequest();
    bool windowRun = false;
    // A replay: the quit prints a dump first.
    bool dumpAtQuit = false;

private:
    Result Run(const ScriptAction& a);
    Result RunNamed(const ScriptAction& a, GameObject* g);
    bool Resolve(const ScriptAction& a, GameObject*& out, bool& ambiguous);
    Result Fail(const ScriptAction& a, const std::string& why);
    void Inspect(const ScriptAction& a);

    GameRun& run_;
    std::vector<ScriptAction> actions_;
    std::ostream& out_;
    std::size_t next_ = 0;
    std::string error_;
    std::string screenshot_;
    std::map<std::string, int> heldPointers_;
    int nextPointer_ = 7000;
};
