#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "AccessLog.h"
#include "ChildProcess.h"
#include "Eventually.h"
#include "HttpDaemon.h"
#include "PostgresInstance.h"
#include "RawConnection.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;

// Client threads that submit distinct names until the server stops answering,
// remembering every write that got its 200.
class WriteBurst {
public:
    WriteBurst(std::string base, int threads) {
        for (int t = 0; t < threads; ++t) {
            threads_.emplace_back([this, base, t] {
                TestHttpClient client;
                client.SetTimeoutMs(3000);
                for (int i = 0; i < 5000 && !stop_; ++i) {
                    const std::string name = "w" + std::to_string(t) + "-" + std::to_string(i);
                    const auto reply = client.Get(TestHttpClient::SubmitUrl(base, name, std::to_string(i + 1)));
                    if (!reply.transferred) break;  // the server has gone
                    std::lock_guard lock(mutex_);
                    if (reply.status == 200) answered_[name] = i + 1;
                }
            });
        }
    }
    ~WriteBurst() { Join(); }

    void Join() {
        stop_ = true;
        for (auto& thread : threads_)
            if (thread.joinable()) thread.join();
    }
    StoredRecords::Rows Answered() {
        std::lock_guard lock(mutex_);
        return answered_;
    }
    // Until this many writes have had their 200: the stop then comes in the
    // middle of a burst that is really running, however slow the machine.
    bool WaitForAnswered(std::size_t count) {
        return Eventually([&] {
            std::lock_guard lock(mutex_);
            return answered_.size() >= count;
        });
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    StoredRecords::Rows answered_;
    std::vector<std::thread> threads_;
};

// Answered writes before the stop comes; the burst's other threads go on.
constexpr std::size_t kUnderWay = 60;

void ExpectAllAnsweredStored(const StoredRecords::Rows& answered, const StoredRecords::Rows& stored) {
    EXPECT_GE(answered.size(), kUnderWay) << "the burst barely ran";
    std::size_t missing = 0;
    for (const auto& [name, points] : answered) {
        const auto found = stored.find(name);
        if (found == stored.end() || found->second != points) ++missing;
    }
    EXPECT_EQ(missing, 0u) << "of " << answered.size() << " answered writes";
}

class StopDuringBurst : public ::testing::TestWithParam<Backend> {};

TEST_P(StopDuringBurst, LosesNoAnsweredWrite) {
    TestServer server(GetParam());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::string base = server.Base();
    WriteBurst burst(base, 16);
    ASSERT_TRUE(burst.WaitForAnswered(kUnderWay));
    server.Stop();
    EXPECT_FALSE(server.Server().Running());
    burst.Join();
    TestHttpClient client;
    EXPECT_FALSE(client.Get(TestHttpClient::SubmitUrl(base, "late", "1")).transferred);
    ExpectAllAnsweredStored(burst.Answered(), server.Stored());
}

INSTANTIATE_TEST_SUITE_P(Stores, StopDuringBurst, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return BackendName(info.param); });

TEST(Shutdown, StopIsIdempotentAndTheServerCanStartAgain) {
    TestServer server;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_EQ(server.Submit("Ana", 10).status, 200);
    server.Stop();
    server.Stop();
    ASSERT_TRUE(server.Server().Start(&error)) << error;
    EXPECT_EQ(server.Submit("Bo", 5).body, "Ana_10_Bo_5");
}

// The HTTP layer alone, with a handler slow enough to still be running when
// Stop() comes: the request in flight gets its whole answer, and no new
// connection is taken meanwhile.
TEST(Shutdown, RequestsInFlightAreAnsweredBeforeTheDaemonStops) {
    std::atomic<int> handled{0};
    // The handler works until the test lets it finish.
    std::mutex gateMutex;
    std::condition_variable gate;
    bool entered = false, released = false;
    auto release = [&] {
        std::lock_guard lock(gateMutex);
        released = true;
        gate.notify_all();
    };
    records::AccessLog log(false);
    records::HttpDaemonConfig config;
    records::HttpDaemon daemon(
        config,
        [&](const records::ServerRequest&) {
            std::unique_lock lock(gateMutex);
            entered = true;
            gate.notify_all();
            gate.wait(lock, [&] { return released; });
            ++handled;
            records::ServerResponse response;
            response.body = "finished";
            return response;
        },
        log);
    std::string error;
    ASSERT_TRUE(daemon.Start(&error)) << error;
    const std::string url = "http://127.0.0.1:" + std::to_string(daemon.Port()) + "/slow";
    HttpReply inFlight;
    std::thread client([&] { inFlight = TestHttpClient().Get(url); });
    bool working;
    {
        std::unique_lock lock(gateMutex);
        working = gate.wait_for(lock, 30s, [&] { return entered; });
    }
    // The drain limit is not what is tested here: long enough for any machine.
    std::thread stopper([&] { daemon.Stop(30s); });
    const bool draining = Eventually([&] { return daemon.Draining(); });
    // A new connection while the stop waits for the one in flight: its
    // request must not be taken.
    RawConnection late(daemon.Port());
    const bool lateSent = late.Connected() && late.Send("GET /slow HTTP/1.1\r\nHost: x\r\n\r\n");
    release();
    client.join();
    stopper.join();
    EXPECT_TRUE(working) << "the request never reached the handler";
    EXPECT_TRUE(draining) << "the stop never began";
    ASSERT_TRUE(inFlight.transferred) << inFlight.error;
    EXPECT_EQ(inFlight.status, 200);
    EXPECT_EQ(inFlight.body, "finished");
    const std::string lateAnswer = lateSent ? late.ReadUntilClosed(5s) : std::string();
    EXPECT_EQ(lateAnswer.find(" 200 "), std::string::npos) << lateAnswer.substr(0, 80);
    EXPECT_EQ(handled.load(), 1);
}

