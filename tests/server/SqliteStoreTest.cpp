#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "SqliteCheckpointer.h"
#include "SqliteRecordStore.h"
#include "TempDir.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;
using records::RankOutcome;
using records::SqliteRecordStore;

std::uint64_t FileBytes(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// Counts the answers of submissions handed over for later, and waits for them.
class Answers {
public:
    records::RankCallback Expect() {
        {
            std::lock_guard lock(mutex_);
            ++expected_;
        }
        return [this](RankOutcome outcome) {
            std::lock_guard lock(mutex_);
            ++(outcome.stored ? stored_ : failed_);
            if (!outcome.stored) lastError_ = outcome.error;
            done_.notify_all();
        };
    }
    // False if they did not all come within the limit.
    bool WaitAll(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return done_.wait_for(lock, limit, [&] { return stored_ + failed_ == expected_; });
    }
    int Stored() {
        std::lock_guard lock(mutex_);
        return stored_;
    }
    int Failed() {
        std::lock_guard lock(mutex_);
        return failed_;
    }
    std::string LastError() {
        std::lock_guard lock(mutex_);
        return lastError_;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    int expected_ = 0, stored_ = 0, failed_ = 0;
    std::string lastError_;
};

// Another program's connection to the same file, as the sqlite3 shell would hold it.
class OutsideConnection {
public:
    explicit OutsideConnection(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
    ~OutsideConnection() { sqlite3_close(db_); }
    OutsideConnection(const OutsideConnection&) = delete;
    OutsideConnection& operator=(const OutsideConnection&) = delete;
    int Run(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

TEST(SqliteStore, WriteAheadLogStaysSmallUnderSustainedWrites) {
    // Tens of thousands of new names from several threads at once, as a busy
    // server's workers hand them over: the log must be merged as it goes.
    TempDir dir;
    const std::string path = dir.File("records.db");
    SqliteRecordStore store(path);
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 10000;
    Answers answers;
    std::atomic<bool> writing{true};
    std::uint64_t largestLog = 0;
    std::thread watcher([&] {
        while (writing) {
            largestLog = std::max(largestLog, FileBytes(path + "-wal"));
            std::this_thread::sleep_for(1ms);
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                store.SubmitAndRankLater("p" + std::to_string(t) + "-" + std::to_string(i), i, 10, answers.Expect());
        });
    }
    for (auto& writer : writers) writer.join();
    ASSERT_TRUE(answers.WaitAll(120s));
    writing = false;
    watcher.join();
    largestLog = std::max(largestLog, FileBytes(path + "-wal"));
    EXPECT_EQ(answers.Stored(), kThreads * kPerThread) << answers.LastError();
    EXPECT_LE(largestLog, 8u << 20) << "the WAL grew to " << largestLog << " bytes";
    EXPECT_EQ(store.Figures().checkpointStalls, 0u);
    std::vector<records::RankedEntry> best;
    ASSERT_TRUE(store.Best(1, &best, &error)) << error;
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].points, kPerThread - 1);
    store.Close();
    const auto rows = StoredRecords::FromSqlite(path, &error);
    ASSERT_TRUE(rows.has_value()) << error;
    EXPECT_EQ(rows->size(), std::size_t(kThreads * kPerThread));
}

TEST(SqliteCheckpointer, TheWriterCopiesALogPastItsBoundItselfWhenCheckpointsFallBehind) {
    // The checkpoint thread here never gets to run, as one that cannot keep
    // up with the writes: between its batches the writer must copy the log
    // itself once it passes the bound, and the log then starts over.
    TempDir dir;
    const std::string path = dir.File("records.db");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA journal_mode=WAL; CREATE TABLE t(b BLOB)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    records::SqliteCheckpointer checkpointer(path);
    checkpointer.Watch(writer);
    auto batch = [&] {
        // About fifty pages of the log.
        return sqlite3_exec(writer,
                            "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)"
                            " INSERT INTO t SELECT randomblob(4000) FROM n; COMMIT",
                            nullptr, nullptr, nullptr);
    };
    auto logPages = [&] {
        int log = 0, copied = 0;
        EXPECT_EQ(sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied), SQLITE_OK);
        return log;
    };
    // Below the bound the writer leaves the log to the thread.
    ASSERT_EQ(batch(), SQLITE_OK);
    checkpointer.CatchUp(writer);
    ASSERT_EQ(batch(), SQLITE_OK);
    const int few = logPages();
    EXPECT_GT(few, 60) << "a log under the bound was copied by the writer";
    // Past it: the writer's catch-up copies it all and the next batch starts the log over.
    while (FileBytes(path + "-wal") < std::uint64_t(records::SqliteCheckpointer::kWriterPages + 200) * 4096)
        ASSERT_EQ(batch(), SQLITE_OK);
    checkpointer.CatchUp(writer);
    ASSERT_EQ(batch(), SQLITE_OK);
    const int after = logPages();
    EXPECT_LT(after, records::SqliteCheckpointer::kCheckpointPages)
        << "the log holds " << after << " pages after the writer's catch-up";
    checkpointer.Stop();
    sqlite3_close(writer);
}

TEST(SqliteStore, CheckpointThatCannotMoveIsReported) {
    // A reader elsewhere keeps an old snapshot open: no checkpoint can copy
    // past it, so the log grows. That must be said, not hidden behind a
    // checkpoint that "succeeds".
    TempDir dir;
    const std::string path = dir.File("records.db");
    std::mutex mutex;
    std::vector<std::string> notices;
    SqliteRecordStore store(path, SqliteRecordStore::kDefaultLockWait, [&](const std::string& text) {
        std::lock_guard lock(mutex);
        notices.push_back(text);
    });
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    ASSERT_TRUE(store.Submit("first", 1, &error)) << error;
    OutsideConnection reader(path);
    ASSERT_EQ(reader.Run("BEGIN; SELECT count(*) FROM records;"), SQLITE_OK);

    auto noticed = [&] {
        std::lock_guard lock(mutex);
        return !notices.empty();
    };
    int written = 0;
    for (int round = 0; round < 400 && !noticed(); ++round) {
        Answers answers;
        for (int i = 0; i < 500; ++i, ++written) store.SubmitAndRankLater("n" + std::to_string(written), written, 1, answers.Expect());
        ASSERT_TRUE(answers.WaitAll(60s));
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(noticed()) << "no notice after " << written << " writes; the WAL is " << FileBytes(path + "-wal") << " bytes";
    EXPECT_GT(store.Figures().checkpointStalls, 0u);
    {
        std::lock_guard lock(mutex);
        EXPECT_NE(notices.front().find("not moving"), std::string::npos) << notices.front();
    }

    // Held on until the log is well past its usual size, then let go: the
    // log is merged and cut back.
    constexpr std::uint64_t kGrown = 6u << 20;
    constexpr std::uint64_t kCutBack = 4u << 20;  // the store's journal size limit
    auto writeRound = [&](int count) {
        Answers answers;
        for (int i = 0; i < count; ++i, ++written) store.SubmitAndRankLater("n" + std::to_string(written), written, 1, answers.Expect());
        ASSERT_TRUE(answers.WaitAll(60s));
        std::this_thread::sleep_for(5ms);
    };
    for (int round = 0; round < 400 && FileBytes(path + "-wal") < kGrown; ++round) writeRound(500);
    ASSERT_GE(FileBytes(path + "-wal"), kGrown);
    ASSERT_EQ(reader.Run("COMMIT"), SQLITE_OK);
    for (int round = 0; round < 400 && FileBytes(path + "-wal") > kCutBack; ++round) writeRound(200);
    EXPECT_LE(FileBytes(path + "-wal"), kCutBack);
}

TEST(SqliteStore, LockHeldElsewhereFailsWritesOnTheirOwnTimeAndReadsGoOn) {
    // Another program holds the write lock far longer than a write waits.
    // Requests that do not change the table are answered meanwhile; each
    // write is refused (503) once it has waited its own time, so all are
    // answered while the lock is still held, however many queue up.
    TestServer server;
    server.Options().sqliteLockWait = 300ms;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_EQ(server.Submit("Ana", 100).status, 200);

    OutsideConnection holder(server.DatabasePath());
    ASSERT_EQ(holder.Run("BEGIN IMMEDIATE"), SQLITE_OK);
    constexpr int kEach = 10;
    std::vector<std::future<HttpReply>> writes, reads;
    for (int i = 0; i < kEach; ++i) {
        writes.push_back(std::async(std::launch::async, [&server, i] {
            TestHttpClient client;
            client.SetTimeoutMs(30000);
            return client.Get(TestHttpClient::SubmitUrl(server.Base(), "new" + std::to_string(i), "5"));
        }));
        reads.push_back(std::async(std::launch::async, [&server] {
            TestHttpClient client;
            client.SetTimeoutMs(30000);
            return client.Get(TestHttpClient::SubmitUrl(server.Base(), "Ana", "50"));
        }));
    }
    // Ten writes waiting in one queue would take ten times 300 ms and more;
    // each on its own time they are all done long before this.
    const auto released = std::chrono::steady_clock::now() + 20s;
    bool allAnswered = true;
    for (auto* group : {&writes, &reads})
        for (auto& reply : *group) allAnswered = allAnswered && reply.wait_until(released) == std::future_status::ready;
    EXPECT_TRUE(allAnswered) << "requests still waiting while the lock is held";
    ASSERT_EQ(holder.Run("COMMIT"), SQLITE_OK);

    for (auto& reply : writes) {
        const HttpReply answer = reply.get();
        EXPECT_EQ(answer.status, 503) << answer.body;
        EXPECT_EQ(answer.retryAfter.empty(), false);
    }
    for (auto& reply : reads) {
        const HttpReply answer = reply.get();
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body, "Ana_100");
    }
    // With the lock free again, writes go through.
    EXPECT_EQ(server.Submit("new0", 5).status, 200);
    EXPECT_EQ(server.Stored().count("new0"), 1u);
}

TEST(SqliteStore, ATableOpenedAgainAnswersUnbeatenScoresWhileTheLockIsHeld) {
    // The names already in the file are known from the start: a score that
    // does not beat its name's best is answered without waiting for the
    // writer, even before the writer has written anything.
    TempDir dir;
    const std::string path = dir.File("records.db");
    std::string error;
    {
        SqliteRecordStore store(path);
        ASSERT_TRUE(store.Open(&error)) << error;
        ASSERT_TRUE(store.Submit("Ana", 100, &error)) << error;
        ASSERT_TRUE(store.Submit("Bo", 70, &error)) << error;
    }
    SqliteRecordStore store(path, 200ms);
    ASSERT_TRUE(store.Open(&error)) << error;
    OutsideConnection holder(path);
    ASSERT_EQ(holder.Run("BEGIN IMMEDIATE"), SQLITE_OK);
    struct Case {
        const char* name;
        std::int64_t points;
        bool answered;  // with the table, while the lock is held
    };
    const Case cases[] = {{"Ana", 100, true}, {"Ana", 5, true}, {"Bo", 70, true},
                          {"Bo", 71, false}, {"Cy", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.points));
        std::vector<records::RankedEntry> best;
        const bool answered = store.SubmitAndRank(c.name, c.points, 10, &best, &error);
        EXPECT_EQ(answered, c.answered) << error;
        if (answered)
            EXPECT_EQ(best, (std::vector<records::RankedEntry>{{"Ana", 100}, {"Bo", 70}}));
        else
            EXPECT_NE(error.find("locked"), std::string::npos) << error;
    }
    ASSERT_EQ(holder.Run("COMMIT"), SQLITE_OK);
    std::vector<records::RankedEntry> best;
    ASSERT_TRUE(store.SubmitAndRank("Cy", 80, 2, &best, &error)) << error;
    EXPECT_EQ(best, (std::vector<records::RankedEntry>{{"Ana", 100}, {"Cy", 80}}));
}

TEST(SqliteStore, RankingKeptInMemoryIsTheFilesOrderBeforeAndAfterARestart) {
    // Hundreds of names, many tied, several raised later: the best rows the
    // store answers with, up to and past the ten kept in memory, are the
    // whole file ordered by score and then by who reached it first.
    TempDir dir;
    const std::string path = dir.File("records.db");
    auto fromFile = [&](std::size_t limit) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name, points FROM records ORDER BY points DESC, reached ASC LIMIT ?1",
                                     -1, &statement, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(limit));
        std::vector<records::RankedEntry> rows;
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                            sqlite3_column_int64(statement, 1)});
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    };
    auto expectSame = [&](SqliteRecordStore& store) {
        for (std::size_t limit : {1, 3, 10, 11, 25}) {
            SCOPED_TRACE(limit);
            std::vector<records::RankedEntry> best;
            std::string error;
            ASSERT_TRUE(store.Best(limit, &best, &error)) << error;
            EXPECT_EQ(best, fromFile(limit));
            ASSERT_TRUE(store.SubmitAndRank("p0", 0, limit, &best, &error)) << error;
            EXPECT_EQ(best, fromFile(limit));
        }
    };
    std::string error;
    {
        SqliteRecordStore store(path);
        ASSERT_TRUE(store.Open(&error)) << error;
        Answers answers;
        for (int i = 0; i < 400; ++i) store.SubmitAndRankLater("p" + std::to_string(i), (i * 37) % 23, 10, answers.Expect());
        ASSERT_TRUE(answers.WaitAll(60s));
        for (int i = 0; i < 400; i += 7) ASSERT_TRUE(store.Submit("p" + std::to_string(i), 15 + i % 11, &error)) << error;
        expectSame(store);
    }
    SqliteRecordStore store(path);
    ASSERT_TRUE(store.Open(&error)) << error;
    expectSame(store);
}

}  // namespace
