#pragma once
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// "ADDR:PORT" as given to --listen: "127.0.0.1:8080", "0.0.0.0:443",
// "[::1]:8080", "localhost:0". Port 0 lets the system pick a free one.
class ListenAddress {
public:
    // Nothing, with a one-line reason, when the text is not of that form.
    static std::optional<ListenAddress> Parse(std::string_view text, std::string* error);

    const std::string& Host() const { return host_; }
    std::uint16_t Port() const { return port_; }

    // Looks the host up (numeric or a name such as "localhost").
    bool Resolve(sockaddr_storage* address, socklen_t* length, std::string* error) const;

private:
    std::string host_;
    std::uint16_t port_ = 0;
};

}  // namespace records
