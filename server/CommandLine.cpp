/*
 * Turns the argument list into ServerOptions, or into one message about the first thing wrong with
 * it. Parse splits each argument into flag and value, handles the flags without a value itself and
 * looks the others up in a table of setters. A setter checks its value before it stores anything
 * and returns an empty string on success; Parse puts the flag's name in front of any other result.
 * Rules that involve two flags are checked after the loop, so the order of the flags does not
 * matter to them.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "AddressRange.h"
#include "ListenAddress.h"
#include "ReplayEndpoint.h"

namespace records {
namespace {

// The whole text must be digits: from_chars skips no white space and takes no sign for an
// unsigned, and the end check refuses "8x". Empty text and a number too large for unsigned come
// back as an error status, so nothing wraps round into the range. Both bounds are inclusive.
std::optional<unsigned> ParseWhole(const std::string& text, unsigned low, unsigned high) {
    unsigned value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<double> ParseRate(const std::string& text) {
    double value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan" as doubles, and a NaN would pass the test for negative
    // values, hence the check for a finite number. Forms such as "0.5" and "1e3" are accepted.
    if (!std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// One flag that takes a value: stores it into the options or says what is wrong.
using Setter = std::function<std::string(ServerOptions&, const std::string&)>;

// The returned setter holds a pointer to a member, not to an object, so one table entry can fill
// whichever ServerOptions it is given. Empty text is refused because CheckCombination reads an
// empty field as a flag that was not given.
Setter Text(std::string ServerOptions::*field) {
    return [field](ServerOptions& options, const std::string& value) -> std::string {
        if (value.empty()) return "needs a non-empty value";
        options.*field = value;
        return {};
    };
}

Setter Whole(unsigned ServerOptions::*field, unsigned low, unsigned high) {
    // The bounds are captured by value because the setter outlives this call. On a bad value the
    // field keeps what it had.
    return [=](ServerOptions& options, const std::string& value) -> std::string {
        const auto parsed = ParseWhole(value, low, high);
        // With Parse's prefix, "--threads 0" reads: --threads: '0' is not a whole number from 1 to
        // 256.
        if (!parsed)
            return "'" + value + "' is not a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high);
        options.*field = *parsed;
        return {};
    };
}

Setter Rate(double ServerOptions::*field) {
    return [field](ServerOptions& options, const std::string& value) -> std::string {
        const auto parsed = ParseRate(value);
        if (!parsed) return "'" + value + "' is not a number of requests a second (0 or more)";
        options.*field = *parsed;
        return {};
    };
}

std::string Listen(ServerOptions& options, const std::string& value) {
    std::string why;
    // The parse serves only as a check and as the source of the message; what is stored is the
    // text as typed.
    if (!ListenAddress::Parse(value, &why)) return why;
    options.listen = value;
    return {};
}

// The table is built on the first call and then shared. Parse calls this twice for one lookup, and
// comparing the iterator with end() is valid only because both calls return the same map. A flag
// added here takes a value; one without a value belongs in Parse, and either kind needs its own
// line in Usage.
const std::map<std::string, Setter>& ValueFlags() {
    static const std::map<std::string, Setter> flags{
        {"--listen", Listen},
        {"--db", Text(&ServerOptions::dbPath)},
        {"--postgres", Text(&ServerOptions::postgres)},
        {"--cert", Text(&ServerOptions::certFile)},
        {"--web-root", Text(&ServerOptions::webRoot)},
        {"--key", Text(&ServerOptions::keyFile)},
        {"--threads", Whole(&ServerOptions::threads, 1, 256)},
        {"--max-connections", Whole(&ServerOptions::maxConnections, 1, 1000000)},
        {"--per-address-connections", Whole(&ServerOptions::perAddressConnections, 0, 1000000)},
        {"--timeout", Whole(&ServerOptions::timeoutSeconds, 1, 3600)},
        {"--header-timeout", [](ServerOptions& options, const std::string& value) -> std::string {
             // The chrono and replay fields are not plain unsigned or double members of
             // ServerOptions, so Whole and Rate cannot point at them. These entries check the
             // range themselves and then convert, and the range in each message has to be kept in
             // step with the one passed to ParseWhole.
             const auto seconds = ParseWhole(value, 1, 3600);
             if (!seconds) return "'" + value + "' is not a whole number from 1 to 3600";
             options.headerTimeout = std::chrono::seconds(*seconds);
             return {};
         }},
        {"--body-timeout", [](ServerOptions& options, const std::string& value) -> std::string {
             const auto seconds = ParseWhole(value, 1, 3600);
             if (!seconds) return "'" + value + "' is not a whole number from 1 to 3600";
             options.bodyTimeout = std::chrono::seconds(*seconds);
             return {};
         }},
        {"--body-min-rate", [](ServerOptions& options, const std::string& value) -> std::string {
             const auto rate = ParseWhole(value, 0, 1u << 30);
             if (!rate) return "'" + value + "' is not a whole number of bytes a second";
             options.bodyMinRate = *rate;
             return {};
         }},
        {"--replay-workers", [](ServerOptions& options, const std::string& value) -> std::string {
             const auto n = ParseWhole(value, 1, 64);
             if (!n) return "'" + value + "' is not a whole number from 1 to 64";
             options.replay.workers = static_cast<unsigned>(*n);
             return {};
         }},
        {"--replay-queue", [](ServerOptions& options, const std::string& value) -> std::string {
             const auto n = ParseWhole(value, 0, 10000);
             if (!n) return "'" + value + "' is not a whole number from 0 to 10000";
             options.replay.queue = static_cast<std::size_t>(*n);
             return {};
         }},
        {"--replay-per-address", [](ServerOptions& options, const std::string& value) -> std::string {
             const auto n = ParseWhole(value, 0, 10000);
             if (!n) return "'" + value + "' is not a whole number from 0 to 10000";
             options.replay.perClient = static_cast<std::size_t>(*n);
             return {};
         }},
        {"--replay-step", [](ServerOptions& options, const std::string& value) -> std::string {
             // ParseStep decides which steps are valid, so that rule is not repeated here. The
             // parsed float is dropped and the text is stored.
             if (float step = 0; !ReplayEndpoint::ParseStep(value, &step))
                 return "'" + value + "' is not a step a game can take (0.0001 to 1)";
             options.replayStep = value;
             return {};
         }},
        {"--replay-cpu", [](ServerOptions& options, const std::string& value) -> std::string {
             const auto n = ParseWhole(value, 1, 3600);
             if (!n) return "'" + value + "' is not a whole number from 1 to 3600";
             options.replay.cpu = std::chrono::seconds(*n);
             // One flag sets both limits: the wall-clock limit is three times the processor limit,
             // so 20 gives 60 seconds. The largest value, 3600, gives 10800, far from overflowing
             // an unsigned.
             options.replay.wall = std::chrono::seconds(*n * 3);
             return {};
         }},
        {"--rate-limit", Rate(&ServerOptions::rateLimitPerSecond)},
        {"--rate-burst", Rate(&ServerOptions::rateLimitBurst)},
        {"--admin-allow", [](ServerOptions& options, const std::string& value) -> std::string {
             std::string why;
             // As with --listen, the list is parsed to find mistakes at startup, and the text is
             // what the options carry.
             if (!AddressRange::ParseList(value, &why)) return why;
             options.adminAllow = value;
             return {};
         }},
    };
    return flags;
}

// dbPath has a default and is never empty, so it cannot show whether --db was typed; dbGiven
// carries that. The other fields tested here can rely on being empty when their flag is absent.
std::string CheckCombination(const ServerOptions& options, bool dbGiven) {
    if (dbGiven && !options.postgres.empty()) return "--db and --postgres exclude each other";
    if (!options.certFile.empty() && options.keyFile.empty()) return "--cert needs --key";
    if (options.certFile.empty() && !options.keyFile.empty()) return "--key needs --cert";
    return {};
}

}  // namespace

// args must not include the program name, since index 0 is already read as an option. When error
// is set, the options hold whatever was stored before the mistake, so look at error first. A flag
// given twice keeps its last value.
ParsedCommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    // Usage spells out these two defaults as well, so a change here has to be made there too.
    parsed.options.listen = "127.0.0.1:8080";
    parsed.options.dbPath = "records.db";
    bool dbGiven = false;
    auto fail = [&](std::string why) {
        parsed.error = std::move(why);
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> value;
        // Only the first equals sign splits, so "--postgres=host=db dbname=x" gives the value
        // "host=db dbname=x". The value is copied out before the flag is shortened, which would
        // otherwise discard it.
        if (const auto equals = flag.find('='); flag.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag.resize(equals);
        }
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after --help and --version, so a later mistake is still reported and
            // error may be set along with these.
            parsed.showHelp = true;
            continue;
        }
        if (flag == "--version") {
            parsed.showVersion = true;
            continue;
        }
        if (flag == "--quiet" || flag == "--rate-limit-loopback" || flag == "--verify") {
            // An optional that holds an empty string still counts as a value, so "--quiet=" is
            // refused like "--quiet=1".
            if (value) return fail(flag + " takes no value");
            if (flag == "--quiet") parsed.options.accessLog = false;
            else if (flag == "--verify") parsed.options.verify = true;
            else parsed.options.rateLimitLoopback = true;
            continue;
        }
        const auto found = ValueFlags().find(flag);
        // Stray words end up here too, as no positional arguments are taken.
        if (found == ValueFlags().end()) return fail("unknown option '" + flag + "'");
        if (!value) {
            if (i + 1 >= args.size()) return fail(flag + " needs a value");
            // Advancing i keeps the loop from reading the value as the next flag. "--cert=" does
            // not get here: its value is present but empty, and the setter refuses it.
            value = args[++i];
        }
        if (auto why = found->second(parsed.options, *value); !why.empty())
            return fail(flag + ": " + why);
        dbGiven = dbGiven || flag == "--db";
    }
    // An empty result leaves error empty, which is how success is reported.
    parsed.error = CheckCombination(parsed.options, dbGiven);
    return parsed;
}

// This text is written by hand and nothing ties it to ValueFlags, so ranges, defaults and new
// flags have to be updated in both places.
std::string CommandLine::Usage() {
    return "usage: emberkeep-records [options]\n"
           "Serves the Emberkeep records table: GET /emberkeep/consultar.php?nombre=NAME&puntos=SCORE\n"
           "and checks recorded games: POST /emberkeep/replay (the body is a game recorded with --record)\n"
           "\n"
           "  --listen ADDR:PORT            where to listen (default 127.0.0.1:8080; [::]:8080 for IPv6)\n"
           "  --db FILE                     SQLite file (default records.db in the current folder)\n"
           "  --postgres CONNINFO           use PostgreSQL instead, e.g. \"host=db dbname=emberkeep\"\n"
           "  --cert FILE --key FILE        serve HTTPS with this PEM certificate chain and key\n"
           "  --threads N                   worker threads (default 4)\n"
           "  --max-connections N           open connections at most (default 512)\n"
           "  --per-address-connections N   open connections per client address (default 64, 0 = no limit)\n"
           "  --timeout S                   close a connection idle for S seconds (default 10)\n"
           "  --header-timeout S            close a connection whose request line and headers take\n"
           "                                longer than S seconds, however they trickle (default 5)\n"
           "  --body-timeout S              close a connection whose request body has not all come\n"
           "                                S seconds after its headers (default 30)\n"
           "  --body-min-rate B             ... or comes slower than B bytes a second on average\n"
           "                                after its first 2 seconds (default 4096, 0 = any rate)\n"
           "  --rate-limit R                requests a second per client address (default 200, 0 = off)\n"
           "  --rate-burst N                requests an address may send at once (default: R)\n"
           "  --rate-limit-loopback         throttle loopback clients too (off: a local proxy is trusted)\n"
           "  --admin-allow RANGES          who may read /healthz and /metrics, unthrottled: addresses or\n"
           "                                ranges, comma-separated (default loopback only)\n"
           "  --verify                      store a claimed score only up to the best a replay of that\n"
           "                                name's games reached; a name is the install's that first\n"
           "                                verified a game under it; the autopilot's games are refused\n"
           "  --replay-workers N            recorded games played at once (default 1)\n"
           "  --replay-queue N              recorded games waiting at most; more get 503 (default 16,\n"
           "                                0 = replays off)\n"
           "  --replay-per-address N        recorded games one address may have waiting; more get 429\n"
           "                                (default 2, 0 = no limit)\n"
           "  --replay-step S               the # dt a recorded game must carry (default 0.0166667)\n"
           "  --replay-cpu S                processor seconds one replay may use at most; a game gets\n"
           "                                1 s and 3 ms a second of its game time (default 20)\n"
           "  --web-root DIR                serve DIR's files at / beside the table (the browser\n"
           "                                build of the game: scripts/web makes build-web/site)\n"
           "  --quiet                       no access log on stderr\n"
           "  --help                        this text\n"
           "  --version                     the server's version\n";
}

}  // namespace records
