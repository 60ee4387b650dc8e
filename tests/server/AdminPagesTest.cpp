/*
 * Covers the operators' pages from address matching up to a running server: ranges are parsed and
 * matched against client addresses, then /healthz and /metrics are fetched over HTTP and compared
 * with the requests just sent. Options are set before Start, which is where a bad allow list is
 * reported. Most counters are compared exactly, so adding a request to a test changes the numbers
 * it must expect.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <regex>

#include "AddressRange.h"
#include "ClientAddress.h"
#include "ServerMetrics.h"
#include "TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

using records::AddressRange;
using records::ClientAddress;

ClientAddress Client(const std::string& text) {
    sockaddr_storage storage{};
    if (text.find(':') == std::string::npos) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &v4->sin_addr), 1) << text;
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr), 1) << text;
    }
    return ClientAddress::FromSocketAddress(reinterpret_cast<sockaddr*>(&storage));
}

TEST(AddressRange, MatchesAddressesInsideItsPrefixOnly) {
    struct Case {
        const char* range;
        const char* client;
        bool inside;
    };
    // For the /25 the last byte decides by its top bit: 127 is 01111111 and stays inside, 128 is
    // 10000000 and falls out. A range without a slash matches that one address.
    const std::vector<Case> cases{
        {"10.0.0.0/8", "10.200.3.4", true},
        {"10.0.0.0/8", "11.0.0.1", false},
        {"192.168.1.0/25", "192.168.1.127", true},
        {"192.168.1.0/25", "192.168.1.128", false},  // the prefix ends inside a byte
        {"203.0.113.7", "203.0.113.7", true},
        {"203.0.113.7", "203.0.113.8", false},
        {"0.0.0.0/0", "198.51.100.1", true},
        {"0.0.0.0/0", "::1", false},                 // families never mix
        {"fd00::/8", "fd12:3456::1", true},
        {"fd00::/8", "fe80::1", false},
        {"::1", "::1", true},
        {"2001:db8::/32", "2001:db9::1", false},
        {"127.0.0.0/8", "::ffff:127.0.0.1", true},   // a mapped address is its IPv4 one
    };
    for (const auto& c : cases) {
        const auto range = AddressRange::Parse(c.range, nullptr);
        ASSERT_TRUE(range.has_value()) << c.range;
        EXPECT_EQ(range->Contains(Client(c.client)), c.inside) << c.range << " " << c.client;
    }
    // Prefixes may not exceed the family's width, 32 or 128 bits, and host names are not accepted.
    // The message has to quote the rejected text.
    for (const char* bad : {"", "10.0.0.0/33", "::/129", "10.0.0/8", "10.0.0.0/", "10.0.0.0/x", "localhost", "1.2.3.4/8/8"}) {
        std::string error;
        EXPECT_FALSE(AddressRange::Parse(bad, &error).has_value()) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
    // A space after the comma is accepted, but an empty item between two commas, as below, rejects
    // the whole list instead of being skipped.
    const auto list = AddressRange::ParseList("10.0.0.0/8, ::1", nullptr);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->size(), 2u);
    EXPECT_FALSE(AddressRange::ParseList("10.0.0.0/8,,::1", nullptr).has_value());
}

TEST(AddressRange, TheOperatorsPagesDefaultToThisMachineAlone) {
    // With no --admin-allow, /healthz and /metrics are for loopback only.
    const std::vector<AddressRange> ranges = AddressRange::Loopback();
    auto allowed = [&](const char* client) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const AddressRange& r) { return r.Contains(Client(client)); });
    };
    for (const char* inside : {"127.0.0.1", "127.0.0.2", "127.255.255.254", "::1", "::ffff:127.0.0.1"})
        EXPECT_TRUE(allowed(inside)) << inside;
    for (const char* outside : {"128.0.0.1", "126.255.255.255", "10.0.0.1", "192.168.1.1", "0.0.0.0", "203.0.113.9",
                                "::2", "::", "fe80::1", "2001:db8::1", "::ffff:10.0.0.1"})
        EXPECT_FALSE(allowed(outside)) << outside;
}

// The value of one line of a Prometheus page ("name{labels} value"), or -1.
double MetricValue(const std::string& page, const std::string& series) {
    // The series must be given with its labels exactly as printed. The space added to it stops a
    // name from matching a longer one that starts the same way. Since a missing series gives -1,
    // an expected 0 also proves that the line is there.
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(series + " ", 0) == 0) return std::stod(line.substr(series.size() + 1));
    return -1;
}

TEST(AdminPages, HealthAndMetricsTellWhatTheServerDid) {
    TestServer server;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    TestHttpClient client;
    const HttpReply health = client.Get(server.Url("/healthz"));
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");

    ASSERT_EQ(server.Submit("Ana", 10).status, 200);
    ASSERT_EQ(server.Submit("Bo", 20).status, 200);
    ASSERT_EQ(server.Submit("Ana", 5).status, 200);  // beaten already: answered, nothing written
    ASSERT_EQ(server.Submit("a_b", 5).status, 400);
    ASSERT_EQ(client.Get(server.Url("/elsewhere")).status, 404);
    ASSERT_EQ(client.Send("POST", server.Url("/healthz")).status, 405);

    const HttpReply metrics = client.Get(server.Url("/metrics"));
    ASSERT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.contentType.find("text/plain; version=0.0.4"), std::string::npos) << metrics.contentType;
    const std::string& page = metrics.body;
    // The three accepted submissions include the beaten one, so the stored counter is expected to
    // be 3 although only two of them changed the table. The duration count is 4, the three 200s
    // and the one 400 of the records route; the healthz and unknown-path requests are not in it.
    // An unknown path is counted under "other", not under its own name.
    const std::vector<std::pair<std::string, double>> expected{
        {"emberkeep_records_requests_total{route=\"records\",status=\"200\"}", 3},
        {"emberkeep_records_requests_total{route=\"records\",status=\"400\"}", 1},
        {"emberkeep_records_requests_total{route=\"other\",status=\"404\"}", 1},
        {"emberkeep_records_requests_total{route=\"healthz\",status=\"200\"}", 1},
        {"emberkeep_records_requests_total{route=\"healthz\",status=\"405\"}", 1},
        {"emberkeep_records_submissions_stored_total", 3},
        {"emberkeep_records_store_errors_total", 0},
        {"emberkeep_records_rate_limited_total", 0},
        {"emberkeep_records_request_duration_seconds_count", 4},
        {"emberkeep_records_request_duration_seconds_bucket{le=\"+Inf\"}", 4},
        {"emberkeep_records_checkpoint_stalls_total", 0},
    };
    for (const auto& [series, value] : expected) EXPECT_EQ(MetricValue(page, series), value) << series << "\n" << page;
    // The connection fetching this page is itself open while the page is made, so the count is at
    // least 1.
    EXPECT_GE(MetricValue(page, "emberkeep_records_connections_open"), 1) << page;
    EXPECT_GE(MetricValue(page, "emberkeep_records_wal_bytes"), 0) << page;
    // Buckets only ever grow towards +Inf, and every line is a comment or a sample.
    double previous = 0;
    // A sample is a name, optional labels in braces, one space and a number.
    const std::regex sample(R"(^[a-z_]+(\{[a-z_]+="[^"]*"(,[a-z_]+="[^"]*")*\})? [0-9.e+-]+$)");
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#", 0) == 0) continue;
        EXPECT_TRUE(std::regex_match(line, sample)) << line;
        if (line.rfind("emberkeep_records_request_duration_seconds_bucket", 0) == 0) {
            const double count = std::stod(line.substr(line.rfind(' ') + 1));
            // Buckets are cumulative, so each count includes the ones before it. Comparing with
            // the previous line relies on the page listing them from the smallest bound up.
            EXPECT_GE(count, previous) << line;
            previous = count;
        }
    }
}

TEST(AdminPages, HealthFailsWhileTheStoreCannotAnswer) {
    TestServer server;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    TestHttpClient client;
    // A healthy answer first, so that the 503 below can only come from the dropped table.
    ASSERT_EQ(client.Get(server.Url("/healthz")).status, 200);
    // Someone drops the table from outside: every read now fails.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server.DatabasePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE records", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // The same running server must notice the loss, so health has to be worked out from the store
    // on request and not remembered from the start.
    const HttpReply health = client.Get(server.Url("/healthz"));
    EXPECT_EQ(health.status, 503);
    EXPECT_NE(health.body.find("records"), std::string::npos) << health.body;
}

TEST(AdminPages, OnlyListedAddressesSeeThemAndTheyAreNeverThrottled) {
    {
        // Loopback not listed: the pages do not exist for it.
        TestServer server;
        server.Options().adminAllow = "10.0.0.0/8";
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        TestHttpClient client;
        EXPECT_EQ(client.Get(server.Url("/metrics")).status, 404);
        EXPECT_EQ(client.Get(server.Url("/healthz")).status, 404);
    }
    // Loopback listed and throttled to one request: its players are refused
    // after the first, its monitoring never.
    TestServer server;
    // The first range does not cover the test client; the second entry does, and one match is
    // enough.
    server.Options().adminAllow = "192.0.2.0/24,127.0.0.1";
    server.Options().rateLimitLoopback = true;
    // At 0.01 requests a second another one is due only after 100 seconds, so with a burst of 1
    // the second submission is refused however slow the machine is.
    server.Options().rateLimitPerSecond = 0.01;
    server.Options().rateLimitBurst = 1;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    TestHttpClient client;
    EXPECT_EQ(server.Submit("Ana", 1).status, 200);
    EXPECT_EQ(server.Submit("Ana", 2).status, 429);
    // Forty requests from the same address whose allowance is already used up.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(client.Get(server.Url("/healthz")).status, 200) << i;
        ASSERT_EQ(client.Get(server.Url("/metrics")).status, 200) << i;
    }
    const HttpReply metrics = client.Get(server.Url("/metrics"));
    // Only the second submission was refused. It shows in the limiter's own counter and also as a
    // records request with status 429.
    EXPECT_EQ(MetricValue(metrics.body, "emberkeep_records_rate_limited_total"), 1) << metrics.body;
    EXPECT_EQ(MetricValue(metrics.body, "emberkeep_records_requests_total{route=\"records\",status=\"429\"}"), 1);
}

TEST(AdminPages, BadAllowListIsAUsageError) {
    TestServer server;
    // An IPv4 prefix has at most 32 bits. Start must fail and quote the range, not run with the
    // entry ignored.
    server.Options().adminAllow = "10.0.0.0/40";
    std::string error;
    EXPECT_FALSE(server.Start(&error));
    EXPECT_NE(error.find("10.0.0.0/40"), std::string::npos) << error;
}

TEST(Metrics, SumsKeepEveryMicrosecond) {
    // Printed to six significant digits, a sum of millions of requests
    // stops moving between two scrapes.
    records::ServerMetrics metrics;
    // 123456789 + 12 microseconds is 123456801, printed as 123.456801 seconds. With six
    // significant digits both the first value and the sum would read 123.457.
    metrics.Count(records::ServerMetrics::Route::Records, 200, std::chrono::microseconds(123456789));
    metrics.Count(records::ServerMetrics::Route::Records, 200, std::chrono::microseconds(12));
    const std::string text = metrics.Render({});
    // The newlines on both sides make the match cover a whole line, so extra digits or a longer
    // name would fail.
    EXPECT_NE(text.find("\nemberkeep_records_request_duration_seconds_sum 123.456801\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nemberkeep_records_request_duration_seconds_count 2\n"), std::string::npos) << text;
}

}  // namespace
