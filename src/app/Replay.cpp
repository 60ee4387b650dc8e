/*
 * Reads a recorded game's text and plays it to its end without a presenter. Parse goes over the
 * text twice: HeaderLine takes the seed, step and settings from the `# ` lines, then Script::Parse
 * takes the actions. Run loads the settings into a new store in memory, steps a GameRun until it
 * finishes and returns the dump and the score. On failure the reason is in the error text and ok
 * stays false.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameRun.h"
#include "app/RunLoop.h"
#include "ReplayEndpoint.h"
#include "game/GameControl.h"
#include "platform/MemoryStore.h"

namespace {
// The character check comes first because strtoll would skip leading spaces and accept a plus
// sign. A misplaced minus, as in 12-3, passes it but stops strtoll early, so *end is not the
// terminator. `out` may be changed even when the result is false.
bool Whole(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || s.find_first_not_of("0123456789-") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && out >= lo && out <= hi;
}

// The allowed characters keep out inf, nan and hexadecimal, which strtof would read. A number too
// large for a float, such as 1e99, is refused through errno.
bool Float(const std::string& s, float& out) {
    if (s.empty() || s.find_first_not_of("0123456789.-+eE") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

// One "# word value" line of the header; false when the value is bad.
bool HeaderLine(const std::string& word, const std::string& value, Replay::Game& g, bool& seed, bool& dt) {
    Recorder::Header& h = g.header;
    long long n = 0;
    if (word == "seed") {
        // strtoull accepts a minus sign and wraps, so -1 would become the largest seed; only
        // digits get that far.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return false;
        errno = 0;
        h.seed = std::strtoull(value.c_str(), nullptr, 10);
        // Assigned as it is returned, here and for dt below: the flags tell Parse which of the two
        // the header really gave.
        return seed = errno == 0;
    }
    if (word == "dt") return dt = Float(value, h.dt) && h.dt >= 0.0001f && h.dt <= 1;
    if (word == "language") {
        if (!Whole(value, 0, 1000, n)) return false;
        h.language = static_cast<int>(n);
        return true;
    }
    if (word == "size") {
        auto x = value.find('x');
        long long w = 0, hh = 0;
        // 1280x720 splits at the first x; in 1280x720x2 the second part still holds an x, which
        // Whole refuses.
        if (x == std::string::npos || !Whole(value.substr(0, x), 64, 16384, w) || !Whole(value.substr(x + 1), 64, 16384, hh))
            return false;
        h.width = static_cast<int>(w);
        h.height = static_cast<int>(hh);
        return true;
    }
    if (word == "adverts") {
        if (value != "window" && value != "headless") return false;
        h.window = value == "window";
        return true;
    }
    if (word == "setting") {
        std::istringstream in(value);
        std::string key, type;
        in >> key >> type;
        std::string rest;
        std::getline(in, rest);
        // getline leaves the space that followed the type. Just that one is removed, so a number
        // with two spaces before it is refused.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (key.empty()) return false;
        if (type == "int") {
            if (!Whole(rest, INT32_MIN, INT32_MAX, n)) return false;
            g.settings.emplace_back(key, static_cast<int>(n));
        } else if (type == "float") {
            float f = 0;
            if (!Float(rest, f)) return false;
            g.settings.emplace_back(key, f);
        } else if (type == "text") {
            // The false turns exceptions off: malformed JSON gives a discarded value, which
            // is_string() refuses as well.
            nlohmann::json j = nlohmann::json::parse(rest, nullptr, false);
            if (!j.is_string()) return false;
            g.settings.emplace_back(key, j.get<std::string>());
        } else {
            return false;
        }
        return true;
    }
    if (word == "player") {
        nlohmann::json j = nlohmann::json::parse(value, nullptr, false);
        if (!j.is_string()) return false;
        g.player = j.get<std::string>();
        return true;
    }
    if (word == "key") {
        if (value.empty() || value.size() > 128) return false;
        g.key = value;
        return true;
    }
    if (word == "autopilot") {
        g.autopilot = true;
        return true;
    }
    // The version and the build tell the reader which game plays it the same.
    if (word == "version" || word == "build") {
        std::string& seen = word == "version" ? g.version : g.build;
        if (seen.empty()) seen = value;
        return true;
    }
    return true;  // notes tell the reader, not the game
}
}  // namespace

bool Replay::Parse(const std::string& text, Game& out, std::string& error) {
    out = Game{};
    // A header may leave out the size and the language, so they get defaults. The seed and the
    // step have none and are checked after the loop.
    out.header.width = 1280;
    out.header.height = 720;
    out.header.language = static_cast<int>(SystemLanguage::English);
    bool seed = false, dt = false;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The space is part of the match, so `#seed 1` is passed over. The scan does not stop at
        // the first action: a `# ` line further down counts too.
        if (line.rfind("# ", 0) != 0) continue;
        std::string rest = line.substr(2);
        auto space = rest.find(' ');
        // `# seed 42` gives the word seed and the value 42. With no second space, as in `#
        // autopilot`, substr takes the whole rest and the value is empty.
        std::string word = rest.substr(0, space);
        std::string value = space == std::string::npos ? "" : rest.substr(space + 1);
        if (!HeaderLine(word, value, out, seed, dt)) {
            error = "recorded game line " + std::to_string(number) + ": a bad '" + Script::Printable(word) + "' line";
            return false;
        }
    }
    if (!seed || !dt) {
        error = "not a recorded game: its header names no seed or no step (# seed, # dt)";
        return false;
    }
    if (!Script::Parse(text, out.actions, error)) return false;
    if (out.actions.empty() || out.actions.back().kind != ScriptAction::Kind::Quit) {
        error = "the recorded game does not end with its quit: it was cut short";
        return false;
    }
    return true;
}

Replay::Result Replay::Run(const std::string& text) {
    Result result;
    Game game;
    if (!Parse(text, game, result.error)) return result;
    // The table's own limit: a game it would not play is not played here
    // either (a quit at 1e308 s would never come).
    double last = 0;
    // The largest time is taken, not the last action's, so the limit does not depend on the order
    // of the actions.
    for (const ScriptAction& a : game.actions) last = std::max(last, a.time);
    if (last > records::ReplayEndpoint::kMaxGameSeconds) {
        result.error = "the recorded game is longer than an hour of game time";
        return result;
    }
    // The game starts from the recorded settings alone, not from those of whoever replays it.
    auto store = std::make_shared<MemoryStore>();
    for (const auto& [key, value] : game.settings) {
        if (const int* i = std::get_if<int>(&value)) store->SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
        else store->SetString(key, std::get<std::string>(value));
    }
    RunSetup setup;
    setup.seed = game.header.seed;
    setup.dt = game.header.dt;
    setup.language = static_cast<SystemLanguage>(game.header.language);
    setup.systemLanguage = setup.language;
    setup.store = store;
    setup.network = false;
    setup.adverts = RunSetup::AdvertTiming(game.header.window);
    setup.firstDevice = game.header.window ? InputDevice::Keyboard : InputDevice::Touch;
    setup.width = game.header.width;
    setup.height = game.header.height;
    setup.script = std::move(game.actions);
    setup.dumpAtQuit = true;
    // The setup holds only a pointer to this stream, so it is declared before the run and outlives
    // it.
    std::ostringstream out;
    setup.out = &out;
    GameRun run;
    if (!run.Start(std::move(setup), result.error)) return result;
    while (!run.Finished()) run.Step();
    // Checked before the output is taken, so a failed run returns its reason and no partial dump.
    if (run.failed()) {
        result.error = run.error();
        return result;
    }
    result.dump = out.str();
    while (!result.dump.empty() && result.dump.back() == '\n') result.dump.pop_back();
    result.score = GameControl::puntos;
    // Set last: each earlier return leaves it false.
    result.ok = true;
    return result;
}
