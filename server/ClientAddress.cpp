/*
 * Turns a socket address, or an address written as text, into the display text, limit key and
 * loopback flag of one ClientAddress. FromText parses into a socket address and hands it to
 * FromSocketAddress, so both routes give the same spelling and key.
 */
#include "ClientAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace records {
namespace {

std::string Format(int family, const void* raw) {
    char buffer[INET6_ADDRSTRLEN] = {};
    return inet_ntop(family, raw, buffer, sizeof buffer) ? buffer : "unknown";
}

void DescribeIPv4(const in_addr& address, std::string* text, std::string* key, bool* loopback) {
    *text = Format(AF_INET, &address);
    *key = *text;
    *loopback = (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

ClientAddress ClientAddress::FromSocketAddress(const sockaddr* address) {
    ClientAddress client;
    // A null pointer or another address family keeps the "unknown" defaults, so such peers share
    // one limit key.
    if (!address) return client;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        DescribeIPv4(v4->sin_addr, &client.text_, &client.limitKey_, &client.loopback_);
    } else if (address->sa_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            in_addr v4;
            std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
            DescribeIPv4(v4, &client.text_, &client.limitKey_, &client.loopback_);
        } else {
            client.text_ = Format(AF_INET6, &v6);
            in6_addr prefix = v6;
            // Clearing the low 8 bytes leaves the /64: 2001:db8:1:2:3:4:5:6 is charged under
            // 2001:db8:1:2::/64.
            std::memset(prefix.s6_addr + 8, 0, 8);
            client.limitKey_ = Format(AF_INET6, &prefix) + "/64";
            client.loopback_ = IN6_IS_ADDR_LOOPBACK(&v6);
        }
    }
    return client;
}

std::optional<ClientAddress> ClientAddress::FromText(const std::string& text) {
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        return FromSocketAddress(reinterpret_cast<const sockaddr*>(&v4));
    }
    if (inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        return FromSocketAddress(reinterpret_cast<const sockaddr*>(&v6));
    }
    return std::nullopt;
}

}  // namespace records
