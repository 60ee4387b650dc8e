#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Eventually.h"
#include "RawConnection.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Twenty clients that each dribble a request one byte a second, more than
// there are worker threads, while a normal player submits a score.
//
// A server that gave each slow client a thread would keep the normal request
// waiting while they dribble (they never finish, and each byte puts off their
// 10 s idle time-out), so it would wait for seconds; answered by a free
// worker it takes milliseconds, and a loaded 2-core machine running the
// sanitizer builds can make that a second or more. The limit sits between.
constexpr auto kNotDelayed = 4s;

TEST(SlowClients, DoNotDelayANormalRequest) {
    TestServer server;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::string request = "GET /emberkeep/consultar.php?nombre=Slow&puntos=1 HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.Server().Port()));
        ASSERT_TRUE(slow.back()->Connected());
        ASSERT_TRUE(slow.back()->Send(request.substr(0, 1)));
    }
    ASSERT_TRUE(Eventually([&] { return server.Server().OpenConnections() == 20; }))
        << "the server took " << server.Server().OpenConnections() << " of the 20 slow clients";
    std::atomic<bool> done{false};
    std::atomic<int> bytesSent{20};
    std::mutex roundMutex;
    std::condition_variable roundSent;
    std::size_t rounds = 0;  // bytes each slow client has sent after its first
    std::thread dribbler([&] {
        for (std::size_t offset = 1; offset < 5 && !done; ++offset) {
            std::this_thread::sleep_for(1s);  // how slow the slow clients are
            for (auto& connection : slow) bytesSent += connection->Send(request.substr(offset, 1)) ? 1 : 0;
            std::lock_guard lock(roundMutex);
            rounds = offset;
            roundSent.notify_all();
        }
    });
    for (std::size_t i = 0; i < 4; ++i) {
        {
            // Each normal request after the slow clients' next byte: all
            // through their dribbling, not only at its start.
            std::unique_lock lock(roundMutex);
            roundSent.wait(lock, [&] { return rounds >= i; });
        }
        const auto started = Clock::now();
        const auto reply = server.Submit("Normal" + std::to_string(i), 100 + i);
        const auto took = Clock::now() - started;
        ASSERT_EQ(reply.status, 200) << reply.error;
        EXPECT_LT(took, kNotDelayed) << "request " << i << " took "
                                     << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }
    done = true;
    dribbler.join();
    // The slow clients really were there the whole time.
    EXPECT_GE(bytesSent.load(), 20 * 4);
    EXPECT_EQ(server.Stored().count("Slow"), 0u);
}

struct Answered {
    std::mutex mutex;
    StoredRecords::Rows rows;
    int failures = 0;
    std::int64_t bestShared = -1;
};

class Concurrency : public ::testing::TestWithParam<Backend> {};

// 1000 submissions from 40 client threads at once; each answered one is in the
// table afterwards, and concurrent improvements of one name keep the best.
TEST_P(Concurrency, ThousandConcurrentRequestsAreAllAnsweredAndStored) {
    TestServer server(GetParam());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    constexpr int kThreads = 40;
    constexpr int kPerThread = 25;
    Answered answered;
    std::vector<std::thread> clients;
    for (int t = 0; t < kThreads; ++t) {
        clients.emplace_back([&, t] {
            TestHttpClient client;
            for (int i = 0; i < kPerThread; ++i) {
                const bool shared = i % 5 == 0;
                const std::string name = shared ? "shared" : "t" + std::to_string(t) + "-" + std::to_string(i);
                const std::int64_t points = t * 1000 + i;
                const auto reply = client.Get(TestHttpClient::SubmitUrl(server.Base(), name, std::to_string(points)));
                std::lock_guard lock(answered.mutex);
                if (!reply.transferred || reply.status != 200) {
                    ++answered.failures;
                } else if (shared) {
                    answered.bestShared = std::max(answered.bestShared, points);
                } else {
                    answered.rows[name] = points;
                }
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(answered.failures, 0);
    const auto stored = server.Stored();
    EXPECT_EQ(stored.size(), answered.rows.size() + 1);
    for (const auto& [name, points] : answered.rows) {
        const auto found = stored.find(name);
        ASSERT_NE(found, stored.end()) << name;
        EXPECT_EQ(found->second, points) << name;
    }
    EXPECT_EQ(stored.at("shared"), answered.bestShared);
}

INSTANTIATE_TEST_SUITE_P(Stores, Concurrency, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
