/*
 * Parses arbitrary text as a script and returns the first rule that breaks, as a sentence, or an
 * empty string. A refused text is checked for its message and for the actions read before the bad
 * line. An accepted one has its actions checked one by one, then written out as script lines and
 * parsed again. The check of the actions must come before the rewriting, which relies on finite
 * numbers and on names without blanks. Nothing is kept between calls, so the same input gives the
 * same verdict as long as the parser does.
 */
#pragma once
// What must hold for any text handed to the script parser, whatever its bytes.
// Shared by the fuzz target and the test that replays its regression inputs.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/Script.h"

class ScriptProbe {
public:
    // Empty when every property holds, else what broke.
    static std::string Check(std::string_view input) {
        const std::string text(input);
        std::vector<ScriptAction> actions;
        std::string error;
        const bool ok = Script::Parse(text, actions, error);
        if (!ok) return CheckRefusal(text, actions, error);
        if (!error.empty()) return "an accepted script came with an error: " + error;
        // The line count bounds the line numbers that the actions may claim.
        if (std::string problem = CheckActions(actions, LineCount(text)); !problem.empty()) return problem;
        return CheckRoundTrip(actions);
    }

private:
    using Kind = ScriptAction::Kind;

    // std::getline's count: a final line without a newline still counts.
    static int LineCount(const std::string& text) {
        int lines = 0;
        for (char c : text) lines += c == '\n';
        // "a\nb" holds one newline but two lines, "a\n" is one line, and an empty text has none.
        if (!text.empty() && text.back() != '\n') ++lines;
        return lines;
    }

    // The text up to and including its count-th newline: for "a\nb\nc" and 2, end goes 0, 2, 4 and
    // "a\nb\n" is returned. There must be at least count newlines, because a failed find gives
    // npos, and npos + 1 wraps to 0. CheckRefusal keeps to this by first checking that the line
    // exists and then asking for one line fewer.
    static std::string FirstLines(const std::string& text, int count) {
        std::size_t end = 0;
        for (int i = 0; i < count; ++i) end = text.find('\n', end) + 1;
        return text.substr(0, end);
    }

    // The run stops at the first bad line and names it; everything above it parses alone.
    static std::string CheckRefusal(const std::string& text, const std::vector<ScriptAction>& before,
                                    const std::string& error) {
        int line = 0;
        int consumed = 0;
        if (std::sscanf(error.c_str(), "script line %d: %n", &line, &consumed) != 1 || consumed == 0)
            return "a refusal that does not name its line: " + error;
        if (line < 1 || line > LineCount(text)) return "a refusal naming a line the script does not have: " + error;
        if (static_cast<std::size_t>(consumed) >= error.size()) return "a refusal without a reason: " + error;
        // Reading the bytes as unsigned makes the report name 195 rather than -61. Newlines and
        // DEL are refused too, so the message stays on one line.
        for (unsigned char c : error)
            if (c < 0x20 || c >= 0x7F) return "a refusal holding a raw byte " + std::to_string(c);
        std::vector<ScriptAction> again;
        std::string secondError;
        if (!Script::Parse(FirstLines(text, line - 1), again, secondError))
            return "the lines above the bad one do not parse alone: " + secondError;
        if (!SameActions(again, before)) return "the lines above the bad one parse differently alone";
        return {};
    }

    // Kinds that CheckActions refuses when their name is empty. A new kind that needs a name has
    // to be added here, or it passes without one.
    static bool Named(Kind k) {
        return k == Kind::Click || k == Kind::Down || k == Kind::Up || k == Kind::Slider || k == Kind::Toggle ||
               k == Kind::Type || k == Kind::Inspect || k == Kind::Screenshot || k == Kind::Axis || k == Kind::Key;
    }

