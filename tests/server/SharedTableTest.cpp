/*
 * Starts two servers on one PostgreSQL database, raises the same names through both at once, then
 * compares the stored rows with the computed bests and the two servers' answers with each other.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PostgresInstance.h"
#include "RecordsServer.h"
#include "StoredRecords.h"
#include "TestHttpClient.h"

namespace {

TEST(SharedTable, TwoServersOnOnePostgresServeOneTable) {
    // Two instances behind one load balancer: written through both at once,
    // each answers with the same table, and each name keeps its best whichever
    // server it came through.
    std::string error;
    PostgresInstance* postgres = PostgresInstance::Shared(&error);
    ASSERT_NE(postgres, nullptr) << error;
    const std::string conninfo = postgres->CreateDatabase(&error);
    ASSERT_FALSE(conninfo.empty()) << error;

    std::vector<std::unique_ptr<records::RecordsServer>> servers;
    for (int i = 0; i < 2; ++i) {
        records::ServerOptions options;
        // Port 0 lets the system pick a free port, so both servers can listen side by side; the
        // real address is read back through BaseUrl().
        options.listen = "127.0.0.1:0";
        options.postgres = conninfo;
        options.accessLog = false;
        servers.push_back(std::make_unique<records::RecordsServer>(options));
        ASSERT_TRUE(servers.back()->Start(&error)) << error;
    }

    // Every player sends three scores, alternating servers, from one thread
    // per player group; "shared" names are raised through both servers at once.
    constexpr int kThreads = 8;
    constexpr int kPlayers = 12;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            TestHttpClient clients[2];
            for (int p = 0; p < kPlayers; ++p) {
                const std::string own = "t" + std::to_string(t) + "p" + std::to_string(p);
                const std::string shared = "shared" + std::to_string(p);
                for (int round = 0; round < 3; ++round) {
                    // Rounds 0 and 2 go to one server and round 1 to the other. Within a round,
                    // threads with even and odd t use different servers for the same shared name.
                    const int through = (t + p + round) % 2;
                    const std::string points = std::to_string(100 * round + t);
                    for (const auto& name : {own, shared}) {
                        const auto reply = clients[through].Get(
                            TestHttpClient::SubmitUrl(servers[through]->BaseUrl(), name, points));
                        if (reply.status != 200) ++failures;
                    }
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);

    const auto rows = StoredRecords::FromPostgres(conninfo, &error);
    ASSERT_TRUE(rows.has_value()) << error;
    // 8 * 12 own names plus 12 shared ones make 108 rows; a name stored once per server would
    // raise the count.
    EXPECT_EQ(rows->size(), std::size_t(kThreads * kPlayers + kPlayers));
    for (int t = 0; t < kThreads; ++t)
        for (int p = 0; p < kPlayers; ++p) EXPECT_EQ(rows->at("t" + std::to_string(t) + "p" + std::to_string(p)), 200 + t);
    // The highest score for a shared name is thread 7's in round 2: 100 * 2 + 7 = 207.
    for (int p = 0; p < kPlayers; ++p) EXPECT_EQ(rows->at("shared" + std::to_string(p)), 200 + kThreads - 1);

    // The same ten best from either server.
    TestHttpClient client;
    // t0p0 already holds 200, so submitting 1 changes nothing and both servers answer from the
    // same state.
    const auto first = client.Get(TestHttpClient::SubmitUrl(servers[0]->BaseUrl(), "t0p0", "1"));
    const auto second = client.Get(TestHttpClient::SubmitUrl(servers[1]->BaseUrl(), "t0p0", "1"));
    ASSERT_EQ(first.status, 200);
    // The 12 shared names and thread 7's 12 own names all have 207, so equal bodies also mean that
    // both servers order ties alike.
    EXPECT_EQ(first.body, second.body);
    const auto fields = first.Fields();
    ASSERT_EQ(fields.size(), 20u) << first.body;
    EXPECT_EQ(fields[1], std::to_string(200 + kThreads - 1));
    for (auto& server : servers) server->Stop();
}

}  // namespace
