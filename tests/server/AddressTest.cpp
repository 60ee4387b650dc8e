/*
 * Checks the two ends of address handling: parsing the "host:port" text a server listens on, and
 * turning a peer's socket address into its printed form, its rate-limit key and a loopback answer.
 * The socket addresses are built from text, so no connection is opened.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include "ClientAddress.h"
#include "ListenAddress.h"

namespace {

using records::ClientAddress;
using records::ListenAddress;

TEST(ListenAddress, ParsesHostAndPort) {
    struct Case {
        const char* text;
        const char* host;
        int port;  // -1: refused
    };
    // Port 0 is valid and lets the system pick a free port; 65536 no longer fits in 16 bits. IPv6
    // needs brackets because "::1:80" could itself be an address.
    const Case cases[] = {
        {"127.0.0.1:8080", "127.0.0.1", 8080}, {"0.0.0.0:0", "0.0.0.0", 0},
        {"[::1]:443", "::1", 443},             {"localhost:65535", "localhost", 65535},
        {"127.0.0.1", nullptr, -1},            {":8080", nullptr, -1},
        {"127.0.0.1:", nullptr, -1},           {"127.0.0.1:65536", nullptr, -1},
        {"127.0.0.1:8o", nullptr, -1},         {"::1:80", nullptr, -1},
        {"[]:80", nullptr, -1},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto parsed = ListenAddress::Parse(c.text, &error);
        ASSERT_EQ(parsed.has_value(), c.port >= 0) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->Host(), c.host);
            EXPECT_EQ(parsed->Port(), c.port);
        } else {
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

// The family must be set, as it tells readers of a generic sockaddr which layout follows.
sockaddr_in V4(const char* text) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, text, &address.sin_addr);
    return address;
}

sockaddr_in6 V6(const char* text) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &address.sin6_addr);
    return address;
}

// a and b share their first 64 bits, 2001:db8:1:2, and so one key; other differs in the fourth
// group. A host can usually choose among all the addresses of its /64, so a limit per full address
// would hardly bind it.
TEST(ClientAddress, ChargesIPv6ByItsSlash64AndKnowsLoopback) {
    const auto v4 = V4("203.0.113.9");
    const auto local = V4("127.3.2.1");
    const auto a = V6("2001:db8:1:2:aaaa::1");
    const auto b = V6("2001:db8:1:2:bbbb::2");
    const auto other = V6("2001:db8:1:3::1");
    const auto loop6 = V6("::1");
    // An IPv4 peer looks like this on an IPv6 socket that takes both families.
    const auto mapped = V6("::ffff:127.0.0.1");
    auto of = [](const auto& address) { return ClientAddress::FromSocketAddress(reinterpret_cast<const sockaddr*>(&address)); };

    EXPECT_EQ(of(v4).Text(), "203.0.113.9");
    EXPECT_EQ(of(v4).LimitKey(), "203.0.113.9");
    EXPECT_FALSE(of(v4).IsLoopback());
    EXPECT_TRUE(of(local).IsLoopback());
    EXPECT_EQ(of(a).Text(), "2001:db8:1:2:aaaa::1");
    EXPECT_EQ(of(a).LimitKey(), of(b).LimitKey());
    EXPECT_NE(of(a).LimitKey(), of(other).LimitKey());
    EXPECT_TRUE(of(loop6).IsLoopback());
    EXPECT_TRUE(of(mapped).IsLoopback());
    EXPECT_EQ(of(mapped).Text(), "127.0.0.1");
    EXPECT_EQ(ClientAddress::FromSocketAddress(nullptr).Text(), "unknown");
}

}  // namespace
