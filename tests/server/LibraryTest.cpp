/*
 * Runs records servers inside the test process and checks them from outside, through HTTP replies,
 * the reasons Start gives and the stored rows. A reply body lists the table as name and score
 * pairs joined by underscores, best score first, so one string comparison covers both content and
 * order. The first three tests need no database server, while the last two take a fresh database
 * from the shared PostgresInstance. Servers stop when they leave scope, and the restart test
 * depends on that.
 */
#include <gtest/gtest.h>

#include <thread>

#include "PostgresInstance.h"
#include "RecordsServer.h"
#include "TestServer.h"

namespace {

// Both servers stay up together, so the ports are compared while both are in use. Each body holds
// just the player sent to that server, which shows the two tables are separate as well.
TEST(Library, TwoServersOnPortZeroGetTheirOwnPorts) {
    TestServer first;
    TestServer second;
    std::string error;
    ASSERT_TRUE(first.Start(&error)) << error;
    ASSERT_TRUE(second.Start(&error)) << error;
    EXPECT_NE(first.Server().Port(), 0);
    EXPECT_NE(first.Server().Port(), second.Server().Port());
    EXPECT_EQ(first.Submit("Ana", 1).body, "Ana_1");
    EXPECT_EQ(second.Submit("Bo", 2).body, "Bo_2");
}

TEST(Library, StartRefusesBadSettingsWithOneLineReasons) {
    TempDir dir;
    struct Case {
        const char* label;
        records::ServerOptions options;
        std::string reasonHolds;
    };
    std::vector<Case> cases;
    // Each case starts from these settings and spoils one field, so a refusal points at that
    // field.
    auto base = [&] {
        records::ServerOptions options;
        options.dbPath = dir.File("r.db");
        options.accessLog = false;
        return options;
    };
    cases.push_back({"no store", [&] { auto o = base(); o.dbPath.clear(); return o; }(), "no records database"});
    cases.push_back({"db is a folder", [&] { auto o = base(); o.dbPath = dir.Path(); return o; }(), "records database"});
    cases.push_back({"zero threads", [&] { auto o = base(); o.threads = 0; return o; }(), "thread"});
    cases.push_back({"bad listen", [&] { auto o = base(); o.listen = "nowhere"; return o; }(), "ADDR:PORT"});
    // The .invalid ending is reserved and never resolves, so this case does not depend on the
    // network.
    cases.push_back({"unknown host", [&] { auto o = base(); o.listen = "no-such-host.invalid:0"; return o; }(), "resolve"});
    // dbPath is still set here, so the expected reason also shows that the postgres setting is
    // acted on when both are given.
    cases.push_back({"postgres down", [&] { auto o = base(); o.postgres = "host=127.0.0.1 port=1 connect_timeout=2"; return o; }(), "PostgreSQL"});
    for (auto& c : cases) {
        records::RecordsServer server(c.options);
        std::string error;
        EXPECT_FALSE(server.Start(&error)) << c.label;
        EXPECT_FALSE(server.Running()) << c.label;
        EXPECT_NE(error.find(c.reasonHolds), std::string::npos) << c.label << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.label << ": " << error;
    }
}

TEST(Library, TheTableSurvivesARestart) {
    TempDir dir;
    records::ServerOptions options;
    options.dbPath = dir.File("r.db");
    options.accessLog = false;
    std::string error;
    {
        records::RecordsServer server(options);
        ASSERT_TRUE(server.Start(&error)) << error;
        TestHttpClient client;
        ASSERT_EQ(client.Get(TestHttpClient::SubmitUrl(server.BaseUrl(), "Ana", "50")).status, 200);
        ASSERT_EQ(client.Get(TestHttpClient::SubmitUrl(server.BaseUrl(), "Bo", "50")).status, 200);
    }  // destructor stops
    // The first server is gone by now, so Ana and Bo can only come from the file. Their scores are
    // equal, so their order shows that arrival order was stored too.
    records::RecordsServer again(options);
    ASSERT_TRUE(again.Start(&error)) << error;
    // Ana still reached 50 first.
    EXPECT_EQ(TestHttpClient().Get(TestHttpClient::SubmitUrl(again.BaseUrl(), "Cy", "50")).body, "Ana_50_Bo_50_Cy_50");
}

// Several instances share one PostgreSQL database: arrival order holds across
// them, and every instance answers the same table.
TEST(Library, PostgresInstancesShareOneTable) {
    std::string error;
    PostgresInstance* postgres = PostgresInstance::Shared(&error);
    ASSERT_NE(postgres, nullptr) << error;
    const std::string conninfo = postgres->CreateDatabase(&error);
    ASSERT_FALSE(conninfo.empty()) << error;
    records::ServerOptions options;
    options.postgres = conninfo;
    options.accessLog = false;
    records::RecordsServer first(options);
    records::RecordsServer second(options);
    ASSERT_TRUE(first.Start(&error)) << error;
    ASSERT_TRUE(second.Start(&error)) << error;
    TestHttpClient client;
    ASSERT_EQ(client.Get(TestHttpClient::SubmitUrl(first.BaseUrl(), "Ana", "50")).status, 200);
    ASSERT_EQ(client.Get(TestHttpClient::SubmitUrl(second.BaseUrl(), "Bo", "50")).status, 200);
    // Sending the same score again must not renew Ana's arrival: she stays ahead of Bo in the
    // table expected below.
    ASSERT_EQ(client.Get(TestHttpClient::SubmitUrl(first.BaseUrl(), "Ana", "50")).status, 200);
    ASSERT_EQ(client.Get(TestHttpClient::SubmitUrl(second.BaseUrl(), "Cy", "60")).status, 200);
    EXPECT_EQ(client.Get(TestHttpClient::SubmitUrl(first.BaseUrl(), "Di", "50")).body, "Cy_60_Ana_50_Bo_50_Di_50");

    std::vector<std::thread> writers;
    // Odd threads write to one instance and even threads to the other, all to the same name. The
    // highest score is 7 * 100 + 24 = 724, and it must survive lower ones that arrive later
    // through either instance.
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([&, t] {
            TestHttpClient own;
            const std::string base = (t % 2 ? first : second).BaseUrl();
            for (int i = 0; i < 25; ++i) own.Get(TestHttpClient::SubmitUrl(base, "shared", std::to_string(t * 100 + i)));
        });
    }
    for (auto& writer : writers) writer.join();
    const auto stored = StoredRecords::FromPostgres(conninfo, &error);
    ASSERT_TRUE(stored.has_value()) << error;
    EXPECT_EQ(stored->at("shared"), 724);
    // Ana already has 50, so sending 1 changes nothing and serves only to fetch the table, where
    // 724 now leads Cy's 60.
    EXPECT_EQ(client.Get(TestHttpClient::SubmitUrl(second.BaseUrl(), "Ana", "1")).Fields()[0], "shared");
}