    static std::string CheckActions(const std::vector<ScriptAction>& actions, int lines) {
        // Starting at 0 makes 1 the lowest line allowed. Numbers must rise strictly, so a line
        // gives at most one action, while gaps are fine: 1, 4 passes and 4, 4 does not.
        int previous = 0;
        for (const ScriptAction& a : actions) {
            const std::string where = "line " + std::to_string(a.line) + ": ";
            if (a.line <= previous || a.line > lines) return where + "actions out of line order";
            previous = a.line;
            if (!std::isfinite(a.time) || a.time < 0) return where + "a time that is not a finite, non-negative number";
            for (float v : a.values)
                if (!std::isfinite(v)) return where + "a value the game cannot use (not finite)";
            if (Named(a.kind) && a.name.empty()) return where + "an action without its name";
            if (a.name.find_first_of(" \t") != std::string::npos) return where + "a name holding a blank";
            if (a.kind == Kind::Axis) {
                if (a.name != "Horizontal" && a.name != "Vertical") return where + "an unknown axis";
                // NaN would slip through both comparisons, but the finite check above has already
                // turned it away.
                if (a.values[0] < -1 || a.values[0] > 1) return where + "an axis value past -1..1";
            }
        }
        return {};
    }

    // Seventeen significant digits bring any finite double back exactly: 0.1 is written as
    // 0.10000000000000001. The longest result has 24 characters, well within the buffer.
    static std::string Number(double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        return buffer;
    }

    // The script line that means this action. CRLF endings, so that a text
    // whose own last character is a carriage return survives the parser's
    // stripping of one.
    static std::string Write(const ScriptAction& a) {
        std::string line = Number(a.time) + " ";
        auto values = [&](int n) {
            for (int i = 0; i < n; ++i) line += " " + Number(a.values[i]);
        };
        // There is no default, so a kind without a case would be written as a bare time.
        switch (a.kind) {
            case Kind::Click: line += "click " + a.name; break;
            case Kind::Down: line += "down " + a.name; break;
            case Kind::Up: line += "up " + a.name; break;
            case Kind::Inspect: line += "inspect " + a.name; break;
            case Kind::Axis: line += "axis " + a.name; values(1); break;
            case Kind::Accel: line += "accel"; values(3); break;
            case Kind::Slider: line += "slider " + a.name; values(1); break;
            case Kind::Toggle: line += "toggle " + a.name + (a.on ? " on" : " off"); break;
            case Kind::Type: line += "type " + a.name + " " + a.text; break;
            case Kind::Dump: line += "dump"; break;
            case Kind::Screenshot: line += "screenshot " + a.name; break;
            case Kind::Quit: line += "quit"; break;
            case Kind::Key: line += "key " + a.name + (a.on ? " down" : " up"); break;
            case Kind::Pointer: line += "pointer " + std::to_string(a.pointer) + " " + a.name; values(2); break;
            case Kind::Pad: line += "pad " + a.name + (a.on ? " down" : " up"); break;
            case Kind::Stick: line += "stick"; values(4); break;
            case Kind::Wheel: line += "wheel"; values(1); break;
            case Kind::Focus: line += a.on ? "focus gained" : "focus lost"; break;
            case Kind::Screen: line += "screen"; values(2); break;
        }
        return line + "\r\n";
    }

    static bool SameAction(const ScriptAction& a, const ScriptAction& b) {
        return a.time == b.time && a.kind == b.kind && a.name == b.name && a.text == b.text && a.on == b.on &&
               a.values[0] == b.values[0] && a.values[1] == b.values[1] && a.values[2] == b.values[2] &&
               a.values[3] == b.values[3] && a.pointer == b.pointer;
    }

    static bool SameActions(const std::vector<ScriptAction>& a, const std::vector<ScriptAction>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameAction(a[i], b[i]) || a[i].line != b[i].line) return false;
        return true;
    }

    // Writing the actions out again gives a script that means the same.
    static std::string CheckRoundTrip(const std::vector<ScriptAction>& actions) {
        std::string written;
        for (const ScriptAction& a : actions) written += Write(a);
        std::vector<ScriptAction> again;
        std::string error;
        if (!Script::Parse(written, again, error)) return "the actions written back do not parse: " + error;
        if (again.size() != actions.size()) return "the actions written back parse to another count";
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (!SameAction(actions[i], again[i])) return "the action of line " + std::to_string(actions[i].line) +
                                                          " reads differently once written back";
        return {};
    }
};
