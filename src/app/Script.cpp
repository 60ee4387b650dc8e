/*
 * Turns script text into a list of ScriptAction values and back into text. Load reads the file
 * whole with ReadFile, within a size limit, and gives the text to Parse, which strips line ends
 * and comments and passes what is left of a line to ParseLine. ParseLine cuts words off the front
 * and stops at the first that does not fit, leaving a reason for the error message. AppendFormat
 * is its mirror and must keep the same word order, so a new verb or argument belongs in both.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FloatText.h"
#include "platform/InputBindings.h"
#include "platform/InputKey.h"
#include "platform/PrintableBytes.h"

namespace {
// Decimal notation only: digits with an optional point and exponent. strtod alone
// would also take hex ("0x10" as 16 s).
bool Decimal(const std::string& s) {
    // One cursor runs over the whole string, which passes only if the cursor stops at its end. The
    // string must not be empty, which Number checks first. "-1.5e3" has one digit before the
    // point, one after and one in the exponent, and i ends at 6, the length.
    std::size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
    auto digits = [&]() {
        std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    std::size_t whole = digits();
    std::size_t fraction = 0;
    if (i < s.size() && s[i] == '.') ++i, fraction = digits();
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and a lone sign do
    // not.
    if (whole + fraction == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

// errno is cleared first because strtod sets it on a range error but does not reset it on success;
// an old value would reject a good number. "1e999" returns false with `out` already overwritten,
// so use `out` only after true.
bool Number(const std::string& s, double& out) {
    if (s.empty() || !Decimal(s)) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

// Splits off the next word; `rest` keeps what follows the one space after it.
std::string Word(std::string& rest) {
    // Blanks before the word are dropped, but just one after it. From "Name  hi", with two spaces,
    // the word is "Name" and `rest` becomes " hi", so the text of "type" keeps its own leading
    // spaces.
    std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string::npos) {
        rest.clear();
        return {};
    }
    std::size_t end = rest.find_first_of(" \t", start);
    std::string w = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    return w;
}

// Takes the line by value, as words are cut off its front. The helpers below share that remainder,
// so the order of their calls is the order of the words. On false `why` holds the reason and `a`
// may be half filled; the caller must drop it.
bool ParseLine(std::string line, int number, ScriptAction& a, std::string& why) {
    a.line = number;
    std::string timeWord = Word(line);
    if (!Number(timeWord, a.time) || a.time < 0) return why = "a time in seconds first", false;
    std::string verb = Word(line);
    auto needName = [&]() {
        a.name = Word(line);
        if (a.name.empty()) return why = "'" + verb + "' needs an object name", false;
        return true;
    };
    // Fills the first n values; the array holds four, so n must not be larger.
    auto needValues = [&](int n) {
        for (int i = 0; i < n; ++i) {
            double v;
            // Past the range of a float the value would reach the game as infinity.
            if (!Number(Word(line), v) || std::fabs(v) > FLT_MAX)
                return why = "'" + verb + "' needs " + std::to_string(n) + " number(s)", false;
            a.values[i] = static_cast<float>(v);
        }
        return true;
    };
    auto noMore = [&]() {
        if (line.find_first_not_of(" \t") != std::string::npos) return why = "unexpected text after '" + verb + "'", false;
        return true;
    };
    using K = ScriptAction::Kind;
    if (verb == "click" || verb == "down" || verb == "up" || verb == "inspect") {
        a.kind = verb == "click" ? K::Click : verb == "down" ? K::Down : verb == "up" ? K::Up : K::Inspect;
        return needName() && noMore();
    }
    if (verb == "axis") {
        a.kind = K::Axis;
        if (!needName()) return false;
        if (a.name != "Horizontal" && a.name != "Vertical") return why = "axis is Horizontal or Vertical", false;
        if (!needValues(1) || !noMore()) return false;
        if (a.values[0] < -1 || a.values[0] > 1) return why = "an axis value is from -1 to 1", false;
        return true;
    }
    if (verb == "accel") {
        a.kind = K::Accel;
        return needValues(3) && noMore();
    }
    if (verb == "slider") {
        a.kind = K::Slider;
        return needName() && needValues(1) && noMore();
    }
    if (verb == "toggle") {
        a.kind = K::Toggle;
        if (!needName()) return false;
        std::string state = Word(line);
        if (state != "on" && state != "off") return why = "toggle needs on or off", false;
        a.on = state == "on";
        return noMore();
    }
    if (verb == "type") {
        a.kind = K::Type;
        if (!needName()) return false;
        // noMore is left out here, since blanks and further words belong to the text, which may
        // also be empty.
        a.text = line;  // all that follows the one space after NAME
        return true;
    }
    if (verb == "dump" || verb == "quit") {
        a.kind = verb == "dump" ? K::Dump : K::Quit;
        return noMore();
    }
    if (verb == "key") {
        a.kind = K::Key;
        a.name = Word(line);
        InputKey key;
        // The lookup just proves that the name is known; `key` is dropped and the action carries
        // the name. "pad" below does the same.
        if (!InputKeys::FromName(a.name, key)) return why = "key needs a key name (Left, Space, Escape, Tab, Return, E, ...)", false;
        std::string state = Word(line);
        if (state != "down" && state != "up") return why = "key needs down or up", false;
        a.on = state == "down";
        return noMore();
    }
    if (verb == "pointer") {
        a.kind = K::Pointer;
        double id;
        // The range and whole-number tests come before the cast, which is undefined for a double
        // that does not fit an int. "3" and "1e3" pass, "2.5" and "-1" do not.
        if (!Number(Word(line), id) || id < 0 || id > 1e6 || id != std::floor(id)) return why = "pointer needs a pointer number", false;
        a.pointer = static_cast<int>(id);
        a.name = Word(line);
        if (a.name != "down" && a.name != "move" && a.name != "up") return why = "pointer needs down, move or up", false;
        return needValues(2) && noMore();
    }
    if (verb == "pad") {
        a.kind = K::Pad;
        a.name = Word(line);
        PadButton button;
        if (!InputKeyMap::PadFromName(a.name, button))
            return why = "pad needs a button name (A, B, X, Y, LB, RB, Back, Start, DpadUp, ...)", false;
        std::string state = Word(line);
        if (state != "down" && state != "up") return why = "pad needs down or up", false;
        a.on = state == "down";
        return noMore();
    }
    if (verb == "stick") {
        a.kind = K::Stick;
        if (!needValues(4) || !noMore()) return false;
        for (float v : a.values)
            if (v < -1 || v > 1) return why = "a stick value is from -1 to 1", false;
        return true;
    }
    if (verb == "wheel") {
        a.kind = K::Wheel;
        return needValues(1) && noMore();
    }
    if (verb == "focus") {
        a.kind = K::Focus;
        std::string state = Word(line);
        if (state != "lost" && state != "gained") return why = "focus needs lost or gained", false;
        a.on = state == "gained";
        return noMore();
    }
    if (verb == "screen") {
        a.kind = K::Screen;
        if (!needValues(2) || !noMore()) return false;
        if (a.values[0] < 1 || a.values[1] < 1 || a.values[0] > 16384 || a.values[1] > 16384)
            return why = "screen needs a width and a height in pixels", false;
        return true;
    }
    if (verb == "screenshot") {
        a.kind = K::Screenshot;
        a.name = Word(line);
        if (a.name.empty()) return why = "screenshot needs a file", false;
        return noMore();
    }
    // No verb matched. The line "1 # note" gets here with an empty verb, because Parse has cut it
    // down to its time.
    why = verb.empty() ? "an action after the time" : "unknown action '" + verb + "'";
    return false;
}
}  // namespace

// Appends to `out` without clearing it, so after false the actions of the lines before the bad one
// are still there. Actions stay in file order; their times are not sorted or compared.
bool Script::Parse(const std::string& text, std::vector<ScriptAction>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF line end in place; it would stick to the
        // last word and make "quit" unknown.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // A '#' starts a comment, except inside the text of "type".
        std::string probe = line.substr(first);
        // Peeks at the verb on a copy, since ParseLine needs the time and verb still in place. "2
        // click Play # go" loses its end; "2 type Name a#b" stays whole.
        std::string rest = probe;
        Word(rest);
        std::string verb = Word(rest);
        if (verb != "type") {
            auto hash = line.find('#');
            if (hash != std::string::npos) line = line.substr(0, hash);
        }
        ScriptAction a;
        std::string why;
        if (!ParseLine(line, number, a, why)) {
            error = "script line " + std::to_string(number) + ": " + Printable(why);
            return false;
        }
        out.push_back(a);
    }
    return true;
}

std::string Script::Printable(const std::string& text) { return PrintableBytes::Of(text); }

std::string Script::Exact(float v) {
    return FloatText::Shortest(v);
}

std::string Script::Format(const ScriptAction& a) {
    std::string line;
    AppendFormat(a, line);
    return line;
}

// Has a case for every Kind and no default: a kind added without one would come out as a bare
// time, which ParseLine refuses. Names are written as they are, so one with a blank would not read
// back.
void Script::AppendFormat(const ScriptAction& a, std::string& line) {
    using K = ScriptAction::Kind;
    char number[64];
    // Six decimals: within the slack a step's time is compared with.
    const int written = std::snprintf(number, sizeof number, "%.6f", a.time);
    // snprintf returns the length it wanted, not what it wrote, so the count is capped at 63, the
    // buffer less its terminator. A time of 1.5 becomes "1.500000".
    line.append(number, written > 0 ? std::min<std::size_t>(static_cast<std::size_t>(written), sizeof number - 1) : 0);
    auto word = [&](const char* w, const std::string* name = nullptr) {
        line += w;
        if (name) {
            line += ' ';
            line += *name;
        }
    };
    auto values = [&](int n) {
        for (int i = 0; i < n; ++i) {
            line += ' ';
            line += FloatText::Shortest(a.values[i]);
        }
    };
    switch (a.kind) {
        case K::Click: word(" click", &a.name); break;
        case K::Down: word(" down", &a.name); break;
        case K::Up: word(" up", &a.name); break;
        case K::Inspect: word(" inspect", &a.name); break;
        case K::Axis: word(" axis", &a.name); values(1); break;
        case K::Accel: word(" accel"); values(3); break;
        case K::Slider: word(" slider", &a.name); values(1); break;
        case K::Toggle: word(" toggle", &a.name); word(a.on ? " on" : " off"); break;
        // Exactly one space before the text, the one Word removes on parsing; a second would
        // become part of the text.
        case K::Type: word(" type", &a.name); word(" "); line += a.text; break;
        case K::Dump: word(" dump"); break;
        case K::Screenshot: word(" screenshot", &a.name); break;
        case K::Quit: word(" quit"); break;
        case K::Key: word(" key", &a.name); word(a.on ? " down" : " up"); break;
        case K::Pointer: {
            word(" pointer ");
            // The time is already in `line`, so its buffer is free again. to_chars writes no
            // terminator, hence the append up to `end`.
            auto [end, ec] = std::to_chars(number, number + sizeof number, a.pointer);
            if (ec == std::errc()) line.append(number, end);
            line += ' ';
            line += a.name;
            values(2);
            break;
        }
        case K::Pad: word(" pad", &a.name); word(a.on ? " down" : " up"); break;
        case K::Stick: word(" stick"); values(4); break;
        case K::Wheel: word(" wheel"); values(1); break;
        case K::Focus: word(a.on ? " focus gained" : " focus lost"); break;
        case K::Screen: word(" screen"); values(2); break;
    }
}

bool Script::ParseNumber(const std::string& text, double& out) { return Number(text, out); }

bool Script::ReadFile(const std::string& path, const std::string& what, std::size_t maxBytes, std::string& text,
                      std::string& error) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + what + " " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Opening a folder read-only succeeds, so it has to be caught here and not at open.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = what + " " + path + " is a folder, not a file";
        ::close(fd);
        return false;
    }
    // On the heap: the browser build runs on a small stack.
    std::vector<char> buffer(std::size_t{1} << 16);
    bool ok = true;
    for (;;) {
        // Asks for at most one byte past the limit, enough to tell a full file from one too large.
        // With a limit of 10 and 10 bytes read, room is 1: a read of 0 means the file fits, a read
        // of 1 makes 11 and fails. Room does not reach 0, where a read would look like the end of
        // the file.
        const std::size_t room = maxBytes + 1 - text.size();
        const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), room));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + what + " " + path + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
        if (text.size() > maxBytes) {
            error = what + " " + path + " is larger than " +
                    (maxBytes % (1u << 20) == 0 ? std::to_string(maxBytes >> 20) + " MiB"
                                                : std::to_string(maxBytes) + " bytes") +
                    ": not read further";
            ok = false;
            break;
        }
    }
    ::close(fd);
    // Swapping with an empty string also gives back the memory, up to the limit by then, which
    // clear() need not do.
    if (!ok) std::string().swap(text);
    return ok;
}

bool Script::Load(const std::string& path, std::vector<ScriptAction>& out, std::string& error) {
    std::string text;
    if (!ReadFile(path, "script", kMaxFileBytes, text, error)) return false;
    return Parse(text, out, error);
}
