// The online records table against an HTTP server on loopback: what the
// request carries, how the reply fills the rows, the player row's climb, and
// failures and the back button while a request or a climb runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RecordsTestServer.h"
#include "ScreensGame.h"
#include "platform/RectTransform.h"

namespace {
// Joins fields with underscores, as the replies in this file are written: {"P1", "1000"} becomes
// "P1_1000". Nothing is escaped, so a name used in a case must not hold an underscore, or it would
// count as two fields. One empty field gives an empty body.
std::string Join(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "_" : "") + fields[i];
    return out;
}

// Ten entries "P1".."P10" with points 1000, 900, ... 100, best first.
std::vector<std::string> TenEntries() {
    std::vector<std::string> f;
    for (int i = 1; i <= 10; ++i) {
        f.push_back("P" + std::to_string(i));
        f.push_back(std::to_string(1100 - 100 * i));
    }
    return f;
}

struct Player {
    std::string nombre = "Ana";
    int best = 0;
};

// The lambda may hold the player by reference because ScreensGame runs it inside its constructor,
// before the scene is built, and never keeps it. The caller owns the returned game.
ScreensGame* NewGame(const Player& p) {
    return new ScreensGame([&p](MemoryStore& s) {
        s.SetString("nombre", p.nombre);
        s.SetInt("best_score", p.best);
    });
}

class RecordsTest : public ::testing::Test {
protected:
    // Brings a test to the menu with a server ready. The reply is set before the server exists,
    // and the address before the menu, so that a press of the records button finds both in place.
    void Start(const Player& player, const std::string& body, int status = 200) {
        SetReply({status, body});
        server = std::make_unique<RecordsTestServer>([this](const std::string&) {
            // Runs on the server's thread. The reply is copied out while the lock is held, so
            // SetReply can change it between two requests.
            std::lock_guard lock(replyMutex);
            return reply;
        });
        g.reset(NewGame(player));
        // A static that outlives the game, so each start must set it again: every server gets its
        // own port.
        CanvasRecords::baseUrl = server->BaseUrl();
        g->game.ToMenu();
        // The reference for Home: rows are later compared by how far the panel has moved from this
        // height.
        topAtStart = PanelTop();
    }
    // True once the table is the canvas in front, which is not the same as the object being
    // active.
    bool Shown() const { return GameControl::CanvasActivado == g->game.Find("Canvas_Records"); }
    // Presses the records button and waits until the table is shown.
    bool OpenTable() {
        g->Click("BtRecords");
        return g->AwaitNetwork([this] { return Shown(); });
    }
    // The texts of all ten rows, top to bottom, with the player's own row last at index 9.
    std::vector<std::string> Column(const std::string& list) const {
        std::vector<std::string> out;
        for (int r = 0; r < 10; ++r) out.push_back(g->TextOf(list + std::to_string(r)));
        return out;
    }
    // A row's home height where the panel stands now: the first frame took
    // the heights with the panel out of sight, where it waits between showings.
    float Home(int row) const {
        return CanvasRecords::Instance->Posiciones_Y[static_cast<std::size_t>(row)] + PanelTop() - topAtStart;
    }
    float PanelTop() const { return g->game.Find("Canvas_Records")->GetComponent<RectTransform>()->CanvasRect().y1; }
    float Y(const std::string& name) const { return g->Y(name); }
    // Back, once the slide that is running has ended.
    void Back() {
        // A failed ASSERT in a helper leaves only the helper, so the test would go on, marked as
        // failed and without the press on back.
        ASSERT_TRUE(g->StepUntil([] { return !GameControl::animandoCanvas; }));
        g->Open("BtBack");
    }

