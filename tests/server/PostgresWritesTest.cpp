#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "PostgresInstance.h"
#include "PostgresRecordStore.h"
#include "RawConnection.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;

// A test's own connection to the database, for what a second server
// instance or an operator could do meanwhile.
class Session {
public:
    explicit Session(const std::string& conninfo) : connection_(PQconnectdb(conninfo.c_str())) {}
    ~Session() { PQfinish(connection_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Ok() const { return PQstatus(connection_) == CONNECTION_OK; }
    // Runs sql (no parameters); the first column of the first row, or "" .
    std::string Run(const std::string& sql) {
        PGresult* result = PQexec(connection_, sql.c_str());
        const auto status = PQresultStatus(result);
        EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << sql << ": " << PQerrorMessage(connection_);
        std::string first = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
        PQclear(result);
        return first;
    }
    // The points stored for name, or -1.
    std::int64_t PointsOf(const std::string& name) {
        const char* values[] = {name.c_str()};
        PGresult* result = PQexecParams(connection_, "SELECT points FROM records WHERE name = $1", 1, nullptr,
                                        values, nullptr, nullptr, 0);
        const std::int64_t points = PQntuples(result) == 1 ? std::stoll(PQgetvalue(result, 0, 0)) : -1;
        PQclear(result);
        return points;
    }

private:
    PGconn* connection_;
};

std::string NewDatabase() {
    std::string error;
    PostgresInstance* postgres = PostgresInstance::Shared(&error);
    EXPECT_NE(postgres, nullptr) << error;
    if (!postgres) return {};
    const std::string conninfo = postgres->CreateDatabase(&error);
    EXPECT_FALSE(conninfo.empty()) << error;
    return conninfo;
}

// Holds the row of `name` locked in an open transaction, as another instance
// in the middle of its own batch would, so a write of that name waits.
class RowHold {
public:
    RowHold(const std::string& conninfo, const std::string& name) : session_(conninfo), watcher_(conninfo) {
        session_.Run("INSERT INTO records(name, points, reached) VALUES ('" + name + "', 1, 0)");
        session_.Run("BEGIN");
        session_.Run("SELECT points FROM records WHERE name = '" + name + "' FOR UPDATE");
    }
    ~RowHold() { Release(); }

    // True once the server's own connection waits on this lock.
    bool WaitUntilSomeoneWaits(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (watcher_.Run("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'emberkeep-records'"
                             " AND wait_event_type = 'Lock'") != "0")
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    void Release() {
        if (held_) session_.Run("ROLLBACK");
        held_ = false;
    }

private:
    Session session_;
    Session watcher_;
    bool held_ = true;
};

// Collects the outcomes the store hands back, from whatever thread.
class Outcomes {
public:
    records::RankCallback For(std::string name) {
        return [this, name = std::move(name)](records::RankOutcome outcome) {
            std::lock_guard lock(mutex_);
            got_.emplace_back(name, std::move(outcome));
            changed_.notify_all();
        };
    }
    bool WaitFor(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return got_.size() >= count; });
    }
    std::vector<std::pair<std::string, records::RankOutcome>> Got() {
        std::lock_guard lock(mutex_);
        return got_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, records::RankOutcome>> got_;
};

// Reading the table takes its own connection: it does not wait for a write
// batch that is stuck behind another session's lock.
TEST(PostgresWrites, ReadingTheTableDoesNotWaitForAStuckWrite) {
    const std::string conninfo = NewDatabase();
    ASSERT_FALSE(conninfo.empty());
    records::PostgresRecordStore store(conninfo, 1, 1);
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    RowHold hold(conninfo, "Held");
    Outcomes outcomes;
    store.SubmitAndRankLater("Held", 99, 10, outcomes.For("Held"));
    ASSERT_TRUE(hold.WaitUntilSomeoneWaits(5s));

    std::vector<records::RankedEntry> best;
    EXPECT_TRUE(store.Best(10, &best, &error)) << error;
    EXPECT_EQ(best, (std::vector<records::RankedEntry>{{"Held", 1}}));
    EXPECT_TRUE(outcomes.Got().empty()) << "the read returned only after the write";

    hold.Release();
    ASSERT_TRUE(outcomes.WaitFor(1, 10s));
    const auto got = outcomes.Got();
    EXPECT_TRUE(got[0].second.stored) << got[0].second.error;
    EXPECT_EQ(got[0].second.best, (std::vector<records::RankedEntry>{{"Held", 99}}));
    store.Close();
}

// Submissions queued together, a few with values the column refuses: those
// fail with a reason, every other one is stored, and each is answered once.
TEST(PostgresWrites, ARefusedSubmissionFailsAloneNotTheOthersInItsBatch) {
    const std::string conninfo = NewDatabase();
    ASSERT_FALSE(conninfo.empty());
    records::PostgresRecordStore store(conninfo, 1, 1);
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    Outcomes outcomes;
    constexpr int kCount = 200;
    auto refused = [](int i) { return i % 37 == 5; };
    for (int i = 0; i < kCount; ++i) {
        const std::string name = "p" + std::to_string(i);
        const std::int64_t points = refused(i) ? (std::int64_t{1} << 40) : i;
        store.SubmitAndRankLater(name, points, 10, outcomes.For(name));
    }
    ASSERT_TRUE(outcomes.WaitFor(kCount, 20s));
    store.Close();

    std::map<std::string, int> answers;
    for (const auto& [name, outcome] : outcomes.Got()) {
        ++answers[name];
        const bool bad = refused(std::stoi(name.substr(1)));
        EXPECT_EQ(outcome.stored, !bad) << name << ": " << outcome.error;
        if (bad) {
            EXPECT_NE(outcome.error.find("out of range"), std::string::npos) << name << ": " << outcome.error;
        }
    }
    EXPECT_EQ(answers.size(), std::size_t{kCount});
    for (const auto& [name, times] : answers) EXPECT_EQ(times, 1) << name;
    const auto stored = StoredRecords::FromPostgres(conninfo, &error);
    ASSERT_TRUE(stored.has_value()) << error;
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(stored->count("p" + std::to_string(i)), refused(i) ? 0u : 1u) << i;
}

// One worker thread, one submission stuck on a locked row: other requests
// are still answered meanwhile, because the stuck one waits with its
// connection suspended rather than in the worker.
TEST(PostgresWrites, AStuckSubmissionHoldsNoWorkerThread) {
    TestServer server(Backend::Postgres);
    server.Options().threads = 1;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    RowHold hold(server.Options().postgres, "Held");
    std::atomic<bool> stuckDone{false};
    HttpReply stuck;
    std::thread stuckClient([&] {
        stuck = TestHttpClient().Get(TestHttpClient::SubmitUrl(server.Base(), "Held", "50"));
        stuckDone = true;
    });
    ASSERT_TRUE(hold.WaitUntilSomeoneWaits(5s));

    TestHttpClient other;
    const auto refused = other.Get(server.Url("/emberkeep/consultar.php?nombre=&puntos=1"));
    const auto missing = other.Get(server.Url("/elsewhere"));
    EXPECT_FALSE(stuckDone.load()) << "the lock did not hold the submission";
    EXPECT_EQ(refused.status, 400) << refused.error;
    EXPECT_EQ(missing.status, 404) << missing.error;

    hold.Release();
    stuckClient.join();
    EXPECT_EQ(stuck.status, 200) << stuck.error << stuck.body;
    EXPECT_EQ(stuck.body, "Held_50");
}

// A player whose connection drops while the score waits on the database
// still has it stored: the write was taken, only its answer had nowhere to go.
TEST(PostgresWrites, AScoreWhoseClientLeftWhileItWaitedIsStillStored) {
    TestServer server(Backend::Postgres);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    RowHold hold(server.Options().postgres, "Held");
    {
        RawConnection gone(server.Server().Port());
        ASSERT_TRUE(gone.Send("GET /emberkeep/consultar.php?nombre=Held&puntos=70 HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_TRUE(hold.WaitUntilSomeoneWaits(5s));
    }
    hold.Release();
    Session check(server.Options().postgres);
    ASSERT_TRUE(check.Ok());
    std::int64_t points = -1;
    for (int i = 0; i < 100 && points != 70; ++i) {
        points = check.PointsOf("Held");
        if (points != 70) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(points, 70);
    EXPECT_EQ(server.Submit("Next", 5).body, "Held_70_Next_5");
}

// The moment a player gets the 200, the score is committed: a separate
// session (another server instance, say) already sees it.
TEST(PostgresWrites, EveryAnsweredScoreIsVisibleToOthersWhenTheAnswerArrives) {
    TestServer server(Backend::Postgres);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    constexpr int kThreads = 24;
    constexpr int kEach = 25;
    std::atomic<int> answered{0};
    std::mutex mutex;
    std::vector<std::string> unseen;
    std::vector<std::thread> clients;
    for (int t = 0; t < kThreads; ++t) {
        clients.emplace_back([&, t] {
            TestHttpClient client;
            Session check(server.Options().postgres);
            for (int i = 0; i < kEach; ++i) {
                const std::string name = "v" + std::to_string(t) + "-" + std::to_string(i);
                const auto reply = client.Get(TestHttpClient::SubmitUrl(server.Base(), name, std::to_string(i + 1)));
                if (reply.status != 200) continue;
                ++answered;
                if (check.PointsOf(name) != i + 1) {
                    std::lock_guard lock(mutex);
                    unseen.push_back(name);
                }
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(answered.load(), kThreads * kEach);
    EXPECT_TRUE(unseen.empty()) << unseen.size() << " answered scores were not yet visible, first " << unseen[0];
}

}  // namespace
