/*
 * Drives CurlHttpClient against HttpTestServer, whose handler picks a reply from the request's
 * target, and checks the status, body and error each request ends with. A test starts a request
 * with Get and must then keep calling Poll, through PollUntilDone, before it reads the result.
 * Destroying the client is the other way a request ends, and the shared pointer from Get keeps its
 * result readable afterwards. Replies are either well-formed answers or raw bytes, which lets the
 * tests cut a reply short, leave out its length or send something that is not HTTP.
 */
#include "platform/native/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/HttpTestServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Reply = HttpTestServer::Reply;

// Far below any network wait the client could fall into (seconds), and loose
// enough for a loaded two-core CI machine running sanitizers.
constexpr auto kPromptly = 200ms;

// Drives the client the way the frame loop does, for at most five seconds.
bool PollUntilDone(HttpClient& client, const HttpRequest& request) {
    // The limit turns a request that never ends into a failed assertion instead of a hung test
    // run. The steady clock keeps it independent of changes to the system time.
    const auto deadline = Clock::now() + 5s;
    while (!request.IsDone() && Clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    // Asks the request again instead of reporting the timeout, so one that finished in the last
    // Poll still counts as done.
    return request.IsDone();
}

// Sends the bytes exactly as given, status line and headers included. The flag is true only in the
// silent-server test, where the connection stays open with no answer.
Reply Fixed(std::string bytes) { return {std::move(bytes), false}; }

// A reply that ends by closing the connection, with no length announced.
Reply Unsized(const std::string& body) { return Fixed("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body); }

TEST(CurlHttpClientTest, ReturnsTheBodyOfASuccessfulReply) {
    // The explicit length keeps the zero byte inside the body: 27 characters of JSON, the zero,
    // "tail" and the literal's own terminator make 33. Without it the string would end at the
    // first zero, and a client that cut bodies there would still pass.
    const std::string body = std::string("{\"records\":[[\"Ash\",12000]]}\0tail", 33);
    HttpTestServer server([&](const std::string&) { return HttpTestServer::Answer(200, body); });
    CurlHttpClient client;

    auto request = client.Get(server.Url("/records"));
    EXPECT_FALSE(request->IsDone()) << "a request only moves inside Poll";
    ASSERT_TRUE(PollUntilDone(client, *request));

    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Body(), body);
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/records"});
}

TEST(CurlHttpClientTest, EscapedQueryValueArrivesAsSent) {
    HttpTestServer server([](const std::string&) { return HttpTestServer::Answer(200, "ok"); });
    CurlHttpClient client;
    const std::string target = "/records?name=" + HttpClient::EscapeQueryValue("Zoë Ærø & co/?#=+");

    auto request = client.Get(server.Url(target));
    ASSERT_TRUE(PollUntilDone(client, *request));

    ASSERT_TRUE(request->Succeeded()) << request->Error();
    // Letters outside ASCII are escaped byte by byte in UTF-8, so one letter gives two escapes. A
    // space becomes %20 and a plus sign %2B, which keeps the two apart. The server must see the
    // same text, neither decoded nor escaped a second time.
    EXPECT_EQ(target, "/records?name=Zo%C3%AB%20%C3%86r%C3%B8%20%26%20co%2F%3F%23%3D%2B");
    EXPECT_EQ(server.Targets(), std::vector<std::string>{target});
}

TEST(CurlHttpClientTest, FollowsARedirectWithinHttp) {
    HttpTestServer server([](const std::string& target) {
        if (target == "/old") return Fixed("HTTP/1.1 302 Found\r\nLocation: /new\r\nContent-Length: 0\r\n\r\n");
        return HttpTestServer::Answer(200, "moved here");
    });
    CurlHttpClient client;

    auto request = client.Get(server.Url("/old"));
    ASSERT_TRUE(PollUntilDone(client, *request));

    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Body(), "moved here");
    // Both targets in this order show that the client made the second request itself, resolving
    // the relative Location against the first address.
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/old", "/new"}));
}

// One bad reply and how it must be reported. errorPart is only a piece of the message, so the rest
// of the wording may change. status is 0 where no valid status line arrived.
struct FailureCase {
    const char* name;
    Reply reply;
    const char* errorPart;
    long status;
};

// GoogleTest finds this by argument type when it prints a parameter; without it a failure would
// show the struct as raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class CurlHttpClientFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(CurlHttpClientFailureTest, EndsInAOneLineError) {
    const FailureCase& failure = GetParam();
    HttpTestServer server([&](const std::string&) { return failure.reply; });
    CurlHttpClient client;

    auto request = client.Get(server.Url("/records"));
    ASSERT_TRUE(PollUntilDone(client, *request));

    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find(failure.errorPart), std::string::npos) << request->Error();
    EXPECT_EQ(request->Error().find('\n'), std::string::npos) << request->Error();
    // A status of 200 does not mean success: a reply cut off midway or over the size limit keeps
    // its 200 and still fails.
    EXPECT_EQ(request->Status(), failure.status);
}