#ifdef EK_RECORDS_SERVER_BIN
std::string ServerOutput(const TempDir& dir) {
    std::ifstream in(dir.File("stderr.log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the executable with these store arguments; its base URL, or empty.
std::string StartExecutable(const TempDir& dir, const std::vector<std::string>& store, ChildProcess* child) {
    ChildProcess::Launch launch;
    launch.argv = {EK_RECORDS_SERVER_BIN, "--listen", "127.0.0.1:0", "--quiet"};
    launch.argv.insert(launch.argv.end(), store.begin(), store.end());
    launch.captureStdout = true;
    launch.outputFile = dir.File("stderr.log");
    std::string error;
    EXPECT_TRUE(child->Start(launch, &error)) << error;
    const auto line = child->ReadLine(10s);
    EXPECT_TRUE(line.has_value()) << "the server printed no listening line";
    if (!line) return {};
    const auto at = line->find("http://");
    EXPECT_NE(at, std::string::npos) << *line;
    return at == std::string::npos ? std::string() : line->substr(at, line->find(' ', at) - at);
}

TEST(Shutdown, SigtermToTheExecutableLosesNoAnsweredWrite) {
    TempDir dir;
    ChildProcess child;
    const std::string base = StartExecutable(dir, {"--db", dir.File("records.db")}, &child);
    ASSERT_FALSE(base.empty());

    WriteBurst burst(base, 16);
    ASSERT_TRUE(burst.WaitForAnswered(kUnderWay));
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(15s), std::optional<int>(0)) << ServerOutput(dir);
    burst.Join();
    std::string readError;
    const auto stored = StoredRecords::FromSqlite(dir.File("records.db"), &readError);
    ASSERT_TRUE(stored.has_value()) << readError;
    ExpectAllAnsweredStored(burst.Answered(), *stored);
}

// On PostgreSQL the writes of a burst wait in batches with their connections
// suspended; a SIGTERM then still loses none that was answered.
TEST(Shutdown, SigtermToTheExecutableOnPostgresLosesNoAnsweredWrite) {
    std::string error;
    PostgresInstance* postgres = PostgresInstance::Shared(&error);
    ASSERT_NE(postgres, nullptr) << error;
    const std::string conninfo = postgres->CreateDatabase(&error);
    ASSERT_FALSE(conninfo.empty()) << error;
    TempDir dir;
    ChildProcess child;
    const std::string base = StartExecutable(dir, {"--postgres", conninfo}, &child);
    ASSERT_FALSE(base.empty());

    WriteBurst burst(base, 32);
    ASSERT_TRUE(burst.WaitForAnswered(kUnderWay));
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(15s), std::optional<int>(0)) << ServerOutput(dir);
    burst.Join();
    const auto stored = StoredRecords::FromPostgres(conninfo, &error);
    ASSERT_TRUE(stored.has_value()) << error;
    ExpectAllAnsweredStored(burst.Answered(), *stored);
}
#else
TEST(Shutdown, SigtermToTheExecutableLosesNoAnsweredWrite) {
    FAIL() << "EK_RECORDS_SERVER_BIN is not defined: server/CMakeLists.txt did not wire test_server";
}
TEST(Shutdown, SigtermToTheExecutableOnPostgresLosesNoAnsweredWrite) {
    FAIL() << "EK_RECORDS_SERVER_BIN is not defined: server/CMakeLists.txt did not wire test_server";
}
#endif

}  // namespace
