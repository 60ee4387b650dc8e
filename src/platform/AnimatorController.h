#pragma once
#include <string>
#include <utility>
#include <vector>

// A shared state machine of animation clips: named states with a length,
// looping, events at given times (each naming a method to call) and pose
// curves the renderer reads; transitions on bool parameters and on the end
// of a state.
struct AnimatorController {
    struct Event {
        float time;
        std::string method;
    };
    struct Curve {
        std::string channel;                      // "wing", "bow", ...
        std::vector<std::pair<float, float>> keys;  // (time in seconds, value), ascending
        float Evaluate(float t) const;
    };
    struct State {
        std::string name;
        float length = 1;
        bool loop = true;
        std::string speedParameter;  // float parameter that scales the pace; empty for none
        std::vector<Event> events;
        std::vector<Curve> curves;
    };
    struct Transition {
        std::string from;  // empty: from any state
        std::string to;
        std::vector<std::pair<std::string, bool>> conditions;  // every bool must hold
        bool atEnd = false;  // only once the state has played to its end
    };

    std::string name;
    std::string entry;
    std::vector<State> states;
    std::vector<Transition> transitions;

    const State* Find(const std::string& state) const;
};