    // Click effects started at the arrow marker, one per climbing step.
    int effectsAtArrow = 0;
    // Wraps the effect hook so that steps of the climb can be counted. The earlier hook is still
    // called, so effects go on as before, and the flag keeps a second call from wrapping twice and
    // counting each step double.
    void CountEffects() {
        if (counting_) return;
        counting_ = true;
        Transform* arrow = &g->game.Find("Flechas")->transform;
        auto inner = GameControl::playEfectoClick;
        GameControl::playEfectoClick = [this, arrow, inner](Transform& at) {
            // Compared by address: clicks on buttons go through the same hook and must not count.
            if (&at == arrow) ++effectsAtArrow;
            return inner(at);
        };
    }
    void StepCounting(double seconds) {
        // The small margin in the loop absorbs rounding in the summed frame times, which could
        // otherwise add a frame.
        double end = Time::time + seconds;
        while (Time::time < end - 1e-9) g->Step();
    }

    // What the server answers next; it reads this from its own thread.
    void SetReply(RecordsTestServer::Reply r) {
        std::lock_guard lock(replyMutex);
        reply = std::move(r);
    }
    // Guards the reply, which the test writes and the server's thread reads. Members are destroyed
    // in reverse order, so the game goes first, then the server, and only then the reply and mutex
    // its handler uses.
    std::mutex replyMutex;
    RecordsTestServer::Reply reply;
    std::unique_ptr<RecordsTestServer> server;
    std::unique_ptr<ScreensGame> g;
    float topAtStart = 0;
    bool counting_ = false;
};

TEST_F(RecordsTest, RequestCarriesTheStoredNamePercentEncodedAndTheBestScore) {
    Start({"José Ñú", 4321}, Join(TenEntries()));
    ASSERT_TRUE(OpenTable());
    ASSERT_EQ(server->Targets().size(), 1u);
    // Each UTF-8 byte of a non-ASCII letter is escaped on its own, with upper-case hex: é is the
    // bytes C3 A9 and becomes %C3%A9. A space becomes %20, not a plus sign.
    EXPECT_EQ(server->Targets()[0], "/emberkeep/consultar.php?nombre=Jos%C3%A9%20%C3%91%C3%BA&puntos=4321");
}

TEST_F(RecordsTest, ANegativeStoredBestIsSentAndShownAsNothingScored) {
    Start({"Ana", -5}, Join(TenEntries()));
    ASSERT_TRUE(OpenTable());
    ASSERT_EQ(server->Targets().size(), 1u);
    EXPECT_EQ(server->Targets()[0], "/emberkeep/consultar.php?nombre=Ana&puntos=0");
    EXPECT_EQ(g->TextOf("Puntos9"), "0") << "the player's row shows what was sent";
}

TEST_F(RecordsTest, NamesWithSeparatorsAndReservedCharactersStayOneQueryValue) {
    Start({"a&b=c+d?e/f%g", 7}, Join(TenEntries()));
    ASSERT_TRUE(OpenTable());
    ASSERT_EQ(server->Targets().size(), 1u);
    // Unescaped, the & would end the value, the + could be read as a space and the % would start
    // an escape.
    EXPECT_EQ(server->Targets()[0], "/emberkeep/consultar.php?nombre=a%26b%3Dc%2Bd%3Fe%2Ff%25g&puntos=7");
}

struct FillCase {
    // Ends up in the test's name, so it must be unique in its suite and hold just letters, digits
    // and underscores.
    const char* what;
    std::vector<std::string> fields;
    std::string nombre;
    std::vector<std::string> names;   // rows 0..8
    std::vector<std::string> points;  // rows 0..8
};

// Expected names for rows 0 to 8: the numbered entries, then blank rows. Entries and blanks must
// add up to nine, as in Names({1, 3}, 7), or the comparison fails on length alone.
std::vector<std::string> Names(std::initializer_list<int> entries, std::size_t blanks = 0) {
    std::vector<std::string> out;
    for (int e : entries) out.push_back("P" + std::to_string(e));
    out.insert(out.end(), blanks, "");
    return out;
}
// The points that go with Names, by the same formula as TenEntries: entry 4 gives 1100 - 400 =
// 700.
std::vector<std::string> PointsOf(std::initializer_list<int> entries, std::size_t blanks = 0) {
    std::vector<std::string> out;
    for (int e : entries) out.push_back(std::to_string(1100 - 100 * e));
    out.insert(out.end(), blanks, "");
    return out;
}
// Entries count from 1 and take two fields each, so the name of entry 4 is field 6 and its points,
// field 7, stay. The list is taken by value, so calls can be nested and the caller's list is
// unchanged.
std::vector<std::string> WithName(std::vector<std::string> f, int entry, const std::string& name) {
    f[2 * static_cast<std::size_t>(entry - 1)] = name;
    return f;
}

