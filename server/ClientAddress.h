#pragma once
#include <optional>
#include <string>

struct sockaddr;

namespace records {

// The peer of one connection, as the rate limiter and the access log see it.
class ClientAddress {
public:
    ClientAddress() = default;
    static ClientAddress FromSocketAddress(const sockaddr* address);
    // "203.0.113.7" or "2001:db8::1"; nothing when the text is no address.
    static std::optional<ClientAddress> FromText(const std::string& text);

    // "203.0.113.7" or "2001:db8::1"; "unknown" when the socket gave nothing.
    const std::string& Text() const { return text_; }
    // What one client is charged under: its IPv4 address, or the /64 of an
    // IPv6 address, since one home or phone line gets a whole /64.
    const std::string& LimitKey() const { return limitKey_; }
    bool IsLoopback() const { return loopback_; }

private:
    std::string text_ = "unknown";
    std::string limitKey_ = "unknown";
    bool loopback_ = false;
};

}  // namespace records