TEST(Library, PostgresStoreReconnectsAfterTheDatabaseRestarts) {
    std::string error;
    PostgresInstance* postgres = PostgresInstance::Shared(&error);
    ASSERT_NE(postgres, nullptr) << error;
    records::ServerOptions options;
    options.postgres = postgres->CreateDatabase(&error);
    ASSERT_FALSE(options.postgres.empty()) << error;
    options.accessLog = false;
    records::RecordsServer server(options);
    ASSERT_TRUE(server.Start(&error)) << error;
    // Several connections in the pool, all broken by the restart.
    std::vector<std::thread> warmers;
    for (int t = 0; t < 4; ++t)
        warmers.emplace_back([&, t] { TestHttpClient().Get(TestHttpClient::SubmitUrl(server.BaseUrl(), "w" + std::to_string(t), "1")); });
    for (auto& warmer : warmers) warmer.join();

    // The restart keeps the port and the data folder, so the server's conninfo stays valid while
    // its open connections do not.
    ASSERT_TRUE(postgres->Restart(&error)) << error;
    TestHttpClient client;
    // The loop does not retry: the very first submission after the restart must already be
    // answered with 200.
    for (int i = 0; i < 6; ++i) {
        const auto reply = client.Get(TestHttpClient::SubmitUrl(server.BaseUrl(), "after" + std::to_string(i), "5"));
        EXPECT_EQ(reply.status, 200) << i << ": " << reply.body;
    }
}

}  // namespace
