#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "AccessLog.h"
#include "Eventually.h"
#include "HttpDaemon.h"
#include "RawConnection.h"
#include "TempDir.h"
#include "TestHttpClient.h"

namespace {

using namespace std::chrono_literals;
using records::Responder;
using records::ServerRequest;
using records::ServerResponse;

ServerResponse Body(std::string text) {
    ServerResponse response;
    response.body = std::move(text);
    return response;
}

// The HTTP layer with a handler that keeps the answer of every request to
// "/park..." for the test to give later, as the database would, and answers
// anything else at once.
class ParkingDaemon {
public:
    explicit ParkingDaemon(unsigned threads, int logFd = -1) : log_(logFd >= 0, logFd) {
        records::HttpDaemonConfig config;
        config.threads = threads;
        config.maxConnections = 200;
        config.perAddressConnections = 0;
        daemon_ = std::make_unique<records::HttpDaemon>(
            config,
            records::HttpDaemon::DeferringHandler([this](const ServerRequest& request, Responder respond) {
                if (request.target.rfind("/park", 0) != 0) {
                    respond(Body("at once"));
                    return;
                }
                std::lock_guard lock(mutex_);
                parked_.push_back({request.target, std::move(respond)});
                changed_.notify_all();
            }),
            log_);
    }

    bool Start(std::string* error) { return daemon_->Start(error); }
    records::HttpDaemon& Daemon() { return *daemon_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(daemon_->Port()) + path;
    }
    bool WaitForParked(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return parked_.size() >= count; });
    }
    std::vector<std::pair<std::string, Responder>> TakeParked() {
        std::lock_guard lock(mutex_);
        std::vector<std::pair<std::string, Responder>> taken;
        taken.swap(parked_);
        return taken;
    }
    void Destroy() { daemon_.reset(); }

private:
    records::AccessLog log_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, Responder>> parked_;
    std::unique_ptr<records::HttpDaemon> daemon_;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Forty requests waiting for their answers at once on two worker threads:
// waiting costs a connection, not a thread. Answered from another thread in
// reverse order, each client gets its own answer.
TEST(DeferredAnswer, ManyWaitingRequestsHoldNoWorkerThreadAndEachGetsItsOwnAnswer) {
    ParkingDaemon server(2);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    constexpr int kClients = 40;
    std::vector<HttpReply> replies(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] { replies[i] = TestHttpClient().Get(server.Url("/park/" + std::to_string(i))); });

    const bool allParked = server.WaitForParked(kClients, 10s);
    // Meanwhile the workers still answer at once.
    const auto meanwhile = TestHttpClient().Get(server.Url("/other"));
    auto parked = server.TakeParked();
    std::thread answerer([&] {
        for (auto it = parked.rbegin(); it != parked.rend(); ++it) it->second(Body("for " + it->first));
    });
    answerer.join();
    for (auto& client : clients) client.join();

    EXPECT_TRUE(allParked) << "only " << parked.size() << " of " << kClients << " requests were waiting at once";
    EXPECT_EQ(meanwhile.status, 200) << meanwhile.error;
    EXPECT_EQ(meanwhile.body, "at once");
    for (int i = 0; i < kClients; ++i) {
        ASSERT_TRUE(replies[i].transferred) << i << ": " << replies[i].error;
        EXPECT_EQ(replies[i].status, 200) << i;
        EXPECT_EQ(replies[i].body, "for /park/" + std::to_string(i));
    }
}

// The client hangs up while its answer is being worked out: the late answer
// is dropped, the request is finished and logged, and the server carries on.
TEST(DeferredAnswer, AnAnswerForAClientThatLeftIsDroppedAndTheServerCarriesOn) {
    TempDir dir;
    const std::string logPath = dir.File("access.log");
    const int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(logFd, 0);
    ParkingDaemon server(1, logFd);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    {
        RawConnection gone(server.Daemon().Port());
        ASSERT_TRUE(gone.Send("GET /park/gone HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_TRUE(server.WaitForParked(1, 5s));
    }  // closed while its request waits
    auto parked = server.TakeParked();
    ASSERT_EQ(parked.size(), 1u);
    parked[0].second(Body("too late"));

    const bool logged = Eventually([&] { return ReadAll(logPath).find("/park/gone") != std::string::npos; });
    EXPECT_TRUE(logged) << "the abandoned request never finished: " << ReadAll(logPath);
    // A second answer for the same request is ignored too.
    parked[0].second(Body("again"));
    const auto next = TestHttpClient().Get(server.Url("/next"));
    EXPECT_EQ(next.status, 200) << next.error;
    EXPECT_EQ(next.body, "at once");
    server.Destroy();
    ::close(logFd);
}

// Stopping with requests whose answers never came: after the drain limit
// they get a 503 (never a 200 the store did not give), the stop completes,
// and answers handed over after the daemon is gone are dropped harmlessly.
TEST(DeferredAnswer, StopAnswersTheStillWaitingWith503AndLaterAnswersAreDropped) {
    ParkingDaemon server(2);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    constexpr int kClients = 6;
    std::vector<HttpReply> replies(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] { replies[i] = TestHttpClient().Get(server.Url("/park/" + std::to_string(i))); });
    ASSERT_TRUE(server.WaitForParked(kClients, 10s));

    server.Daemon().Stop(200ms);
    for (auto& client : clients) client.join();
    server.Destroy();
    for (auto& [target, respond] : server.TakeParked()) respond(Body("after the stop " + target));

    for (int i = 0; i < kClients; ++i) {
        ASSERT_TRUE(replies[i].transferred) << i << ": " << replies[i].error;
        EXPECT_EQ(replies[i].status, 503) << i << ": " << replies[i].body;
        EXPECT_EQ(replies[i].retryAfter, "1") << i;
    }
}

// Answers that come within the drain limit are the ones sent, not a 503.
TEST(DeferredAnswer, StopWaitsForAnswersThatComeWithinTheDrainLimit) {
    ParkingDaemon server(2);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    HttpReply reply;
    std::thread client([&] { reply = TestHttpClient().Get(server.Url("/park/slow")); });
    ASSERT_TRUE(server.WaitForParked(1, 5s));
    // The drain limit is not what is tested here: long enough for any machine.
    std::thread stopper([&] { server.Daemon().Stop(30s); });
    // The answer comes while the stop is draining.
    EXPECT_TRUE(Eventually([&] { return server.Daemon().Draining(); })) << "the stop never began";
    auto parked = server.TakeParked();
    ASSERT_EQ(parked.size(), 1u);
    parked[0].second(Body("stored"));
    stopper.join();
    client.join();
    ASSERT_TRUE(reply.transferred) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "stored");
}

}  // namespace
