// The game against a records server that misbehaves: every reply ends in the
// notice's error text or in a table built from what was readable, frames keep
// coming while the server stalls, and a later press of the records button
// gets a good table.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "HostileRecordsServer.h"
#include "NetworkedGame.h"
#include "Utf8.h"
#include "screens/RecordsReply.h"

namespace {

using Manner = HostileRecordsServer::Manner;

constexpr const char* kPlayer = "Ana";
constexpr int kBest = 42;
// What a good server sends on the later press.
constexpr const char* kLaterTable = "Wren_77_Ash_900";

// A frame that waited on the server would last as long as the server stalls:
// 4.5 s for the slow one (1.5 s before its head, then a byte every 120 ms),
// 30 s for the silent one. A frame that only polls takes milliseconds, but on
// a loaded 2-core machine running the sanitizer builds, one frame can lose its
// core for a good part of a second. The limit leaves room on both sides.
constexpr double kStalledFrameMs = 2500;

std::string Row(const NetworkedGame& g, const char* list, int row) { return g.TextOf(list + std::to_string(row)); }

// What a label may show: well-formed UTF-8, no control characters, not too long.
void ExpectShowable(const std::string& text) {
    auto codePoints = records::utf8::Decode(text);
    ASSERT_TRUE(codePoints) << testing::PrintToString(text);
    EXPECT_LE(codePoints->size(), RecordsReply::kMaxShownCharacters) << text;
    for (char32_t c : *codePoints) EXPECT_FALSE(records::utf8::IsControl(c)) << testing::PrintToString(text);
}

void ExpectRows(const NetworkedGame& g, std::vector<std::pair<std::string, std::string>> rows) {
    for (int r = 0; r < 9; ++r) {
        auto expected = r < static_cast<int>(rows.size()) ? rows[r] : std::pair<std::string, std::string>{};
        EXPECT_EQ(Row(g, "Nombres", r), expected.first) << "row " << r;
        EXPECT_EQ(Row(g, "Puntos", r), expected.second) << "row " << r;
    }
    EXPECT_EQ(Row(g, "Nombres", 9), kPlayer);
    EXPECT_EQ(Row(g, "Puntos", 9), std::to_string(kBest));
}

struct HostileCase {
    const char* name;
    Manner manner;
    bool table;                     // a table is shown; otherwise the notice's error text
    std::string errorPart;          // part of the error text, when there is one
    void (*rows)(const NetworkedGame&);  // what the table holds
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

const HostileCase kCases[] = {
    {"proper_table", Manner::Table, true, "",
     [](const NetworkedGame& g) { ExpectRows(g, {{"Ash", "900"}, {"Ember", "40"}, {"Cinder", "7"}}); }},
    {"slow", Manner::Slow, true, "",
     [](const NetworkedGame& g) { ExpectRows(g, {{"Ash", "900"}, {"Ember", "40"}, {"Cinder", "7"}}); }},
    {"ten_megabytes", Manner::Huge, false, "reply too large", nullptr},
    {"ten_megabytes_unannounced", Manner::HugeUnannounced, false, "reply too large", nullptr},
    {"binary_bytes", Manner::Binary, true, "",
     [](const NetworkedGame& g) {
         for (int r = 0; r < 10; ++r) {
             ExpectShowable(Row(g, "Nombres", r));
             ExpectShowable(Row(g, "Puntos", r));
         }
         EXPECT_FALSE(Row(g, "Nombres", 0).empty() && Row(g, "Puntos", 0).empty());
     }},
    {"three_fields", Manner::ThreeFields, true, "", [](const NetworkedGame& g) { ExpectRows(g, {{"Ash", "900"}}); }},
    {"points_in_words", Manner::NonNumericPoints, true, "",
     [](const NetworkedGame& g) {
         ExpectRows(g, {{"Ash", "nine hundred"}, {"Ember", "forty"}, {"Cinder", "7"}});
     }},
    {"http_500", Manner::Http500, false, "HTTP 500", nullptr},
    {"closes_mid_reply", Manner::ClosesMidReply, false, "", nullptr},
};

void ReportFrames(const char* what, const NetworkedGame& g, double wallSeconds) {
    std::cout << "[frames] " << what << ": " << g.frames.count << " frames in " << wallSeconds
              << " s, longest " << g.frames.longestMs << " ms\n";
}

// From the end of one request back to the menu, then a press against a good server.
void ExpectALaterPressWorks(NetworkedGame& g, HostileRecordsServer& server) {
    server.Answer(Manner::Table, kLaterTable);
    ASSERT_TRUE(g.StepRealTime([] { return !GameControl::animandoCanvas; }, 5));
    g.Click("BtBack");
    g.StepSeconds(1.5);
    ASSERT_EQ(GameControl::CanvasActivado, nullptr) << "not back on the menu";
    g.Click("BtRecords");
    ASSERT_TRUE(g.StepRealTime([&] { return g.RecordsShown(); }, 10)) << "the later press got no table";
    EXPECT_EQ(Row(g, "Nombres", 0), "Wren");
    EXPECT_EQ(Row(g, "Puntos", 0), "77");
    EXPECT_EQ(g.TextOf("tx_avisos"), "");
}

class HostileServerTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileServerTest, EndsInTheErrorTextOrATableAndALaterPressWorks) {
    const HostileCase& c = GetParam();
    HostileRecordsServer server(c.manner);
    NetworkedGame g(server.BaseUrl(), kPlayer, kBest);
    g.game.ToMenu();
    g.Click("BtRecords");
    g.ResetFrames();
    auto started = std::chrono::steady_clock::now();
    const bool ended =
        g.StepRealTime([&] { return g.RecordsShown() || !g.TextOf("tx_avisos").empty(); }, 20);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    ReportFrames(c.name, g, took.count());
    ASSERT_TRUE(ended) << "neither a table nor an error after 20 s";
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_LT(g.frames.longestMs, kStalledFrameMs);
    EXPECT_GE(g.frames.count, static_cast<int>(5 * took.count())) << "frames stopped while the reply came";

