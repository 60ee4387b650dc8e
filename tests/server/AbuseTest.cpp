/*
 * Sends malformed, oversized and excessive requests to a records server that each test starts for
 * itself, and checks both the reply and the rows that reached the store. Ordinary requests go
 * through an HTTP client, while half-sent, chunked or idle ones go through a raw socket. Limits
 * are set before the server starts, so a test that needs others stops it, changes the options and
 * starts it again. The injection tests run against each of the two storage backends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "Eventually.h"
#include "RawConnection.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;

// gtest builds a new fixture object for each test, so every test has a TestServer of its own,
// already running when the body begins.
class Abuse : public ::testing::Test {
protected:
    void SetUp() override { StartServer(); }
    // Separate from SetUp so that a test can call it again after Stop. A failed start is a fatal
    // failure, and from SetUp that keeps gtest from running the test body.
    void StartServer() {
        std::string error;
        ASSERT_TRUE(server_.Start(&error)) << error;
    }
    // Looks at the rows rather than the replies, so a request that was refused but written all the
    // same would still show.
    void ExpectNothingStored() { EXPECT_TRUE(server_.Stored().empty()); }

    TestServer server_;
};

// Exactly as they go over the wire, after "consultar.php?".
const char* const kRefusedQueries[] = {
    "puntos=10",
    "nombre=Ana",
    "",
    "nombre=Ana&nombre=Bo&puntos=10",
    "nombre=Ana&puntos=10&puntos=20",
    "nombre=&puntos=10",
    "nombre=abcdefghijklmnop&puntos=10",
    "nombre=%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1%C3%B1&puntos=10",
    "nombre=%27%3B%20DROP%20TABLE%20records%3B--&puntos=10",
    "nombre=Ana_10_Eve&puntos=99",
    "nombre=Ana%5F10&puntos=99",
    "nombre=Ana%00&puntos=10",
    "nombre=Ana%0D%0A&puntos=10",
    "nombre=%1B%5B2J&puntos=10",
    "nombre=Ana%7F&puntos=10",
    "nombre=Ana%C2%9B&puntos=10",
    "nombre=Jos%E9&puntos=10",
    "nombre=%C0%AF&puntos=10",
    "nombre=%ED%B2%80&puntos=10",
    "nombre=%F4%90%80%80&puntos=10",
    "nombre=%C3&puntos=10",
    "nombre=Ana%&puntos=10",
    "nombre=Ana%2&puntos=10",
    "nombre=Ana%ZZ&puntos=10",
    "nombre=Ana&puntos=",
    "nombre=Ana&puntos=-5",
    "nombre=Ana&puntos=1.0",
    "nombre=Ana&puntos=12345678901",
    "nombre=Ana&puntos=2147483648",
    "nombre=Ana&puntos=4294967296",
    "nombre=Ana&puntos=1e9",
    "nombre=Ana&puntos=10%20",
    "nombre=Ana&puntos=%EF%BC%91",
};

// The list probes edges as well as nonsense: 2147483648 is one past the largest signed 32-bit
// number, and 4294967296 would wrap to 0 in 32 bits.
TEST_F(Abuse, RefusedSubmissionsAnswer400WithAReasonAndStoreNothing) {
    for (const char* query : kRefusedQueries) {
        SCOPED_TRACE(query);
        const auto reply = server_.Query(query);
        // A connection dropped without an answer counts as a failure here, not as a refusal.
        ASSERT_TRUE(reply.transferred) << reply.error;
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8");
        // Must come before the newline check: for an empty body both find() and size() - 1 give
        // the largest size_t, and the comparison would pass.
        ASSERT_FALSE(reply.body.empty());
        // The first newline has to be the last character, which allows exactly one.
        EXPECT_EQ(reply.body.find('\n'), reply.body.size() - 1) << "one line: " << reply.body;
    }
    ExpectNothingStored();
    // The table is still there and still works.
    EXPECT_EQ(server_.Submit("Ana", 10).body, "Ana_10");
}

// Nearly all rows carry a valid submission, so the method or the path is the only ground for
// refusing them.
TEST_F(Abuse, WrongMethodsAndPathsStoreNothing) {
    struct Case {
        const char* method;
        const char* path;
        long status;
    };
    // %63 is an encoded "c", so that row shows the path is compared as sent, without decoding.
    // POST to an unknown path gives 404 and not 405: the path is judged before the method.
    const Case cases[] = {
        {"POST", "/emberkeep/consultar.php?nombre=Eve&puntos=10", 405},
        {"PUT", "/emberkeep/consultar.php?nombre=Eve&puntos=10", 405},
        {"DELETE", "/emberkeep/consultar.php?nombre=Eve&puntos=10", 405},
        {"PATCH", "/emberkeep/consultar.php?nombre=Eve&puntos=10", 405},
        {"HEAD", "/emberkeep/consultar.php?nombre=Eve&puntos=10", 405},
        {"GET", "/", 404},
        {"GET", "/consultar.php?nombre=Eve&puntos=10", 404},
        {"GET", "/emberkeep/consultar.php/?nombre=Eve&puntos=10", 404},
        {"GET", "/emberkeep/consultar.phpx?nombre=Eve&puntos=10", 404},
        {"GET", "/EMBERKEEP/consultar.php?nombre=Eve&puntos=10", 404},
        {"GET", "/emberkeep/%63onsultar.php?nombre=Eve&puntos=10", 404},
        {"POST", "/admin", 404},
    };
    TestHttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const auto reply = client.Send(c.method, server_.Url(c.path));
        ASSERT_TRUE(reply.transferred) << reply.error;
        EXPECT_EQ(reply.status, c.status);
    }
    ExpectNothingStored();
}

TEST_F(Abuse, RequestsWithABodyAreRefusedUnread) {
    TestHttpClient client;
    // The URL alone is a valid submission. It says 10 points where the body says 99, so a stored
    // row would tell which one was read.
    const std::string url = TestHttpClient::SubmitUrl(server_.Base(), "Eve", "10");
    const auto withBody = client.Send("GET", url, "nombre=Eve&puntos=99");
    ASSERT_TRUE(withBody.transferred) << withBody.error;
    EXPECT_EQ(withBody.status, 413);
    // The method is refused ahead of the body, hence 405 here where the GET above gets 413.
    EXPECT_EQ(client.Send("POST", url, std::string(100000, 'x')).status, 405);

    // Chunked: no Content-Length, the body announced by Transfer-Encoding.
    RawConnection raw(server_.Server().Port());
    // The 5 is the length of "hello" in hexadecimal, and the chunk of length 0 ends the body.
    ASSERT_TRUE(raw.Send("GET /emberkeep/consultar.php?nombre=Eve&puntos=10 HTTP/1.1\r\nHost: x\r\n"
                         "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"));
    // Twelve characters cover the version (8), a space and the three-digit status.
    EXPECT_EQ(raw.ReadUntilClosed(3s).substr(0, 12), "HTTP/1.1 413");
    ExpectNothingStored();
}

TEST_F(Abuse, UnencodedQuotesAndSemicolonsAreJustCharacters) {
    // As a careless client would send them, without percent-encoding.
    EXPECT_EQ(server_.Query("nombre=a'--&puntos=1;DELETE").status, 400);
    // Has to run before the next request, which does store a row. The query above fails on its
    // points, "1;DELETE", not on the quote in its name.
    ExpectNothingStored();
    const auto reply = server_.Query("nombre=a';--&puntos=7");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "a';--_7");
    EXPECT_EQ(server_.Stored(), (StoredRecords::Rows{{"a';--", 7}}));
}

TEST_F(Abuse, OversizedRequestsAreRefusedAndTheServerCarriesOn) {
    TestHttpClient client;
    const auto longUrl = client.Get(server_.Url("/emberkeep/consultar.php?nombre=" + std::string(40000, 'a') + "&puntos=1"));
    ASSERT_TRUE(longUrl.transferred) << longUrl.error;
    // Any 4xx will do: what matters is that the request is blamed, not the server.
    EXPECT_GE(longUrl.status, 400);
    EXPECT_LT(longUrl.status, 500);

    RawConnection raw(server_.Server().Port());
    // Here the URL is fine and a single 65536-byte header makes the request too large.
    ASSERT_TRUE(raw.Send("GET /emberkeep/consultar.php?nombre=Eve&puntos=1 HTTP/1.1\r\nHost: x\r\nX-Filler: " +
                         std::string(64 * 1024, 'f') + "\r\n\r\n"));
    const std::string answer = raw.ReadUntilClosed(3s);
    EXPECT_EQ(answer.substr(0, 10), "HTTP/1.1 4") << answer.substr(0, 80);
    ExpectNothingStored();
    EXPECT_EQ(server_.Submit("Ana", 5).body, "Ana_5");
}

TEST_F(Abuse, IdleConnectionsAreClosedAfterTheTimeout) {
    // The time-out is set while the server is stopped, so that the new start picks it up.
    server_.Stop();
    server_.Options().timeoutSeconds = 1;
    StartServer();
    RawConnection idle(server_.Server().Port());
    RawConnection halfRequest(server_.Server().Port());
    // The blank line that ends the headers never comes, so this request stays incomplete although
    // its first line is a valid submission.
    ASSERT_TRUE(halfRequest.Send("GET /emberkeep/consultar.php?nombre=Eve&puntos=1 HTTP/1.1\r\n"));
    // A server without the time-out never closes them; one with it closes
    // them a second after their last byte, later when the machine is loaded.
    EXPECT_TRUE(idle.ClosedByPeer(10s));
    EXPECT_TRUE(halfRequest.ClosedByPeer(10s));
    ExpectNothingStored();
}

TEST_F(Abuse, PerAddressConnectionLimitTurnsAwayTheExtraConnection) {
    server_.Stop();
    server_.Options().perAddressConnections = 2;
    StartServer();
    // Held by pointer so that it can be closed in mid-test while the second stays open.
    auto first = std::make_unique<RawConnection>(server_.Server().Port());
    RawConnection second(server_.Server().Port());
    ASSERT_TRUE(first->Connected() && second.Connected());
    // A connect can succeed before the server has accepted it, so the test waits until the server
    // counts both. Otherwise the third could still find a free place.
    ASSERT_TRUE(Eventually([&] { return server_.Server().OpenConnections() == 2; }))
        << "the server holds " << server_.Server().OpenConnections() << " connections, not both";
    TestHttpClient client;
    // The extra connection gets no HTTP answer at all, so there is no status to check.
    EXPECT_FALSE(client.Get(TestHttpClient::SubmitUrl(server_.Base(), "Third", "1")).transferred);
    first.reset();
    // The server notices the closed socket in its own time; asking earlier could meet the limit
    // again.
    ASSERT_TRUE(Eventually([&] { return server_.Server().OpenConnections() <= 1; })) << "the first never left";
    EXPECT_EQ(client.Get(TestHttpClient::SubmitUrl(server_.Base(), "Third", "1")).status, 200);
}

class RateLimit : public Abuse {
protected:
    // Does not call the base SetUp, which would start the server before these limits are set.
    void SetUp() override {
        server_.Options().rateLimitPerSecond = 4;
        server_.Options().rateLimitBurst = 3;
        server_.Options().rateLimitLoopback = true;
        StartServer();
    }
};

TEST_F(RateLimit, OverTheLimitAnswers429AndStoresNothing) {
    std::vector<long> statuses;
    // Taken before the first request, so the measured time covers the whole span in which tokens
    // could come back.
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; ++i) {
        const auto reply = server_.Submit("p" + std::to_string(i), 10 + i);
        ASSERT_TRUE(reply.transferred) << reply.error;
        statuses.push_back(reply.status);
        if (reply.status == 429) {
            // At four tokens a second the next one is a quarter of a second away, but Retry-After
            // counts in whole seconds.
            EXPECT_EQ(reply.retryAfter, "1");
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // A burst of three, and at four a second the tokens that came while the
    // eight were sent: one on a quiet machine, more where a loaded one took
    // longer over them.
    const auto accepted = std::count(statuses.begin(), statuses.end(), 200);
    EXPECT_GE(accepted, 3);
    // For example, 0.1 s gives ceil(0.4) = 1 extra token and a ceiling of 4 accepted; 0.6 s gives
    // ceil(2.4) = 3 and a ceiling of 6.
    EXPECT_LE(accepted, 3 + static_cast<long>(std::ceil(took.count() * 4))) << "in " << took.count() << " s";
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 8 - accepted);
    const auto stored = server_.Stored();
    EXPECT_EQ(static_cast<long>(stored.size()), accepted);
    // Each request has its own name, so its row can be matched to its own status: stored if and
    // only if answered 200.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(stored.count("p" + std::to_string(i)) == 1, statuses[i] == 200) << i;

    // The limiter counts in real time: two tokens come back in this wait.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(server_.Submit("later", 1).status, 200);
}

// Uses a plain TestServer because the RateLimit fixture turns throttling on for loopback. With one
// token a second and a burst of one, thirty quick requests would soon be refused if the limit
// applied.
TEST(RateLimitDefaults, LoopbackIsNotThrottledUnlessAsked) {
    TestServer server;
    server.Options().rateLimitPerSecond = 1;
    server.Options().rateLimitBurst = 1;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    for (int i = 0; i < 30; ++i) ASSERT_EQ(server.Submit("p" + std::to_string(i), i).status, 200) << i;
    EXPECT_EQ(server.Stored().size(), 30u);
}

// The parameter is the storage backend, since each database has its own quoting and placeholder
// syntax.
class Injection : public ::testing::TestWithParam<Backend> {};

TEST_P(Injection, SqlTextIsStoredAndReturnedAsAPlainName) {
    TestServer server(GetParam());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::vector<std::string> names{
        "x' OR '1'='1", "'; DROP TABLE r", "a'); DELETE--", "\" OR \"\"=\"", "$1::text", "%s%n%x", "\\'\\\"", "Robert'--"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Points fall from 100 to 93 in the order sent, so the ranking comes back in the order of
        // the list.
        const auto reply = server.Submit(names[i], static_cast<std::int64_t>(100 - i));
        ASSERT_EQ(reply.status, 200) << names[i] << ": " << reply.body;
    }
    // With 1000 points this name would head the ranking checked below if it had been stored.
    EXPECT_EQ(server.Submit("'; DROP TABLE records;--", 1000).status, 400);

    // One point puts this row last, and its reply carries the whole ranking, as alternating names
    // and points.
    const auto reply = server.Submit("check", 1);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
        expected.push_back(names[i]);
        expected.push_back(std::to_string(100 - i));
    }
    expected.push_back("check");
    expected.push_back("1");
    EXPECT_EQ(reply.Fields(), expected);
    const auto stored = server.Stored();
    EXPECT_EQ(stored.size(), names.size() + 1);
    for (const auto& name : names) EXPECT_EQ(stored.count(name), 1u) << name;
}

// The last argument names each run after its backend; gtest takes only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Stores, Injection, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
