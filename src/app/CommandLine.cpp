/*
 * Turns argv into a CommandLine, checking values as they are read so that the rest of the program
 * starts from options already in range. Parse walks the arguments once, left to right, and hands
 * numbers, sizes and the records address to the file-local helpers, which report only success or a
 * reason. The wording of the error, with the option's name, is added in Parse. The first bad
 * argument ends the walk.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/Script.h"

namespace {
// Numbers as scripts write them: a time on the command line reads as it would in a script.
bool ParseDouble(const std::string& s, double& out) { return Script::ParseNumber(s, out); }

// Read out only after a true return: bad characters leave it untouched, while an overflow has
// already written the largest value into it. The digit check also turns away "-1", which strtoull
// would wrap to a huge number.
bool ParseUnsigned(const std::string& s, std::uint64_t& out) {
    // Digits only: strtoull alone would also take leading spaces.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    char* end = nullptr;
    // strtoull reports overflow through errno and never clears it, so a value left by an earlier
    // call would refuse a good number. 18446744073709551616, one past the top, comes back as
    // ERANGE.
    errno = 0;
    out = std::strtoull(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// What is wrong with the host and port of an http(s) address; empty when
// nothing is. The port, when given, is a number from 1 to 65535.
std::string RecordsAddressFault(const std::string& url) {
    // Needs an address that contains "://"; Parse checks the scheme before calling.
    const std::size_t start = url.find("://") + 3;
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    // User information goes first, since its colon would be taken for the port's: "u:p@h:80"
    // becomes "h:80".
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::size_t hostEnd = 0;
    if (!authority.empty() && authority[0] == '[') {
        hostEnd = authority.find(']');
        if (hostEnd == std::string::npos) return "an IPv6 host without its closing ']'";
        // One past the bracket, as the colons inside an IPv6 host are not the port's: "[::1]:80"
        // gives 5, the index of the colon before 80.
        ++hostEnd;
    } else {
        // Without a colon find gives npos, the largest value, so min picks the full length,
        // meaning no port.
        hostEnd = std::min(authority.find(':'), authority.size());
    }
    // Zero covers both an empty authority and one that starts with its port, ":80"; 2 is the empty
    // pair "[]".
    if (hostEnd == 0 || (authority[0] == '[' && hostEnd == 2)) return "no host";
    if (hostEnd == authority.size()) return {};
    // Only a bracketed host gets here, as in "[::1]x"; a plain one ends at a colon or at the end.
    if (authority[hostEnd] != ':') return "stray characters after the host";
    const std::string port = authority.substr(hostEnd + 1);
    std::uint64_t n = 0;
    if (port.size() > 5 || !ParseUnsigned(port, n) || n < 1 || n > 65535)
        return "the port must be a number from 1 to 65535";
    return {};
}

// Writes w and h only once both halves pass, so a refused size leaves the caller's values alone. A
// second x, as in "1x2x3", fails the digit check.
bool ParseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t a, b;
    if (!ParseUnsigned(s.substr(0, x), a) || !ParseUnsigned(s.substr(x + 1), b)) return false;
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}
}  // namespace

// Adjacent literals join into one static string, which the caller must not free.
const char* CommandLine::Usage() {
    return "usage: emberkeep [options]\n"
           "  --data-dir DIR      folder of the stored settings and local records\n"
           "  --lang es|en        language instead of the system language\n"
           "  --records-url URL   base address of the records server\n"
           "  --seed N            seed of every random draw\n"
           "  --headless          no window, no audio device, fixed frame time\n"
           "  --dt SECONDS        the game's fixed step, in a window too (default 0.0166667)\n"
           "  --seconds N         end the run after N seconds of game time\n"
           "  --script FILE       run the actions of FILE at their times\n"
           "  --autopilot         the dragon plays by itself\n"
           "  --fullscreen, --windowed, --size WxH\n"
           "  --fps-cap N         at most N drawn frames a second in a window\n"
           "  --record FILE       write a script that reproduces this run\n"
           "  --replay FILE       run a recorded game headless and print one dump at its end\n"
           "  --help, --version\n";
}

// Options are stored as they are met, so after a false return out may hold the earlier ones. When
// an option is repeated, the last one wins.
bool CommandLine::Parse(int argc, char** argv, CommandLine& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own i, so the value is not read again as an option. It takes the
        // next argument whatever it looks like, even one that starts with dashes.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--data-dir") {
            if (!value(v)) return false;
            // The comma operator sets the error and then returns false; the later refusals use the
            // same form.
            if (v.empty()) return error = "option --data-dir needs a folder", false;
            out.dataDir = v;
        } else if (a == "--lang") {
            if (!value(v)) return false;
            if (v != "es" && v != "en") return error = "option --lang takes es or en, not '" + v + "'", false;
            out.lang = v;
        } else if (a == "--records-url") {
            if (!value(v)) return false;
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                return error = "option --records-url needs an http:// or https:// address", false;
            if (std::string why = RecordsAddressFault(v); !why.empty())
                return error = "option --records-url: " + why, false;
            while (!v.empty() && v.back() == '/') v.pop_back();
            // Stored without trailing slashes because GameRun appends a path directly to it.
            out.recordsUrl = v;
        } else if (a == "--seed") {
            std::uint64_t n;
            if (!value(v)) return false;
            if (!ParseUnsigned(v, n)) return error = "option --seed takes a whole number, not '" + v + "'", false;
            out.seed = n;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--dt") {
            double d;
            if (!value(v)) return false;
            // Below a tenth of a millisecond a run of any length takes for ever to step.
            if (!ParseDouble(v, d) || d < 0.0001 || d > 1)
                return error = "option --dt takes seconds from 0.0001 to 1, not '" + v + "'", false;
            out.dt = static_cast<float>(d);
        } else if (a == "--seconds") {
            double d;
            if (!value(v)) return false;
            // Zero is accepted and still counts as given, unlike an absent option.
            if (!ParseDouble(v, d) || d < 0) return error = "option --seconds takes a number of seconds, not '" + v + "'", false;
            out.seconds = d;
        } else if (a == "--script") {
            if (!value(v)) return false;
            out.script = v;
        } else if (a == "--autopilot") {
            out.autopilot = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
            out.fullscreenGiven = true;
        } else if (a == "--windowed") {
            out.fullscreen = false;
            out.fullscreenGiven = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!ParseSize(v, out.width, out.height)) return error = "option --size takes WxH, e.g. 1280x720, not '" + v + "'", false;
        } else if (a == "--fps-cap") {
            std::uint64_t n;
            if (!value(v)) return false;
            // Zero is refused here because the field uses it for the display's rate, which is what
            // leaving the option out gives.
            if (!ParseUnsigned(v, n) || n < 1 || n > 1000)
                return error = "option --fps-cap takes frames a second from 1 to 1000, not '" + v + "'", false;
            out.fpsCap = static_cast<int>(n);
        } else if (a == "--record" || a == "--replay") {
            if (!value(v)) return false;
            if (v.empty()) return error = "option " + a + " needs a file", false;
            (a == "--record" ? out.record : out.replay) = v;
        } else if (a == "--bench-fps" || a == "--bench-clear") {
            double d;
            if (!value(v)) return false;
            if (!ParseDouble(v, d) || d <= 0 || d > 3600)
                return error = "option " + a + " takes seconds in (0, 3600], not '" + v + "'", false;
            (a == "--bench-fps" ? out.benchFps : out.benchClear) = d;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after this one still fails.
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop because the options may come in either order. The optionals are
    // tested for being given, not for their value.
    if (out.headless && (out.benchFps || out.benchClear))
        return error = "options --bench-fps and --bench-clear time a window; not with --headless", false;
    return true;
}
