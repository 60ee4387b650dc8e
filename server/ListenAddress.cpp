/*
 * Splits listen text into host and port, then turns the pair into a socket address on request.
 * Parse checks the form alone, so a well-formed host that does not exist fails only in Resolve.
 * Both signal failure by their return value and write a reason only when error is non-null.
 */
#include "ListenAddress.h"

#include <netdb.h>

#include <cstring>

namespace records {
namespace {

std::optional<std::uint16_t> ParsePort(std::string_view digits) {
    // At most five digits keeps value below 100000, so it cannot overflow before the range check:
    // 65536 gets through the loop and is refused after it.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<ListenAddress> ListenAddress::Parse(std::string_view text, std::string* error) {
    const auto colon = text.rfind(':');
    auto fail = [&](const char* why) {
        // Appended piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string.
        if (error) {
            std::string message(1, '\'');
            message.append(text).append("' is not ADDR:PORT (").append(why).append(")");
            *error = std::move(message);
        }
        return std::nullopt;
    };
    if (colon == std::string_view::npos) return fail("no port");
    std::string_view host = text.substr(0, colon);
    // The split is at the last colon, so "[::1]:8080" leaves "[::1]", which loses its brackets
    // here, while "::1:8080" leaves "::1" and is refused.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return fail("write IPv6 addresses in brackets");
    }
    if (host.empty()) return fail("no address");
    const auto port = ParsePort(text.substr(colon + 1));
    if (!port) return fail("the port must be 0 to 65535");
    ListenAddress address;
    address.host_ = std::string(host);
    address.port_ = *port;
    return address;
}

bool ListenAddress::Resolve(sockaddr_storage* address, socklen_t* length, std::string* error) const {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port_);
    const int status = getaddrinfo(host_.c_str(), service.c_str(), &hints, &found);
    if (status != 0 || !found) {
        if (error) *error = "cannot resolve listen address '" + host_ + "': " + gai_strerror(status);
        return false;
    }
    // Only the first address found is used, copied out because freeaddrinfo releases the whole
    // list.
    std::memcpy(address, found->ai_addr, found->ai_addrlen);
    *length = found->ai_addrlen;
    freeaddrinfo(found);
    return true;
}

}  // namespace records
