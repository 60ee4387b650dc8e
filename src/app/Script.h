#pragma once
#include <cstddef>
#include <string>
#include <vector>

// A scripted run: one action per line, each at a time in seconds of game time.
struct ScriptAction {
    enum class Kind {
        Click, Down, Up, Axis, Accel, Slider, Toggle, Type, Dump, Inspect, Screenshot, Quit, Key,
        // What a recorded game holds beyond: the window's own pointers, the
        // gamepad, the mouse wheel, the window's focus and size.
        Pointer, Pad, Stick, Wheel, Focus, Screen
    };
    double time = 0;
    Kind kind = Kind::Dump;
    std::string name;          // object name or path; the file of a screenshot; a key's name
    std::string text;          // the text of "type"
    float values[4] = {0, 0, 0, 0};
    int pointer = 0;           // the pointer of "pointer"
    bool on = false;           // toggle on; key down
    int line = 0;
};

class Script {
public:
    // Parses the whole text; on a malformed line returns false with a message naming it.
    static bool Parse(const std::string& text, std::vector<ScriptAction>& out, std::string& error);
    // `text` with every byte that is not printable ASCII, and the backslash, written
    // as \xNN: a message quoting a script's words never puts raw bytes on a terminal.
    static std::string Printable(const std::string& text);
    static bool Load(const std::string& path, std::vector<ScriptAction>& out, std::string& error);
    // A number as scripts write it: decimal digits with an optional sign, point
    // and exponent; no hex, no inf or nan, nothing before or after.
    static bool ParseNumber(const std::string& text, double& out);

    // Scripts and recorded games are read whole before the first step; a file
    // past this (an hour's recording of a window game is a few MB) is not one.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    // Reads at most `maxBytes` of the file at `path` (`what` names it in the
    // messages): false with a message when it cannot be read, is a folder,
    // or holds more than that, where the reading stops.
    static bool ReadFile(const std::string& path, const std::string& what, std::size_t maxBytes, std::string& text,
                         std::string& error);
    // The line that means `a` (without its end of line); parsing it gives `a`
    // back, its float values exactly.
    static std::string Format(const ScriptAction& a);
    // Format's line appended to `out`, with no allocation of its own beyond
    // out's growth (a recording reuses one buffer for every line).
    static void AppendFormat(const ScriptAction& a, std::string& out);
    // A float in the shortest decimal form that reads back as the same float.
    static std::string Exact(float v);
};
