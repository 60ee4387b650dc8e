#include <gtest/gtest.h>

#include <libpq-fe.h>

#include "PostgresBatch.h"
#include "PostgresInstance.h"
#include "PostgresRecordStore.h"
#include "StoredRecords.h"

namespace {

using Entry = records::PostgresBatch::Entry;
using records::PostgresBatch;
using records::RankedEntry;

TEST(PostgresBatch, MergeLeavesWhatOneByOneWouldTableOfCases) {
    struct Case {
        const char* label;
        std::vector<Entry> arrivals;
        std::vector<Entry> merged;
    };
    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"distinct names keep arrival order", {{"b", 1}, {"a", 2}, {"c", 3}}, {{"b", 1}, {"a", 2}, {"c", 3}}},
        {"a better score moves the name to where it was reached",
         {{"a", 5}, {"b", 9}, {"a", 9}}, {{"b", 9}, {"a", 9}}},
        {"a worse later score changes nothing", {{"a", 9}, {"b", 1}, {"a", 3}}, {{"a", 9}, {"b", 1}}},
        {"an equal later score keeps the first arrival", {{"a", 7}, {"b", 7}, {"a", 7}}, {{"a", 7}, {"b", 7}}},
        {"climbing three times", {{"a", 1}, {"b", 2}, {"a", 2}, {"c", 2}, {"a", 3}},
         {{"b", 2}, {"c", 2}, {"a", 3}}},
        {"names differing only in accents are different names", {{"José", 1}, {"Jose", 2}},
         {{"José", 1}, {"Jose", 2}}},
    };
    for (const auto& c : cases) EXPECT_EQ(PostgresBatch::Merge(c.arrivals), c.merged) << c.label;
}

// A fresh database with the records table, and a connection to it.
class PostgresBatchOnDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        PostgresInstance* postgres = PostgresInstance::Shared(&error);
        ASSERT_NE(postgres, nullptr) << error;
        conninfo_ = postgres->CreateDatabase(&error);
        ASSERT_FALSE(conninfo_.empty()) << error;
        // Opening a store creates the table and the sequence.
        records::PostgresRecordStore store(conninfo_, 1, 1);
        ASSERT_TRUE(store.Open(&error)) << error;
        store.Close();
        connection_ = PQconnectdb(conninfo_.c_str());
        ASSERT_EQ(PQstatus(connection_), CONNECTION_OK) << PQerrorMessage(connection_);
    }
    void TearDown() override { PQfinish(connection_); }

    StoredRecords::Rows Stored() {
        std::string error;
        const auto rows = StoredRecords::FromPostgres(conninfo_, &error);
        EXPECT_TRUE(rows.has_value()) << error;
        return rows.value_or(StoredRecords::Rows{});
    }

    std::string conninfo_;
    PGconn* connection_ = nullptr;
};

// Ties rank by arrival: a row stored before the batch beats the batch's equal
// score, and inside the batch the earlier arrival wins, whatever order the
// rows are written in.
TEST_F(PostgresBatchOnDatabase, EqualScoresRankByArrivalAcrossAndInsideBatches) {
    auto first = PostgresBatch::Run(connection_, {{"Zoe", 9}}, 10);
    ASSERT_TRUE(first.stored) << first.error;
    const auto result = PostgresBatch::Run(
        connection_, {{"Mia", 5}, {"Bo", 9}, {"Mia", 9}, {"Al", 9}, {"Zoe", 3}, {"Cy", 12}}, 10);
    ASSERT_TRUE(result.stored) << result.error;
    const std::vector<RankedEntry> expected{{"Cy", 12}, {"Zoe", 9}, {"Bo", 9}, {"Mia", 9}, {"Al", 9}};
    EXPECT_EQ(result.best, expected);
    EXPECT_EQ(Stored(), (StoredRecords::Rows{{"Al", 9}, {"Bo", 9}, {"Cy", 12}, {"Mia", 9}, {"Zoe", 9}}));
}

// The answer's table is read after the batch's rows and cut at the limit.
TEST_F(PostgresBatchOnDatabase, TheTableComesBackWithTheBatchInItAndCutAtTheLimit) {
    std::vector<Entry> many;
    for (int i = 0; i < 30; ++i) many.push_back({"p" + std::to_string(i), i});
    const auto result = PostgresBatch::Run(connection_, many, 3);
    ASSERT_TRUE(result.stored) << result.error;
    const std::vector<RankedEntry> expected{{"p29", 29}, {"p28", 28}, {"p27", 27}};
    EXPECT_EQ(result.best, expected);
    EXPECT_EQ(Stored().size(), 30u);
}

// Names reach the database through an array literal: characters that mean
// something there come back as they went in.
TEST_F(PostgresBatchOnDatabase, NamesThatLookLikeArraySyntaxAreStoredAsTheyAre) {
    const std::vector<std::string> names{"a\"b", "c\\d", "{x,y}", "NULL", " lead", "trail ", "a,b", "Ñúñez 😀",
                                         "''; DROP", "\\\"", "}"};
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < names.size(); ++i) entries.push_back({names[i], static_cast<std::int64_t>(i + 1)});
    const auto result = PostgresBatch::Run(connection_, entries, 100);
    ASSERT_TRUE(result.stored) << result.error;
    const auto stored = Stored();
    EXPECT_EQ(stored.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(stored.count(names[i]), 1u) << "[" << names[i] << "]";
        EXPECT_EQ(stored.at(names[i]), static_cast<std::int64_t>(i + 1)) << names[i];
    }
}

// One value the column refuses fails the whole batch, says it was a value,
// stores nothing of that batch, and leaves the connection fit for the next.
TEST_F(PostgresBatchOnDatabase, ARefusedValueFailsItsBatchOnlyAndTheConnectionCarriesOn) {
    const auto refused = PostgresBatch::Run(connection_, {{"Ok", 1}, {"Huge", std::int64_t{1} << 40}, {"Ok2", 2}}, 10);
    EXPECT_FALSE(refused.stored);
    EXPECT_TRUE(refused.badEntry) << refused.error;
    EXPECT_FALSE(refused.connectionSpoiled) << refused.error;
    EXPECT_NE(refused.error.find("out of range"), std::string::npos) << refused.error;
    EXPECT_EQ(refused.error.find('\n'), std::string::npos) << refused.error;
    EXPECT_TRUE(Stored().empty());

    const auto next = PostgresBatch::Run(connection_, {{"Ok", 1}}, 10);
    EXPECT_TRUE(next.stored) << next.error;
    EXPECT_EQ(Stored(), (StoredRecords::Rows{{"Ok", 1}}));
}

// A connection the server has dropped is reported as spoiled and worth a
// second try elsewhere, not as a refused value.
TEST_F(PostgresBatchOnDatabase, ALostConnectionIsReportedAsSuch) {
    PGconn* admin = PQconnectdb(conninfo_.c_str());
    const std::string pid = std::to_string(PQbackendPID(connection_));
    PGresult* killed = PQexec(admin, ("SELECT pg_terminate_backend(" + pid + ", 5000)").c_str());
    ASSERT_EQ(PQresultStatus(killed), PGRES_TUPLES_OK) << PQerrorMessage(admin);
    PQclear(killed);
    PQfinish(admin);

    const auto result = PostgresBatch::Run(connection_, {{"Ana", 1}}, 10);
    EXPECT_FALSE(result.stored);
    EXPECT_TRUE(result.connectionSpoiled) << result.error;
    EXPECT_TRUE(result.worthRetrying) << result.error;
    EXPECT_FALSE(result.badEntry) << result.error;
}

}  // namespace
