// Names that look alike are one row on the table, on either store, and rows
// of a table from before names had keys are merged once, at start.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "PostgresInstance.h"
#include "RecordsServer.h"
#include "StoredRecords.h"
#include "TempDir.h"
#include "TestHttpClient.h"
#include "TestServer.h"
#include "NameKey.h"
#include "VerifiedScores.h"

namespace {

// These tests check that spellings which look the same share one row, keeping the best score and
// one displayed spelling. The first submits lookalikes to an empty table on SQLite and on
// PostgreSQL. The two OneNameFromBefore tests write rows in the old layout straight through the
// database library, close that connection, and only then start servers, because the merge happens
// during Start. Both feed OldRows in and expect kMerged back. Another test reads the SQLite file
// behind a running server to see that the key is stored with its row.
const std::string kSoak = "Soak";
// The two bytes are U+0405, a Cyrillic capital drawn like a Latin S, so this differs from kSoak
// only in its bytes.
const std::string kCyrillicSoak = "\xD0\x85oak";
const std::string kJose = "Jos\xC3\xA9";
// A plain e followed by the combining acute accent U+0301, where kJose holds the single character
// U+00E9.
const std::string kJoseDecomposed = "Jose\xCC\x81";

class OneName : public ::testing::TestWithParam<Backend> {};

TEST_P(OneName, LookalikesRaiseTheFirstSpellingsRow) {
    TestServer server(GetParam());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_EQ(server.Submit(kSoak, 3500).status, 200);
    // The four that showed as "Soak 12000" above the real Soak.
    const std::string impostors[] = {"Soak\xE2\x80\x8D", "So\xE2\x80\x8B" "ak", "So\xC2\xAD" "ak", kCyrillicSoak};
    // Rises by one per impostor, so each submission beats the row and has to change it: 12000,
    // 12001, 12002, then 12003, the value expected at the end.
    std::int64_t points = 12000;
    for (const std::string& impostor : impostors) {
        SCOPED_TRACE(testing::PrintToString(impostor));
        const HttpReply reply = server.Submit(impostor, points);
        ASSERT_EQ(reply.status, 200) << reply.body;
        // The body lists the whole table, so a lookalike that got its own row would add a second
        // name and score here.
        EXPECT_EQ(reply.body, "Soak_" + std::to_string(points));
        points += 1;
    }
    // The first spelling of a key stays what is shown, also when a
    // lookalike comes first.
    ASSERT_EQ(server.Submit("\xCE\x91na", 10).status, 200);  // Greek capital alpha
    ASSERT_EQ(server.Submit("Ana", 20).status, 200);
    ASSERT_EQ(server.Submit(kJoseDecomposed, 100).status, 200);
    ASSERT_EQ(server.Submit(kJose, 200).status, 200);
    // José was sent decomposed first yet is expected composed, so what is kept is the first
    // spelling in composed form, not its raw bytes. The Greek alpha stays, since composing does
    // not turn it into a Latin A.
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Soak", 12003}, {"\xCE\x91na", 20}, {kJose, 200}}));
}

INSTANTIATE_TEST_SUITE_P(Stores, OneName, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return BackendName(info.param); });

// Rows an older server left: Soak twice over (the Cyrillic one reached its
// score later) and José decomposed.
struct OldRow {
    std::string name;
    std::int64_t points;
    // Order of arrival: a lower number means the score was reached earlier.
    std::int64_t reached;
};
// Shared by both old-table tests, so each store merges the same input. The "ak" literals are split
// off because a is a hex digit and would otherwise be read as part of the escape before it.
const std::vector<OldRow>& OldRows() {
    static const std::vector<OldRow> rows{
        {kSoak, 3500, 1}, {kCyrillicSoak, 12000, 2}, {"So\xE2\x80\x8B" "ak", 900, 3}, {kJoseDecomposed, 50, 4},
        {"Bo", 7, 5}};
    return rows;
}
// The three Soak rows hold 3500, 12000 and 900. The merged row takes the highest score, 12000,
// which came from the Cyrillic row, but shows the spelling reached first, plain Soak.
const StoredRecords::Rows kMerged{{kSoak, 12000}, {kJose, 50}, {"Bo", 7}};