// One byte over the default limit, which applies because the failure test builds its client
// without an argument.
const std::string kOverLimit(CurlHttpClient::kDefaultBodyLimit + 1, 'x');

// The closed_mid_reply case promises 100 bytes and sends 10. The size limit is tried with and
// without an announced length, since only the first can be refused from the headers. The names
// become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, CurlHttpClientFailureTest,
    testing::Values(
        FailureCase{"server_error", HttpTestServer::Answer(500, "oops"), "HTTP 500", 500},
        FailureCase{"not_found", HttpTestServer::Answer(404, "no such table"), "HTTP 404", 404},
        FailureCase{"closed_mid_reply", Fixed("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf a tab"), "closed",
                    200},
        FailureCase{"closed_without_reply", Fixed(""), "Empty reply", 0},
        FailureCase{"not_http", Fixed("dragons were here\r\n\r\n"), "HTTP/0.9", 0},
        FailureCase{"redirect_to_ftp",
                    Fixed("HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n"), "ftp",
                    302},
        FailureCase{"too_large_announced", HttpTestServer::Answer(200, kOverLimit), "too large", 200},
        FailureCase{"too_large_unannounced", Unsized(kOverLimit), "too large", 200}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(CurlHttpClientTest, RefusedConnectionFails) {
    CurlHttpClient client;
    auto request = client.Get("http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/records");
    ASSERT_TRUE(PollUntilDone(client, *request));

    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find("connect"), std::string::npos) << request->Error();
    EXPECT_EQ(request->Status(), 0);
}

// Get returns a request even for an address it cannot use, and the failure arrives through polling
// like any other. The file address is well formed and may name a real file, so the empty body
// matters there.
TEST(CurlHttpClientTest, UnusableUrlsFail) {
    CurlHttpClient client;
    for (const char* url : {"", "not a url", "http://", "http://[::1", "file:///etc/hostname", "ftp://127.0.0.1/x",
                            "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        auto request = client.Get(url);
        ASSERT_TRUE(PollUntilDone(client, *request));
        EXPECT_FALSE(request->Succeeded());
        EXPECT_NE(request->Error(), "");
        EXPECT_EQ(request->Body(), "");
    }
}

TEST(CurlHttpClientTest, BodyLimitIsExact) {
    constexpr size_t kLimit = 1000;
    struct Case {
        size_t size;
        bool announced;
        bool fits;
    };
    // The limit is inclusive: 1000 bytes fit and 1001 do not, whether or not the length is
    // announced. A reply over the limit leaves an empty body, not its first 1000 bytes.
    for (Case c : {Case{999, true, true}, Case{1000, true, true}, Case{1001, true, false}, Case{999, false, true},
                   Case{1000, false, true}, Case{1001, false, false}, Case{200000, false, false}}) {
        SCOPED_TRACE(std::to_string(c.size) + (c.announced ? " bytes with a length" : " bytes without a length"));
        const std::string body(c.size, 'r');
        HttpTestServer server([&](const std::string&) {
            return c.announced ? HttpTestServer::Answer(200, body) : Unsized(body);
        });
        CurlHttpClient client(kLimit);

        auto request = client.Get(server.Url("/records"));
        ASSERT_TRUE(PollUntilDone(client, *request));

        EXPECT_EQ(request->Succeeded(), c.fits) << request->Error();
        EXPECT_EQ(request->Body(), c.fits ? body : "");
        EXPECT_EQ(request->Error(), c.fits ? "" : "reply too large (over 1000 bytes)");
    }
}

TEST(CurlHttpClientTest, KeepsWorkingAfterATooLargeReply) {
    HttpTestServer server([](const std::string& target) {
        // 1 << 20 is 1048576 bytes and has to stay above the client's default limit; raising that
        // limit to this size would make the first request succeed.
        return target == "/huge" ? Unsized(std::string(1 << 20, 'x')) : HttpTestServer::Answer(200, "small");
    });
    CurlHttpClient client;

    auto huge = client.Get(server.Url("/huge"));
    ASSERT_TRUE(PollUntilDone(client, *huge));
    EXPECT_FALSE(huge->Succeeded());
    EXPECT_NE(huge->Error().find("too large"), std::string::npos) << huge->Error();

    auto small = client.Get(server.Url("/small"));
    ASSERT_TRUE(PollUntilDone(client, *small));
    EXPECT_TRUE(small->Succeeded()) << small->Error();
    EXPECT_EQ(small->Body(), "small");
}

TEST(CurlHttpClientTest, RunsSeveralTransfersAtOnce) {
    HttpTestServer server([](const std::string& target) { return HttpTestServer::Answer(200, "body of " + target); });
    CurlHttpClient client;
    std::vector<std::pair<std::string, std::shared_ptr<HttpRequest>>> requests;
    // All four are started before the first Poll. Waiting for "/a" also moves the others, so later
    // ones may already be done when the loop reaches them.
    for (const char* target : {"/a", "/b", "/c", "/d"}) requests.emplace_back(target, client.Get(server.Url(target)));

    for (auto& [target, request] : requests) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(PollUntilDone(client, *request));
        EXPECT_TRUE(request->Succeeded()) << request->Error();
        EXPECT_EQ(request->Body(), "body of " + target);
    }
}

