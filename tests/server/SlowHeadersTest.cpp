#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "Eventually.h"
#include "RawConnection.h"
#include "ReplayPlayer.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;

// Reads nothing and plays nothing: enough for the server to take bodies.
class NoPlayer : public records::ReplayPlayer {
public:
    std::string Build() const override { return "none"; }
    bool Read(const std::string&, records::RecordedGame*, std::string* error) const override {
        *error = "not read here";
        return false;
    }
    bool Play(const std::string&, std::int64_t*, std::string*) const override { return false; }
};

TEST(SlowHeaders, TrickledHeadersAreCutOffAndOthersStillAnswered) {
    // Clients that send a header line every few hundred milliseconds are
    // never silent long enough for the idle timeout; with every connection
    // slot held by them, nobody else would get in. Their headers must come
    // within a total time, so the slots come free.
    constexpr int kSlots = 4;
    TestServer server;
    server.Options().maxConnections = kSlots;
    server.Options().perAddressConnections = 0;
    server.Options().timeoutSeconds = 30;
    server.Options().headerTimeout = 1s;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::uint16_t port = server.Server().Port();

    std::atomic<int> cutOff{0};
    std::vector<std::thread> tricklers;
    for (int i = 0; i < kSlots; ++i) {
        tricklers.emplace_back([&] {
            RawConnection slow(port);
            if (!slow.Connected() || !slow.Send("GET /emberkeep/consultar.php?nombre=a&puntos=1 HTTP/1.1\r\n")) return;
            // Far longer than the header time, unless the server closes first.
            for (int line = 0; line < 60; ++line) {
                if (!slow.Send("X-Slow-" + std::to_string(line) + ": still coming\r\n") || slow.ClosedByPeer(250ms)) {
                    ++cutOff;
                    return;
                }
            }
        });
    }
    for (auto& trickler : tricklers) trickler.join();
    EXPECT_EQ(cutOff.load(), kSlots) << "trickling clients kept their connections";

    // And while a new round of them holds every slot again, a normal request
    // gets through once theirs run out.
    std::atomic<bool> keepTrickling{true};
    tricklers.clear();
    for (int i = 0; i < kSlots; ++i) {
        tricklers.emplace_back([&] {
            while (keepTrickling) {
                RawConnection slow(port);
                if (!slow.Connected() || !slow.Send("GET / HTTP/1.1\r\n")) continue;
                while (keepTrickling && slow.Send("X-Slow: yes\r\n") && !slow.ClosedByPeer(250ms)) {
                }
            }
        });
    }
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (server.Server().OpenConnections() < kSlots && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.Server().OpenConnections(), unsigned(kSlots)) << "the slow clients never held every slot";
    // Refused while they hold the slots; in once one of theirs is cut off.
    TestHttpClient client;
    client.SetTimeoutMs(15000);
    HttpReply reply;
    while (reply.status != 200 && std::chrono::steady_clock::now() < giveUp + 10s) {
        reply = client.Get(TestHttpClient::SubmitUrl(server.Base(), "Bo", "7"));
        if (reply.status != 200) std::this_thread::sleep_for(20ms);
    }
    keepTrickling = false;
    for (auto& trickler : tricklers) trickler.join();
    EXPECT_EQ(reply.status, 200) << reply.error;
    EXPECT_EQ(reply.body, "Bo_7");
}

TEST(SlowHeaders, SilentConnectionsMakeRoomForANewClient) {
    // Many addresses each opening idle connections (within the per-address
    // limit) hold every slot and fill the kernel's queue behind them; a new
    // client would wait for their header time, round after round.
    constexpr int kSlots = 32;
    constexpr int kIdle = 1000;
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_cur < kIdle + 512) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, kIdle + 512);
        setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < kIdle + 512) GTEST_SKIP() << "too few descriptors allowed for this test";
    TestServer server;
    server.Options().maxConnections = kSlots;
    server.Options().perAddressConnections = 16;
    server.Options().timeoutSeconds = 60;
    server.Options().headerTimeout = 60s;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::uint16_t port = server.Server().Port();

    // One that has sent part of its request is no idle one, however old.
    RawConnection started(port);
    ASSERT_TRUE(started.Send("GET /emberkeep/consultar.php?nombre=Kept&puntos=3 HTTP/1.1\r\nHost: x\r\n"));
    ASSERT_TRUE(Eventually([&] { return server.Server().OpenConnections() == 1; }));

    std::vector<int> idle;
    for (int i = 0; i < kIdle; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl((127u << 24) | (3u << 16) | static_cast<unsigned>(1 + i / 16));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        idle.push_back(fd);
    }
    TestHttpClient client;
    client.SetTimeoutMs(5000);  // they would hold it for a minute
    const HttpReply reply = client.Get(TestHttpClient::SubmitUrl(server.Base(), "New", "7"));
    EXPECT_EQ(reply.status, 200) << reply.error;
    ASSERT_TRUE(started.Send("Connection: close\r\n\r\n"));
    const std::string kept = started.ReadUntilClosed(1s);
    EXPECT_NE(kept.find("Kept_3"), std::string::npos) << "the half-sent request was closed: " << kept;
    for (int fd : idle) ::close(fd);
}

TEST(SlowBodies, ABodyTrickledInIsCutOff) {
    struct Case {
        const char* what;
        std::chrono::milliseconds bodyTimeout;
        std::size_t minRate;
        std::chrono::milliseconds every;  // one byte each
        const char* logged;
    };
    const Case cases[] = {
        {"below the least rate", 30s, 4096, 200ms, "below its rate"},
        {"past the body's time", 1s, 0, 100ms, "past its time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestServer server;
        server.Options().timeoutSeconds = 60;
        server.Options().bodyTimeout = c.bodyTimeout;
        server.Options().bodyMinRate = c.minRate;
        // A page that keeps bodies: the replay page needs a player.
        static const NoPlayer player;
        server.Options().player = &player;
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        RawConnection raw(server.Server().Port());
        ASSERT_TRUE(raw.Send("POST /emberkeep/replay HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n"));
        const auto started = std::chrono::steady_clock::now();
        bool cut = false;
        while (!cut && std::chrono::steady_clock::now() - started < 20s)
            cut = !raw.Send("#") || raw.ClosedByPeer(c.every);
        EXPECT_TRUE(cut) << "still taking its body after 20 s";
        EXPECT_TRUE(Eventually([&] { return server.Server().OpenConnections() == 0; }));
    }
}

}  // namespace
