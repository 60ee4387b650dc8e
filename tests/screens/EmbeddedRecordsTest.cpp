// The game's own records table asked in-process: the endpoint's answers
// without a socket, handed over only when the frame polls, and kept on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "app/EmbeddedRecordsClient.h"

namespace {

// Owns a temporary folder for as long as the test runs. Tests declare it before the table, so that
// destruction in reverse order closes the table before its folder is deleted.
class TableFolder {
public:
    TableFolder() {
        std::random_device rd;
        // The random number keeps test processes that run at the same time out of each other's
        // database.
        path_ = std::filesystem::temp_directory_path() / ("ek-embedded-records-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TableFolder() {
        std::error_code ec;
        // The overload with an error code does not throw when the removal fails, and a destructor
        // must not throw.
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// ASSERT cannot be used in a function that returns a value, so a failure is only recorded here
// with its reason. The caller must check the pointer before using it.
std::unique_ptr<EmbeddedRecordsClient> OpenTable(const std::string& path) {
    std::string error;
    auto client = EmbeddedRecordsClient::Open(path, &error);
    EXPECT_TRUE(client) << error;
    return client;
}

// Polls as the frame loop does until the request is over (or 10 s pass).
void Finish(HttpClient& http, HttpRequest& request) {
    for (int i = 0; i < 1000 && !request.IsDone(); ++i) {
        http.Poll();
        // Asked again after the poll so that a request it has just completed does not cost another
        // wait. When the time runs out nothing is reported, and the caller has to look at IsDone.
        if (!request.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string Submission(const std::string& name, int points) {
    // The name is escaped because it may hold accented letters or characters with a meaning in a
    // URL; the points are digits and need no escaping.
    return std::string(EmbeddedRecordsClient::kBaseUrl) + "/emberkeep/consultar.php?nombre=" +
           HttpClient::EscapeQueryValue(name) + "&puntos=" + std::to_string(points);
}

TEST(EmbeddedRecords, AnswersAsTheEndpointDoesOverHttp) {
    TableFolder folder;
    auto table = OpenTable(folder.File("records.db"));
    ASSERT_TRUE(table);
    const std::string base = EmbeddedRecordsClient::kBaseUrl;
    // The cases share one table and run in order, so the answers build up: Ana's 50 joins Ñandú's
    // 900, and her later 10 changes nothing. Underscores separate the fields of an answer, and the
    // name a_b gets a 400. The last address begins with the base as text but names another host,
    // so it must not count as a match.
    struct Case {
        std::string url;
        long status;  // 0: never reached the table
        std::string body;
    } cases[] = {
        {Submission("Ñandú", 900), 200, "Ñandú_900"},
        {Submission("Ana", 50), 200, "Ñandú_900_Ana_50"},
        {Submission("Ana", 10), 200, "Ñandú_900_Ana_50"},   // a lower score keeps the best
        {Submission("", 10), 400, ""},
        {Submission("a_b", 10), 400, ""},
        {base + "/emberkeep/otra.php?nombre=Ana&puntos=1", 404, ""},
        {base, 404, ""},
        {"http://elsewhere.example/emberkeep/consultar.php?nombre=Ana&puntos=1", 0, ""},
        {base + ".example/emberkeep/consultar.php?nombre=Ana&puntos=1", 0, ""},
    };
    for (const Case& c : cases) {
        auto request = table->Get(c.url);
        ASSERT_TRUE(request) << c.url;
        Finish(*table, *request);
        ASSERT_TRUE(request->IsDone()) << c.url;
        EXPECT_EQ(request->Status(), c.status) << c.url;
        EXPECT_EQ(request->Succeeded(), c.status == 200) << c.url;
        // Every case but a 200 must give an error text, also those with status 0, which have no
        // HTTP status to name and so skip the exact text below.
        EXPECT_EQ(request->Error().empty(), c.status == 200) << c.url << ": " << request->Error();
        if (c.status >= 400) {
            EXPECT_EQ(request->Error(), "HTTP " + std::to_string(c.status));
        }
        if (c.status == 200) {
            EXPECT_EQ(request->Body(), c.body) << c.url;
        }
    }
}

TEST(EmbeddedRecords, TheAnswerArrivesOnlyWhenTheFramePolls) {
    TableFolder folder;
    auto table = OpenTable(folder.File("records.db"));
    ASSERT_TRUE(table);
    auto request = table->Get(Submission("Zoë", 7));
    // The table's thread has answered; the request shows nothing of it yet.
    ASSERT_TRUE(table->Await(std::chrono::seconds(10)));
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Status(), 0);
    EXPECT_EQ(request->Body(), "");
    Finish(*table, *request);
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Body(), "Zoë_7");
}

TEST(EmbeddedRecords, WritesAskedForBeforeTheGameEndsAreKept) {
    TableFolder folder;
    // Declared outside the block so that the request outlives its client and can still be asked
    // about afterwards.
    std::shared_ptr<HttpRequest> unpolled;
    {
        auto table = OpenTable(folder.File("records.db"));
        ASSERT_TRUE(table);
        auto first = table->Get(Submission("Ana", 30));
        Finish(*table, *first);
        ASSERT_TRUE(first->Succeeded()) << first->Error();
        // The game quits with this one still in flight and never polled.
        unpolled = table->Get(Submission("Bea", 40));
    }
    // Nobody polled, so it was the client's destructor that brought the request to its end.
    EXPECT_TRUE(unpolled->IsDone());
    auto table = OpenTable(folder.File("records.db"));
    ASSERT_TRUE(table);
    // An answer lists the whole table, best first, so one more submission shows what the file
    // kept: Bea's 40 is there although its answer was never collected.
    auto request = table->Get(Submission("Cai", 1));
    Finish(*table, *request);
    EXPECT_EQ(request->Body(), "Bea_40_Ana_30_Cai_1");
}

TEST(EmbeddedRecords, ATableThatCannotBeOpenedSaysWhy) {
    TableFolder folder;
    std::string error;
    // The folders in between do not exist and opening does not create them, so the result is a
    // null pointer with the reason in error.
    auto table = EmbeddedRecordsClient::Open(folder.File("missing/folder/records.db"), &error);
    EXPECT_FALSE(table);
    EXPECT_FALSE(error.empty());
}

}  // namespace