TEST(CurlHttpClientTest, SilentServerNeverHoldsUpAFrameNorTheQuit) {
    HttpTestServer server([](const std::string& target) {
        return target == "/silent" ? Reply{"", true} : HttpTestServer::Answer(200, "done");
    });
    // Held by pointer so that the test can destroy the client while a request is still open. One
    // request is finished first, to show later that its result survives.
    auto client = std::make_unique<CurlHttpClient>();
    auto finished = client->Get(server.Url("/done"));
    ASSERT_TRUE(PollUntilDone(*client, *finished));

    auto started = Clock::now();
    auto silent = client->Get(server.Url("/silent"));
    // Starts with the time Get took, then keeps the longest single Poll over one second, so one
    // slow call is enough to fail.
    auto slowest = Clock::now() - started;
    const auto until = Clock::now() + 1s;
    while (Clock::now() < until) {
        const auto before = Clock::now();
        client->Poll();
        slowest = std::max(slowest, Clock::now() - before);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(silent->IsDone());
    EXPECT_EQ(server.Targets().back(), "/silent") << "the request must have reached the server";

    // Times the destructor with the transfer still waiting; it must cancel and return without
    // waiting for the server.
    started = Clock::now();
    client.reset();
    const auto quit = Clock::now() - started;
    std::printf("slowest Get/Poll: %.3f ms, destroying the client: %.3f ms\n",
                std::chrono::duration<double, std::milli>(slowest).count(),
                std::chrono::duration<double, std::milli>(quit).count());
    EXPECT_LT(slowest, kPromptly);
    EXPECT_LT(quit, kPromptly);

    EXPECT_TRUE(silent->IsDone());
    EXPECT_FALSE(silent->Succeeded());
    EXPECT_EQ(silent->Error(), "cancelled");
    EXPECT_TRUE(finished->Succeeded()) << "a finished request keeps its result";
    EXPECT_EQ(finished->Body(), "done");
}

TEST(CurlHttpClientTest, RequestNeverPolledIsCancelledWithTheClient) {
    std::shared_ptr<HttpRequest> request;
    {
        // The client leaves its scope before any Poll, so the destructor alone must mark the
        // request done and cancelled. No server is needed, as the outcome does not depend on a
        // connection.
        CurlHttpClient client;
        request = client.Get("http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/records");
    }
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->Error(), "cancelled");
}

}  // namespace
