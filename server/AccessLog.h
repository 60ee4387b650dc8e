#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace records {

struct AccessLogEntry {
    std::string client;
    std::string method;  // empty when the request never got past its headers
    std::string path;
    unsigned status = 0;  // 0: no answer was sent (timed out, closed)
    std::chrono::microseconds duration{0};
    std::string name;    // the player's name, as decoded
    std::string detail;  // why a request was refused or failed
    // The points claimed, or those a replay reached; none when the request
    // named no readable score.
    std::optional<std::int64_t> points;
    // When the request's line came in (UTC in the line, to the millisecond).
    std::chrono::system_clock::time_point when{};
};

// One line per request on stderr. Everything a client chose (path, name,
// query) is escaped so that no request can add or fake a line.
class AccessLog {
public:
    explicit AccessLog(bool enabled, int fd = 2);

    bool Enabled() const { return enabled_; }
    void Write(const AccessLogEntry& entry) const;
    // A free-form line for the server's own events ("stopping", MHD errors).
    void Notice(std::string_view text) const;

    // What of a method, path or name goes into a line; longer ones are cut
    // and marked "...[cut from N bytes]" so a line stays short.
    static constexpr std::size_t kMethodBytes = 24;
    static constexpr std::size_t kPathBytes = 200;
    static constexpr std::size_t kNameBytes = 80;
    // A refusal's reason can quote what the client sent (a header line of a
    // recording, a build name): a line keeps this much of it.
    static constexpr std::size_t kDetailBytes = 300;
    static constexpr const char* kCutMark = "...[cut from ";

    static std::string Format(const AccessLogEntry& entry);
    // Printable ASCII and visible UTF-8 stay; quote and backslash get a
    // backslash; controls and invalid bytes become \xHH per byte, and other
    // characters that show nothing (bidi controls, separators, format
    // characters, white space but the space) \u{HHHH}.
    static std::string Escape(std::string_view text);
    // text cut to at most maxBytes (at a character's start) plus the mark.
    static std::string Cut(std::string_view text, std::size_t maxBytes);

private:
    void WriteLine(std::string line) const;

    bool enabled_;
    int fd_;
};

}  // namespace records
