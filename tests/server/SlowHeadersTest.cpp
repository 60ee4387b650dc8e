#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RawConnection.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;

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

}  // namespace
