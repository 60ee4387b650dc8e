#pragma once
#include <chrono>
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

    static std::string Format(const AccessLogEntry& entry);
    // Printable ASCII and well-formed UTF-8 outside the control ranges stay;
    // quote and backslash get a backslash; every other byte becomes \xHH.
    static std::string Escape(std::string_view text);

private:
    void WriteLine(std::string line) const;

    bool enabled_;
    int fd_;
};

}  // namespace records