    if (c.table) {
        EXPECT_EQ(g.TextOf("tx_avisos"), "");
        c.rows(g);
        // The player row's climb runs over what was sent, numbers or not.
        g.StepSeconds(6);
        EXPECT_TRUE(g.game.Active("Canvas_Records"));
    } else {
        const std::string error = g.TextOf("tx_avisos");
        std::cout << "[notice] " << c.name << ": " << error << "\n";
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        ExpectShowable(error.substr(0, 30));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FALSE(g.game.Active("Canvas_Records"));
        EXPECT_TRUE(g.NoticeShown());
    }
    ExpectALaterPressWorks(g, server);
}

INSTANTIATE_TEST_SUITE_P(Replies, HostileServerTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// A server that takes the request and never answers: the client gives up
// after its low-speed limit (30 s below 1 byte/s). These tests wait for it.
class SilentServerTest : public testing::Test {
protected:
    HostileRecordsServer server{Manner::Silent};
    NetworkedGame g{server.BaseUrl(), kPlayer, kBest};

    void SetUp() override {
        g.game.ToMenu();
        g.Click("BtRecords");
        g.ResetFrames();
    }
};

TEST_F(SilentServerTest, TheWaitingPlayerGetsTheErrorTextWhileFramesGoOn) {
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(g.StepRealTime([&] { return !g.TextOf("tx_avisos").empty(); }, 45));
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    ReportFrames("silent, waited for", g, took.count());
    EXPECT_GT(took.count(), 20) << "gave up sooner than the low-speed limit";
    EXPECT_NE(g.TextOf("tx_avisos").find("too slow"), std::string::npos) << g.TextOf("tx_avisos");
    // About 60 frames a second all along (fewer on a busy machine); a loop
    // that waited on the server would have had a handful in all.
    EXPECT_GT(g.frames.count, 5 * took.count());
    EXPECT_LT(g.frames.longestMs, kStalledFrameMs);
    EXPECT_FALSE(g.game.Active("Canvas_Records"));
    ExpectALaterPressWorks(g, server);
}

TEST_F(SilentServerTest, APlayerWhoLeavesAndPressesAgainGetsTheTableAndTheOldRequestsEndChangesNothing) {
    EXPECT_FALSE(g.StepRealTime([&] { return g.RecordsShown() || !g.TextOf("tx_avisos").empty(); }, 3));
    ReportFrames("silent, first 3 s", g, 3);
    EXPECT_GT(g.frames.count, 15);
    EXPECT_LT(g.frames.longestMs, kStalledFrameMs);
    g.Click("BtBack");
    g.StepSeconds(1.5);

    server.Answer(Manner::Table, kLaterTable);
    g.Click("BtRecords");
    ASSERT_TRUE(g.StepRealTime([&] { return g.RecordsShown(); }, 10));
    EXPECT_EQ(Row(g, "Nombres", 0), "Wren");

    // The abandoned request runs into the client's limit and ends; the table stays.
    ASSERT_TRUE(g.StepRealTime([&] { return server.Hangups() == 1; }, 45));
    g.StepSeconds(2);
    EXPECT_TRUE(g.RecordsShown());
    EXPECT_EQ(Row(g, "Nombres", 0), "Wren");
    EXPECT_EQ(g.TextOf("tx_avisos"), "");
    EXPECT_EQ(server.Requests(), 2);
}

}  // namespace