TEST(OneNameFromBefore, ASqliteTableIsMergedOnceAtStart) {
    TempDir dir;
    const std::string path = dir.File("records.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The old layout: neither table has a key column, and names are unique only byte for byte,
        // which is why the lookalikes can coexist.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE records(name TEXT PRIMARY KEY NOT NULL, points INTEGER NOT NULL,"
                               " reached INTEGER NOT NULL) WITHOUT ROWID;"
                               "CREATE TABLE verified(name TEXT PRIMARY KEY NOT NULL, points INTEGER NOT NULL)"
                               " WITHOUT ROWID;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        for (const OldRow& row : OldRows()) {
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
            sqlite3_bind_text(insert, 1, row.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, row.points);
            sqlite3_bind_int64(insert, 3, row.reached);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_finalize(insert);
        }
        // The verified score is filed under the Cyrillic spelling, so the lookup by kSoak's key at
        // the end succeeds only if this row was moved.
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO verified VALUES('\xD0\x85oak', 12000)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // The second pass opens a file that is already merged and must leave it as it was. The
    // submitted score of 1 is below 12000, so the request itself changes nothing and both passes
    // can expect the same reply.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        records::ServerOptions options;
        // Port 0 lets the system choose a free port, so the address to call is known only after
        // Start.
        options.listen = "127.0.0.1:0";
        options.dbPath = path;
        options.accessLog = false;
        records::RecordsServer server(options);
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        TestHttpClient client;
        // The merged row answers for every spelling of its key.
        const HttpReply reply = client.Get(TestHttpClient::SubmitUrl(server.BaseUrl(), "So\xC2\xAD" "ak", "1"));
        EXPECT_EQ(reply.body, "Soak_12000_Jos\xC3\xA9_50_Bo_7");
        server.Stop();
        const auto rows = StoredRecords::FromSqlite(path, &error);
        ASSERT_TRUE(rows) << error;
        EXPECT_EQ(*rows, kMerged);
    }
    // The verified best moved to the name's key: any spelling finds it.
    records::SqliteVerifiedScores verified(path);
    std::string error;
    ASSERT_TRUE(verified.Open(&error)) << error;
    std::int64_t best = 0;
    ASSERT_TRUE(verified.Best(records::names::Key(kSoak), &best, &error)) << error;
    EXPECT_EQ(best, 12000);
}

TEST(OneName, ANewNamesKeyIsInTheFileOnceItsRowIsAnswered) {
    // Written in the row's own transaction: a crash right after the answer
    // cannot leave the row without its key.
    TestServer server;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_EQ(server.Submit(kSoak, 3500).status, 200);
    // A separate connection sees only committed data, so finding the row while the server is still
    // running shows that row and key were already committed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server.DatabasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM records WHERE key = ?1", -1, &read, nullptr), SQLITE_OK);
    // The key is computed from the Cyrillic spelling although plain Soak was submitted; the row is
    // found only if both give the same key.
    const std::string key = records::names::Key(kCyrillicSoak);
    sqlite3_bind_text(read, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)), kSoak);
    sqlite3_finalize(read);
    sqlite3_close(db);
    // And a server started on the file afterwards knows it.
    server.Stop();
    records::ServerOptions options;
    options.listen = "127.0.0.1:0";
    options.dbPath = server.DatabasePath();
    options.accessLog = false;
    records::RecordsServer again(options);
    ASSERT_TRUE(again.Start(&error)) << error;
    TestHttpClient client;
    // 12000 beats the stored 3500, and the single row under the old spelling shows that the
    // restarted server matched the lookalike to it.
    EXPECT_EQ(client.Get(TestHttpClient::SubmitUrl(again.BaseUrl(), kCyrillicSoak, "12000")).body, "Soak_12000");
}

TEST(OneNameFromBefore, APostgresTableIsMergedOnceAtStart) {
    std::string error;
    PostgresInstance* postgres = PostgresInstance::Shared(&error);
    ASSERT_NE(postgres, nullptr) << error;
    const std::string conninfo = postgres->CreateDatabase(&error);
    ASSERT_FALSE(conninfo.empty()) << error;
    {
        PGconn* db = PQconnectdb(conninfo.c_str());
        ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
        PGresult* made = PQexec(db,
                                "CREATE TABLE records (name TEXT PRIMARY KEY, points INTEGER NOT NULL,"
                                " reached BIGINT NOT NULL)");
        EXPECT_EQ(PQresultStatus(made), PGRES_COMMAND_OK) << PQerrorMessage(db);
        PQclear(made);
        for (const OldRow& row : OldRows()) {
            const std::string points = std::to_string(row.points), reached = std::to_string(row.reached);
            // These pointers borrow from row and the two strings above, which must stay alive
            // until PQexecParams returns.
            const char* values[] = {row.name.c_str(), points.c_str(), reached.c_str()};
            PGresult* added = PQexecParams(db, "INSERT INTO records VALUES($1, $2, $3)", 3, nullptr, values, nullptr,
                                           nullptr, 0);
            EXPECT_EQ(PQresultStatus(added), PGRES_COMMAND_OK) << PQerrorMessage(db);
            PQclear(added);
        }
        PQfinish(db);
    }
    // Two servers starting on it: the merge is done once, whichever is first.
    std::vector<std::unique_ptr<records::RecordsServer>> servers;
    // The first server is still running when the second starts, so the second meets a table that
    // is merged and in use.
    for (int i = 0; i < 2; ++i) {
        records::ServerOptions options;
        options.listen = "127.0.0.1:0";
        options.postgres = conninfo;
        options.accessLog = false;
        servers.push_back(std::make_unique<records::RecordsServer>(options));
        ASSERT_TRUE(servers.back()->Start(&error)) << error;
    }
    TestHttpClient client;
    for (auto& server : servers) {
        // A score of 1 cannot raise the row, so both servers must give the same table, whichever
        // is asked first.
        const HttpReply reply = client.Get(TestHttpClient::SubmitUrl(server->BaseUrl(), kCyrillicSoak, "1"));
        EXPECT_EQ(reply.body, "Soak_12000_Jos\xC3\xA9_50_Bo_7");
    }
    for (auto& server : servers) server->Stop();
    const auto rows = StoredRecords::FromPostgres(conninfo, &error);
    ASSERT_TRUE(rows) << error;
    EXPECT_EQ(*rows, kMerged);
}

}  // namespace
