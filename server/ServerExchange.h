#pragma once
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClientAddress.h"

namespace records {

// A file an answer sends as its body, closed once the last holder lets go.
struct ResponseFile {
    explicit ResponseFile(int descriptor) : fd(descriptor) {}
    ~ResponseFile() {
        if (fd >= 0) ::close(fd);
    }
    ResponseFile(const ResponseFile&) = delete;
    ResponseFile& operator=(const ResponseFile&) = delete;
    int fd = -1;
    std::uint64_t size = 0;
};

// What the HTTP layer hands the records endpoint: the request line as it came
// (target not yet decoded), where it came from, and whether a body followed.
struct ServerRequest {
    std::string method;
    std::string target;  // "/path?query", raw
    ClientAddress client;
    // The address a proxy on this host says it forwards for (its X-Real-IP
    // header); read only from loopback peers, since anyone else could claim
    // any address.
    std::optional<ClientAddress> forwardedFor;
    // The request headers the daemon was asked to hand over, as sent.
    std::vector<std::pair<std::string, std::string>> headers;
    bool hasBody = false;
    // The body, kept only for a page that takes one and only up to the
    // daemon's limit; bodyTooLarge says the rest was dropped.
    std::string body;
    bool bodyTooLarge = false;
};

struct ServerResponse {
    unsigned status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as the body instead of `body`, when set.
    std::shared_ptr<const ResponseFile> file;
    // For the access log line: the player's name, and why it was refused.
    std::string logName;
    std::string logDetail;
    std::optional<std::int64_t> logPoints;  // claimed, or reached by a replay
    // Close the connection once this is sent: the request's framing could
    // not be trusted, so nothing after it on the connection can be either.
    bool closeConnection = false;
};

// Hands a request its answer. Called once, from any thread, now or later:
// a request waiting on the database costs its connection, not a worker thread.
using Responder = std::function<void(ServerResponse)>;

}  // namespace records