class RecordsFill : public RecordsTest, public ::testing::WithParamInterface<FillCase> {};

// The local best of 42 differs from the points in every case's reply, so row nine can show 42 only
// if it comes from the stored value.
TEST_P(RecordsFill, RowsHoldTheOtherEntriesAndRowNineThePlayer) {
    const FillCase& c = GetParam();
    Start({c.nombre, 42}, Join(c.fields));
    ASSERT_TRUE(OpenTable());
    std::vector<std::string> names = Column("Nombres"), points = Column("Puntos");
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 9), c.names);
    EXPECT_EQ(std::vector<std::string>(points.begin(), points.begin() + 9), c.points);
    // The player's row is the stored name with the local best, whatever the reply says.
    EXPECT_EQ(names[9], c.nombre);
    EXPECT_EQ(points[9], "42");
    EXPECT_TRUE(g->game.Active("Canvas_Records"));
    EXPECT_EQ(g->TextOf("TMP_aviso"), "");
}

// The added entries have more points than the first ten, so they would show at the top if the
// table were sorted or read past its twentieth field.
std::vector<std::string> Extra() {
    auto f = TenEntries();
    f.insert(f.end(), {"Zed", "5000", "Yan", "4000"});
    return f;
}

// Entries under the player's own name are left out and the rest move up. With one such entry all
// nine rows fill; with two, eight are left and row 8 is blank on a first showing; with none, P10
// finds no row. Names are compared with case. In the last case each broken byte becomes one
// U+FFFD: a lone C3 gives one and keeps the bracket after it, the three bytes of an encoded
// surrogate give three, and a tab is replaced too.
INSTANTIATE_TEST_SUITE_P(
    Replies, RecordsFill,
    ::testing::Values(
        FillCase{"own_fourth", WithName(TenEntries(), 4, "Ana"), "Ana", Names({1, 2, 3, 5, 6, 7, 8, 9, 10}),
                 PointsOf({1, 2, 3, 5, 6, 7, 8, 9, 10})},
        FillCase{"not_listed", TenEntries(), "Ana", Names({1, 2, 3, 4, 5, 6, 7, 8, 9}),
                 PointsOf({1, 2, 3, 4, 5, 6, 7, 8, 9})},
        FillCase{"own_twice", WithName(WithName(TenEntries(), 2, "Ana"), 5, "Ana"), "Ana",
                 Names({1, 3, 4, 6, 7, 8, 9, 10}, 1), PointsOf({1, 3, 4, 6, 7, 8, 9, 10}, 1)},
        FillCase{"other_case_is_someone_else", WithName(TenEntries(), 1, "ana"), "Ana",
                 {"ana", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}, PointsOf({1, 2, 3, 4, 5, 6, 7, 8, 9})},
        FillCase{"fields_after_twenty_ignored", Extra(), "Ana", Names({1, 2, 3, 4, 5, 6, 7, 8, 9}),
                 PointsOf({1, 2, 3, 4, 5, 6, 7, 8, 9})},
        FillCase{"three_players", {"P1", "1000", "P2", "900", "P3", "800"}, "Ana", Names({1, 2, 3}, 6),
                 PointsOf({1, 2, 3}, 6)},
        FillCase{"three_players_one_of_them_me", {"P1", "1000", "Ana", "900", "P3", "800"}, "Ana", Names({1, 3}, 7),
                 PointsOf({1, 3}, 7)},
        FillCase{"name_without_points_is_no_entry", {"P1", "1000", "P2"}, "Ana", Names({1}, 8), PointsOf({1}, 8)},
        FillCase{"empty_table", {""}, "Ana", Names({}, 9), PointsOf({}, 9)},
        FillCase{"accented_names_and_broken_bytes",
                 {"Zoë", "1000", "\xC3(x", "900", "bad\xFF", "800", "\xED\xA0\x80", "700", "tab\there", "600"},
                 "Ana",
                 {"Zoë", "\xEF\xBF\xBD(x", "bad\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
                  "tab\xEF\xBF\xBDhere", "", "", "", ""},
                 {"1000", "900", "800", "700", "600", "", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RecordsTest, AnAccentedPlayerNameIsRecognisedAsTheOwnEntry) {
    auto f = WithName(TenEntries(), 1, "Zoë Ñú");
    Start({"Zoë Ñú", 42}, Join(f));
    ASSERT_TRUE(OpenTable());
    // The own entry was first, so P2 moves up to row 0. Had the name not matched byte for byte,
    // row 0 would show it instead.
    EXPECT_EQ(g->TextOf("Nombres0"), "P2");
    EXPECT_EQ(g->TextOf("Nombres9"), "Zoë Ñú");
}

TEST_F(RecordsTest, AnOverlongFieldIsCutForItsLabel) {
    std::string huge(200000, 'x');
    Start({"Ana", 42}, huge + "_" + std::string(5000, '9'));
    ASSERT_TRUE(OpenTable());
    EXPECT_EQ(g->TextOf("Nombres0"), std::string(32, 'x'));
    // Five thousand digits fit no integer type, so this also shows that points reach the label as
    // text.
    EXPECT_EQ(g->TextOf("Puntos0"), std::string(32, '9'));
}

TEST_F(RecordsTest, ANewerTableReplacesEveryRowOfTheOlderOne) {
    Start({"Ana", 42}, Join(TenEntries()));
    ASSERT_TRUE(OpenTable());
    // Without leaving first, Shown would already be true and OpenTable would return before the
    // second reply came.
    Back();
    SetReply({200, "Bo_10"});
    ASSERT_TRUE(OpenTable());
    EXPECT_EQ(Column("Nombres"), (std::vector<std::string>{"Bo", "", "", "", "", "", "", "", "", "Ana"}));
}

// The player's own entries written over leave the rows below them as they
// were: with the stored name second and fifth, row 8 shows the older table's.
TEST_F(RecordsTest, RowsAFullTableLeavesUnwrittenKeepWhatTheyShowed) {
    Start({"Ana", 42}, Join(TenEntries()));
    ASSERT_TRUE(OpenTable());
    ASSERT_EQ(g->TextOf("Nombres8"), "P9");
    Back();
    auto twice = WithName(WithName(TenEntries(), 2, "Ana"), 5, "Ana");
    // Steps over the names only and marks those of the second table, so that a row shows which of
    // the two tables wrote it.
    for (std::size_t i = 0; i < twice.size(); i += 2)
        if (twice[i] != "Ana") twice[i] = "New" + twice[i];
    SetReply({200, Join(twice)});
    ASSERT_TRUE(OpenTable());
    EXPECT_EQ(Column("Nombres"), (std::vector<std::string>{"NewP1", "NewP3", "NewP4", "NewP6", "NewP7", "NewP8",
                                                           "NewP9", "NewP10", "P9", "Ana"}));
    EXPECT_EQ(g->TextOf("Puntos8"), "200");
}

// A headless run from the command line does not race the network: however
// slowly the server answers, the table is there at the step after the press.
TEST(RecordsAtTheNextStep, ASlowServersTableIsShownAtTheStepAfterThePress) {
    RecordsTestServer server([](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return RecordsTestServer::Reply{200, "P1_900_P2_800"};
    });
    TestGame::Options options;
    // With this set, the single Step below has to last until the reply is in, though the server
    // sleeps 300 ms of real time.
    options.answersAtNextStep = true;
    ScreensGame g(
        [](MemoryStore& s) {
            s.SetString("nombre", "Ana");
            s.SetInt("best_score", 5);
        },
        options);
    CanvasRecords::baseUrl = server.BaseUrl();
    g.game.ToMenu();
    g.Click("BtRecords");
    // The press alone must not show the table; the step after it does.
    EXPECT_NE(GameControl::CanvasActivado, g.game.Find("Canvas_Records"));
    g.Step();
    EXPECT_EQ(GameControl::CanvasActivado, g.game.Find("Canvas_Records"));
    EXPECT_EQ(g.TextOf("Nombres0"), "P1");
    EXPECT_EQ(g.TextOf("Puntos1"), "800");
}

// ---- The climb ----

struct ClimbCase {
    const char* what;
    std::vector<std::string> fields;
    int best;
    // From 9, not moved at all, to 0, above every other row. The climb takes 9 - place steps.
    int place;  // the row whose home the player row ends on
};

// Names entries by position, P1 upwards, and takes points as text so that a case can hold values
// that are not numbers.
std::vector<std::string> Table(std::initializer_list<const char*> points) {
    std::vector<std::string> f;
    int i = 0;
    for (const char* p : points) {
        f.push_back("P" + std::to_string(++i));
        f.push_back(p);
    }
    return f;
}

// Fills rows 0 to 8, row r with 900 - 100 * r points, so no row is blank and the climb starts
// against 100 in row 8.
const std::vector<std::string> kNine =
    Table({"900", "800", "700", "600", "500", "400", "300", "200", "100"});

class RecordsClimb : public RecordsTest, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(RecordsClimb, ThePlayerRowPassesEveryRowItEqualsOrBeats) {
    const ClimbCase& c = GetParam();
    Start({"Ana", c.best}, Join(c.fields));
    ASSERT_TRUE(OpenTable());
    CountEffects();
    // Nothing moves during the first second after the table is handled.
    StepCounting(0.9);
    EXPECT_NEAR(Y("Nombres9"), Home(9), 0.01f);
    EXPECT_EQ(effectsAtArrow, 0);
    // Time for the longest climb, nine steps of at most 0.55 s, plus the rest of the first second
    // and some slack.
    StepCounting(1 + 9 * 0.55);
    const float tolerance = 5;  // the easing covers about 93 % of each step
    EXPECT_NEAR(Y("Nombres9"), Home(c.place), tolerance);
    EXPECT_NEAR(Y("Puntos9"), Home(c.place), tolerance);
    // The arrow marker has to travel with the player row, so this is compared exactly and not
    // within the tolerance.
    EXPECT_FLOAT_EQ(Y("Flechas"), Y("Nombres9"));
    for (int r = 0; r < 9; ++r) {
        // Each row the player passes moves down one place to make room. With place 5, rows 5 to 8
        // end on homes 6 to 9 and rows 0 to 4 stay.
        float expected = r >= c.place ? Home(r + 1) : Home(r);
        EXPECT_NEAR(Y("Nombres" + std::to_string(r)), expected, tolerance) << "row " << r;
        EXPECT_NEAR(Y("Puntos" + std::to_string(r)), expected, tolerance) << "row " << r;
    }
    EXPECT_EQ(effectsAtArrow, 9 - c.place);
}

// The climb goes up from row 8 and stops below the first row it can't pass. With 450, rows 8 to 5
// (100 to 400) are passed and row 4 (500) is not, so the place is 5. The "x" in row 5 stops even
// 5000 at place 6, and " 200" in row 7 stops it at 8. Blank rows are passed: with three players
// and 150, rows 8 to 3 are blank, row 2 (100) is beaten and row 1 (200) holds.
INSTANTIATE_TEST_SUITE_P(
    Scores, RecordsClimb,
    ::testing::Values(ClimbCase{"lower_than_row_8", kNine, 99, 9}, ClimbCase{"equal_to_row_8", kNine, 100, 8},
                      ClimbCase{"between_rows_5_and_4", kNine, 450, 5}, ClimbCase{"above_all", kNine, 5000, 0},
                      ClimbCase{"points_not_a_number_end_the_climb",
                                Table({"900", "800", "700", "600", "500", "x", "300", "200", "100"}), 5000, 6},
                      ClimbCase{"signed_or_spaced_points_are_not_numbers",
                                Table({"900", "800", "700", "600", "500", "400", "300", " 200", "100"}), 5000, 8},
                      ClimbCase{"empty_places_are_passed", Table({"300", "200", "100"}), 5000, 0},
                      ClimbCase{"empty_places_then_a_higher_row", Table({"300", "200", "100"}), 150, 2}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RecordsTest, EachStepStartsWhenThePreviousEnds) {
    Start({"Ana", 5000}, Join(kNine));
    ASSERT_TRUE(OpenTable());
    g->StepSeconds(1.0 + 0.3);
    // Mid-way through the first step: moving towards row 8, row 7 untouched.
    EXPECT_GT(Y("Nombres9"), Home(9) + 10);
    EXPECT_LT(Y("Nombres9"), Home(8));
    // Only the row being passed may move; the next one waits for its own step.
    EXPECT_FLOAT_EQ(Y("Nombres7"), Home(7));
    // Now 1.8 s in: the first step is over and the second is running.
    g->StepSeconds(0.5);
    EXPECT_GT(Y("Nombres9"), Home(8));
    EXPECT_LT(Y("Nombres9"), Home(7));
}

TEST_F(RecordsTest, BackDuringAClimbEndsItAfterTheStepAndTheNextShowingRestoresTheRows) {
    Start({"Ana", 5000}, Join(kNine));
    ASSERT_TRUE(OpenTable());
    CountEffects();
    StepCounting(1.2);  // inside the first step
    g->Click("BtBack");
    StepCounting(2);
    EXPECT_FALSE(g->game.Active("Canvas_Records"));
    // The slide stopped the chain after the step that was running.
    EXPECT_EQ(effectsAtArrow, 1);
    // Open again with the reply held: the rows are home before any data arrive.
    server->Hold();
    // With the reply held, only the showing itself can have put the rows back.
    g->Click("BtRecords");
    g->Step();
    EXPECT_TRUE(g->game.Active("Canvas_Records"));
    // Home follows the panel, so this holds even while the panel is still sliding in.
    for (int r = 0; r < 10; ++r) EXPECT_FLOAT_EQ(Y("Nombres" + std::to_string(r)), Home(r)) << r;
    EXPECT_FLOAT_EQ(Y("Flechas"), Home(9));
    server->Release();
    ASSERT_TRUE(g->AwaitNetwork([this] { return Shown(); }));
}

// ---- Failures and leaving the loading notice ----

TEST_F(RecordsTest, AnHttpErrorShowsItsTextHidesTheRecordsAndKeepsTheRows) {
    Start({"Ana", 42}, "P1_1000");
    ASSERT_TRUE(OpenTable());  // a first table to keep
    Back();
    // The error's body is a valid table on purpose: if it were read despite the status, row 0
    // would show P9 below.
    SetReply({500, "P9_9"});
    g->Click("BtRecords");
    // Waits for the error text, since the table is never shown here and OpenTable would run into
    // its time limit.
    ASSERT_TRUE(g->AwaitNetwork([this] { return !g->TextOf("tx_avisos").empty(); }));
    EXPECT_EQ(g->TextOf("tx_avisos"), "HTTP 500");
    EXPECT_FALSE(g->game.Active("Canvas_Records"));
    g->StepSeconds(1);
    // The notice stays with its loading text and the error under it; the table is not shown.
    EXPECT_EQ(GameControl::CanvasActivado, g->game.Find("Canvas_Avisos"));
    EXPECT_TRUE(g->game.Active("tx_avisos"));
    EXPECT_EQ(g->TextOf("Nombres0"), "P1");
    // Leaving the notice takes the error with it, so later notices do not show it.
    g->Click("BtBack");
    g->StepSeconds(1);
    EXPECT_EQ(g->TextOf("tx_avisos"), "");
}

TEST(RecordsFailure, ARefusedConnectionShowsTheClientsErrorText) {
    ScreensGame g([](MemoryStore& s) { s.SetString("nombre", "Ana"); });
    CanvasRecords::baseUrl = "http://127.0.0.1:" + std::to_string(RecordsTestServer::UnusedPort());
    g.game.ToMenu();
    g.Click("BtRecords");
    ASSERT_TRUE(g.AwaitNetwork([&] { return !g.TextOf("tx_avisos").empty(); }));
    // Leaves out the first letter so that both "Connect" and "connect" match; the rest of the
    // wording is the client's.
    EXPECT_NE(g.TextOf("tx_avisos").find("onnect"), std::string::npos) << g.TextOf("tx_avisos");
    EXPECT_FALSE(g.game.Active("Canvas_Records"));
    EXPECT_EQ(GameControl::CanvasActivado, g.game.Find("Canvas_Avisos"));
}

TEST(RecordsFailure, WithoutANetworkClientOrAServerAddressTheNoticeSaysSo) {
    struct Case {
        bool http;
        std::string base;
        std::string says;
    };
    // Each case lacks one thing only, so the text found must name that one.
    for (const Case& c : {Case{false, "http://127.0.0.1:9", "no network client"},
                          Case{true, "", "no records server address"}}) {
        ScreensGame g([](MemoryStore& s) { s.SetString("nombre", "Ana"); });
        if (!c.http) g.game.scene->services.http = nullptr;
        CanvasRecords::baseUrl = c.base;
        g.game.ToMenu();
        g.Click("BtRecords");
        // One step is enough, with no wait on the network, because no request can go out.
        g.Step();
        EXPECT_NE(g.TextOf("tx_avisos").find(c.says), std::string::npos) << g.TextOf("tx_avisos");
        EXPECT_FALSE(g.game.Active("Canvas_Records"));
    }
}

TEST_F(RecordsTest, BackDuringTheLoadingNoticeLeavesTheTableHidden) {
    Start({"Ana", 42}, Join(TenEntries()));
    // Held before the press, so that back surely comes while the request is still out.
    server->Hold();
    g->Click("BtRecords");
    Back();
    server->Release();
    // The late reply still fills the rows, which shows it was handled. The two seconds after it
    // give the table time to appear if it wrongly would.
    ASSERT_TRUE(g->AwaitNetwork([this] { return g->TextOf("Nombres0") == "P1"; }));
    g->StepSeconds(2);
    EXPECT_FALSE(g->game.Active("Canvas_Records"));
    EXPECT_EQ(GameControl::CanvasActivado, nullptr);
    EXPECT_EQ(g->TextOf("TMP_aviso"), "");
}

TEST_F(RecordsTest, OnlyTheNewestOfTwoRequestsFillsTheTable) {
    Start({"Ana", 42}, "");
    std::atomic<int> answered = 0;
    // Takes the place of the server from Start, to tell the requests apart by their order. The
    // counter is atomic because the server's thread raises it and the test reads it.
    server = std::make_unique<RecordsTestServer>([&answered](const std::string&) {
        return RecordsTestServer::Reply{200, ++answered == 1 ? "Old_1" : "New_2"};
    });
    // The new server has its own port, so the address must be set again before the press.
    CanvasRecords::baseUrl = server->BaseUrl();
    server->Hold();
    g->Click("BtRecords");
    Back();
    g->Click("BtRecords");
    // Lets the second request go out while the first is still unanswered.
    g->StepSeconds(1);
    server->Release();
    ASSERT_TRUE(g->AwaitNetwork([this] { return Shown(); }));
    g->StepSeconds(1);
    // Both replies were sent, so the old one was ignored and not merely missing.
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(g->TextOf("Nombres0"), "New");
    EXPECT_TRUE(g->game.Active("Canvas_Records"));
    EXPECT_EQ(GameControl::CanvasActivado, g->game.Find("Canvas_Records"));
}
}  // namespace
