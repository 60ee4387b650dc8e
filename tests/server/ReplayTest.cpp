// Recorded games sent to the records server: it plays each again and enters
// the score the replay reached, never a score anyone claims.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "RawConnection.h"
#include "RecordedGames.h"
#include "RecordsServer.h"
#include "ReplayVerifier.h"
#include "TestServer.h"
#include "NameKey.h"
#include "OwnerKey.h"
#include "PostgresInstance.h"
#include "StoredRecords.h"
#include <sqlite3.h>
#include "app/GameReplayPlayer.h"
#include "app/GameRun.h"
#include "app/Replay.h"
#include "game/GameControl.h"
#include "platform/MemoryStore.h"
#include "services/Prefs.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Set by the compiler's own macros for address and thread sanitizing; the memory-limit case below
// is skipped when it is true.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Installs' keys, as the game sends them.
const std::string kAnaKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kOtherKey = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

// The recording as a player's game sent by the install with `key`: the
// autopilot's header line gone (its actions replay the same without it).
std::string AsPlayed(const std::string& text, const std::string& key = kAnaKey) {
    std::string played = text;
    if (const auto at = played.find("# autopilot\n"); at != std::string::npos) played.erase(at, 12);
    const std::size_t first = played.find('\n') + 1;
    if (!key.empty()) played.insert(first, "# key " + key + "\n");
    return played;
}


// One game for the whole file: the autopilot burns a few things in 30 s.
const Recording& AnaGame() {
    static const Recording game = [] {
        Recording recorded = RecordAutopilot("Ana", 7, 30);
        recorded.text = AsPlayed(recorded.text);
        return recorded;
    }();
    return game;
}

// Drops the line ends, which Join puts back after each line, the last included. A text that ends
// in a newline therefore survives the round trip unchanged.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The recording with the first line for which `edit` returns true changed by it.
std::string Edited(const std::string& text, const std::function<bool(std::string&)>& edit) {
    std::vector<std::string> lines = Lines(text);
    // Stops at the first line that `edit` accepts. An `edit` that returns false must leave its
    // line as it was, because any change it made would still be joined into the result.
    for (std::string& line : lines)
        if (edit(line)) return Join(lines);
    ADD_FAILURE() << "no line of the recording could be changed";
    return text;
}

std::string WithHeaderLine(const std::string& text, const std::string& word, const std::string& value) {
    return Edited(text, [&](std::string& line) {
        // Searching backwards from position 0 can only match at the start of the line, so this is
        // a prefix test. The first header line with the word is replaced whatever it held: for
        // "setting" that is the player's name, which is why putting best_score there leaves a
        // recording without a name.
        if (line.rfind("# " + word + " ", 0) != 0) return false;
        line = "# " + word + " " + value;
        return true;
    });
}

// Reads the number a line starts with. Header lines start with "#" and give 0, so a test for a
// minimum time passes over them.
double LineTime(const std::string& line) { return std::strtod(line.c_str(), nullptr); }

// A replay's answer comes once the game is played again, which on a loaded
// machine running a sanitized build (two replays at once) takes longer than
// a plain request's 5 s; the server's own limits end a replay well before.
constexpr long kReplayAnswerMs = 150000;

class ReplayServer : public ::testing::Test {
protected:
    ReplayServer() { client_.SetTimeoutMs(kReplayAnswerMs); }
    void StartServer(TestServer& server, bool verify) {
        server.Options().player = &player_;
        server.Options().verify = verify;
        // Room for a slow build on a loaded machine; these games take well under a second.
        server.Options().replay.cpu = std::chrono::seconds(30);
        server.Options().replay.wall = std::chrono::seconds(120);
        server.Options().replay.wallFactor = 60;
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
    }
    HttpReply Post(TestServer& server, const std::string& body) {
        return client_.Send("POST", server.Url("/emberkeep/replay"), body);
    }

    GameReplayPlayer player_;
    TestHttpClient client_;
};

TEST_F(ReplayServer, AVerifiedGameEntersTheTableAndClaimsAboveItDoNot) {
    const Recording& game = AnaGame();
    ASSERT_GT(game.score, 0) << "the autopilot burned nothing in its game";
    TestServer server;
    StartServer(server, true);

    const HttpReply reply = Post(server, game.text);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body, "verified_" + std::to_string(game.score) + "\n");
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Ana", game.score}}));

    // Claims no replay reached get the table and leave it as it was.
    struct Claim {
        const char* name;
        std::int64_t points;
        bool stored;
    };
    const Claim claims[] = {
        {"Eve", 999999, false},                  // a name no replay has verified
        {"Ana", game.score + 1, false},          // just above what Ana's replay reached
        {"Ana", game.score, true},               // what the replay reached: already there
    };
    for (const Claim& claim : claims) {
        SCOPED_TRACE(std::string(claim.name) + " " + std::to_string(claim.points));
        const HttpReply answer = server.Submit(claim.name, claim.points);
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body, "Ana_" + std::to_string(game.score));
        const StoredRecords::Rows rows = server.Stored();
        const auto row = rows.find(claim.name);
        EXPECT_EQ(row != rows.end() && row->second == claim.points, claim.stored)
            << "the table holds " << (row == rows.end() ? std::string("no row") : std::to_string(row->second))
            << " for " << claim.name;
        EXPECT_EQ(rows, (StoredRecords::Rows{{"Ana", game.score}})) << "the table changed";
    }
}

TEST_F(ReplayServer, AServerThatDoesNotVerifyStoresWhatIsClaimed) {
    TestServer server;
    // The player is set here too, so `verify` alone makes the difference: the same claim from Eve
    // left no row in the test above.
    StartServer(server, false);
    const HttpReply answer = server.Submit("Eve", 999999);
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.body, "Eve_999999");
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Eve", 999999}}));
}

TEST_F(ReplayServer, VerifyingNeedsTheGamesReplay) {
    struct Case {
        const char* what;
        bool player;
        const char* postgres;
        const char* reason;
    };
    const Case cases[] = {
        {"without the game's replay", false, "", "--verify"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records::ServerOptions options;
        options.dbPath = "/nonexistent/records.db";
        options.postgres = c.postgres;
        options.player = c.player ? &player_ : nullptr;
        options.verify = true;
        records::RecordsServer server(options);
        std::string error;
        EXPECT_FALSE(server.Start(&error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(ReplayServer, ATamperedGameIsEnteredWithTheScoreItsReplayReaches) {
    const Recording& game = AnaGame();
    // One press of the breath, early in the flight, moved off the button.
    const std::string tampered = WithHeaderLine(
        Edited(game.text,
               [](std::string& line) {
                   // Picks the first pointer press at 15 s or later. Its time and everything
                   // before " down " stay, and only the position changes: "... down 400 300" would
                   // become "... down 10 700".
                   if (LineTime(line) < 15 || line.find(" pointer ") == std::string::npos ||
                       line.find(" down ") == std::string::npos)
                       return false;
                   line = line.substr(0, line.find(" down ")) + " down 10 700";
                   return true;
               }),
        "setting", "nombre text \"Bo\"");
    // Playing the altered recording in this process gives the score to expect from the server. It
    // has to differ from the original one, or the test could not tell a replayed score from the
    // one first recorded.
    const Replay::Result expected = Replay::Run(tampered);
    ASSERT_TRUE(expected.ok) << expected.error;
    ASSERT_NE(expected.score, game.score) << "the change made no difference to the game";

    TestServer server;
    StartServer(server, true);
    const HttpReply reply = Post(server, tampered);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body, "verified_" + std::to_string(expected.score) + "\n");
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Bo", expected.score}}));
    // Bo claiming the untampered game's score is not believed.
    server.Submit("Bo", game.score);
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Bo", expected.score}}));
}

TEST_F(ReplayServer, RecordingsThatCannotBePlayedAreRefusedWithTheirReason) {
    const std::string& text = AnaGame().text;
    struct Case {
        const char* what;
        std::string body;
        long status;
        const char* reason;  // part of the one-line answer
    };
    std::vector<std::string> cut = Lines(text);
    cut.pop_back();  // the quit
    const Case cases[] = {
        {"not a recording", "hello\n", 400, "not a recorded game"},
        {"cut short", Join(cut), 400, "cut short"},
        {"another build", WithHeaderLine(text, "build", "clang 99 debug riscv64"), 409, "'0.1.0 clang 99 debug riscv64'"},
        {"a name with an underscore", WithHeaderLine(text, "setting", "nombre text \"A_b\""), 400, "player name"},
        {"no name", WithHeaderLine(text, "setting", "best_score int 5"), 400, "player name"},
        {"longer than an hour",
         Edited(text,
                [](std::string& line) {
                    if (line.find(" quit") == std::string::npos) return false;
                    line = "3600.5 quit";
                    return true;
                }),
         400, "longer than an hour"},
        {"an action past an hour before an early quit",
         Edited(text,
                [](std::string& line) {
                    if (line.find(" quit") == std::string::npos) return false;
                    line = "3700 dump\n" + line;
                    return true;
                }),
         400, "longer than an hour"},
        // The steering turns so much a step: a small step steers faster.
        {"a smaller step", WithHeaderLine(text, "dt", "0.0001"), 400,
         "steps by # dt 0.0001; this table plays games recorded at # dt 0.0166667"},
        {"a larger step", WithHeaderLine(text, "dt", "0.05"), 400, "# dt 0.05;"},
        // What the sender chose is quoted only in part.
        {"a megabyte of bytes no line holds", std::string((1 << 20) - 16, '\xFF'), 400, "not a recorded game"},
        {"a build name of 500 KB", WithHeaderLine(text, "build", std::string(500 * 1000, 'b')), 409,
         "...[cut from 500006 bytes]'"},
    };
    TestServer server;
    StartServer(server, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpReply reply = Post(server, c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_NE(reply.body.find(c.reason), std::string::npos) << reply.body;
        EXPECT_EQ(reply.body.find('\n'), reply.body.size() - 1) << "not one line: " << reply.body;
        EXPECT_LT(reply.body.size(), 600u) << reply.body.substr(0, 600);
    }
    // The other build's refusal names this server's build too.
    const HttpReply other = Post(server, cases[2].body);
    EXPECT_NE(other.body.find("'" + player_.Build() + "'"), std::string::npos) << other.body;
    EXPECT_TRUE(server.Stored().empty());
}

TEST_F(ReplayServer, BodiesAreTakenOnTheReplayPageOnlyAndUpToTheirLimit) {
    TestServer server;
    server.Options().timeoutSeconds = 60;  // no idle close to end a body the server should have cut
    StartServer(server, true);
    // One byte more than 1 MiB, sent with its length declared, so the server can tell from the
    // header that it is too long.
    const std::string tooLong((1 << 20) + 1, '#');
    const HttpReply over = Post(server, tooLong);
    EXPECT_EQ(over.status, 413) << over.body;
    // A body without a declared length is cut off once it grows past the
    // limit, not read on for as long as the client cares to send.
    RawConnection raw(server.Server().Port());
    ASSERT_TRUE(raw.Connected());
    raw.Send("POST /emberkeep/replay HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk(64 * 1024, '#');
    char size[16];
    // Chunk sizes are written in hexadecimal: 64 KiB, or 65536 bytes, gives "10000" and a line
    // end.
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    bool sending = true;
    // Up to 64 chunks of 64 KiB make 4 MiB, four times the limit. The loop ends early once a send
    // fails.
    for (int i = 0; i < 64 && sending; ++i) sending = raw.Send(size + chunk + "\r\n");
    // Either sign of a cut is enough. Socket buffers can accept bytes that the server will not
    // read, so if all the sends succeeded the connection must still be closed within five seconds.
    EXPECT_FALSE(sending && !raw.ClosedByPeer(std::chrono::seconds(5))) << "4 MiB of body were taken";
    // The records page still takes no body at all.
    const HttpReply withBody = client_.Send("POST", server.Url("/emberkeep/consultar.php?nombre=Ana&puntos=5"), "x");
    EXPECT_NE(withBody.status, 200);
    const HttpReply getWithBody = client_.Send("GET", server.Url("/emberkeep/consultar.php?nombre=Ana&puntos=5"), "x");
    // The query is a valid submission in itself, so the empty table below shows that the body kept
    // it from being stored.
    EXPECT_EQ(getWithBody.status, 413);
    EXPECT_TRUE(server.Stored().empty());
}

TEST_F(ReplayServer, AConnectionServesTheNextRequestAfterARecordingsBody) {
    TestServer server;
    StartServer(server, false);
    RawConnection raw(server.Server().Port());
    ASSERT_TRUE(raw.Connected());
    const std::string body = "hello\n";
    // Both requests leave in one write, so the second is already waiting while the first is
    // answered. The server has to take exactly the 6 bytes of "hello\n" as the body: leaving some
    // would spoil the GET's request line, and taking more would eat into it. "Connection: close"
    // on the GET lets the read below end without waiting out its five seconds.
    raw.Send("POST /emberkeep/replay HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\n\r\n" + body +
             "GET /emberkeep/consultar.php?nombre=Ana&puntos=5 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const std::string answers = raw.ReadUntilClosed(std::chrono::seconds(5));
    EXPECT_NE(answers.find("HTTP/1.1 400"), std::string::npos) << answers;
    EXPECT_NE(answers.find("Ana_5"), std::string::npos) << answers;
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Ana", 5}}));
}

std::string Named(const std::string& text, const std::string& name) {
    return WithHeaderLine(text, "setting", "nombre text \"" + name + "\"");
}

std::string WithoutLine(const std::string& text, const std::string& start) {
    std::vector<std::string> lines = Lines(text);
    std::erase_if(lines, [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    return Join(lines);
}

std::string ByTheAutopilot(const std::string& text) {
    const std::size_t first = text.find('\n') + 1;
    return text.substr(0, first) + "# autopilot\n" + text.substr(first);
}

TEST_F(ReplayServer, ANameBelongsToTheInstallThatFirstVerifiedAGameUnderIt) {
    const Recording& game = AnaGame();
    TestServer server;
    StartServer(server, true);
    ASSERT_EQ(Post(server, game.text).status, 200);
    const std::string other = WithHeaderLine(game.text, "key", kOtherKey);
    struct Case {
        const char* what;
        std::string body;
        long status;
        const char* reason;
    };
    const Case cases[] = {
        {"another install's game under the name", other, 403, "another player's"},
        {"under the name with a Cyrillic A", Named(other, "\xD0\x90na"), 403, "another player's"},
        {"under the name with a zero-width space", Named(other, "A\xE2\x80\x8Bna"), 403, "another player's"},
        {"decomposed and composed are one name", Named(Named(game.text, "Jose\xCC\x81"), "Jos\xC3\xA9"), 200,
         "verified_"},
        {"without a key", WithoutLine(game.text, "# key "), 400, "install key"},
        {"with a key too short to be one", WithHeaderLine(game.text, "key", "abc"), 400, "install key"},
        {"played by the autopilot", ByTheAutopilot(game.text), 403, "autopilot"},
        {"the owner's next game", game.text, 200, "verified_"},
        {"the other install under a name of its own", Named(other, "Bo"), 200, "verified_"},
        {"the owner under the other's name", Named(game.text, "Bo"), 403, "another player's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpReply reply = Post(server, c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_NE(reply.body.find(c.reason), std::string::npos) << reply.body;
    }
    // Two installs at once under a new name: both find it free before their
    // games are played, and the claim written after gives it to one.
    for (const std::string name : {"Cid", "Dee"}) {
        SCOPED_TRACE(name);
        HttpReply replies[2];
        std::thread second([&] {
            TestHttpClient client;
            client.SetTimeoutMs(kReplayAnswerMs);
            replies[1] = client.Send("POST", server.Url("/emberkeep/replay"), Named(other, name));
        });
        replies[0] = Post(server, Named(game.text, name));
        second.join();
        EXPECT_EQ((replies[0].status == 200) + (replies[1].status == 200), 1)
            << replies[0].status << " " << replies[0].body << " / " << replies[1].status << " " << replies[1].body;
    }
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Ana", game.score}, {"Bo", game.score}, {"Jos\xC3\xA9", game.score},
                                                    {"Cid", game.score}, {"Dee", game.score}}));

    // The table holds the keys' digests, never a key.
    server.Stop();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server.DatabasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* owner = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT owner FROM verified_names WHERE key = ?1", -1, &owner, nullptr), SQLITE_OK);
    const std::string key = records::names::Key("Ana");
    sqlite3_bind_text(owner, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(owner), SQLITE_ROW);
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(owner, 0)), records::owner::Digest(kAnaKey));
    sqlite3_finalize(owner);
    sqlite3_close(db);
    std::ifstream file(server.DatabasePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(kAnaKey), std::string::npos);
    EXPECT_EQ(bytes.find(kOtherKey), std::string::npos);
}

TEST_F(ReplayServer, TwoVerifyingServersOnOnePostgresShareBestsAndOwnersAndOneClaimWins) {
    std::string error;
    PostgresInstance* postgres = PostgresInstance::Shared(&error);
    ASSERT_NE(postgres, nullptr) << error;
    const std::string conninfo = postgres->CreateDatabase(&error);
    ASSERT_FALSE(conninfo.empty()) << error;
    std::vector<std::unique_ptr<records::RecordsServer>> servers;
    for (int i = 0; i < 2; ++i) {
        records::ServerOptions options;
        options.listen = "127.0.0.1:0";
        options.postgres = conninfo;
        options.accessLog = false;
        options.player = &player_;
        options.verify = true;
        options.replay.cpu = std::chrono::seconds(30);
        options.replay.wall = std::chrono::seconds(120);
        options.replay.wallFactor = 60;
        servers.push_back(std::make_unique<records::RecordsServer>(options));
        ASSERT_TRUE(servers.back()->Start(&error)) << error;
    }
    auto post = [](records::RecordsServer& server, const std::string& body) {
        TestHttpClient client;
        client.SetTimeoutMs(kReplayAnswerMs);
        return client.Send("POST", server.BaseUrl() + "/emberkeep/replay", body);
    };
    auto stored = [&] {
        const auto rows = StoredRecords::FromPostgres(conninfo, &error);
        EXPECT_TRUE(rows) << error;
        return rows.value_or(StoredRecords::Rows{});
    };
    const Recording& game = AnaGame();
    ASSERT_EQ(post(*servers[0], game.text).status, 200);

    // Verified through the first, it counts on the second.
    TestHttpClient client;
    EXPECT_EQ(client.Get(TestHttpClient::SubmitUrl(servers[1]->BaseUrl(), "Ana", std::to_string(game.score + 1))).status, 200);
    EXPECT_EQ(client.Get(TestHttpClient::SubmitUrl(servers[1]->BaseUrl(), "Eve", "5")).status, 200);
    EXPECT_EQ(stored(), (StoredRecords::Rows{{"Ana", game.score}}));
    // Owned through the first, it is owned on the second.
    const HttpReply taken = post(*servers[1], WithHeaderLine(Named(game.text, "\xD0\x90na"), "key", kOtherKey));
    EXPECT_EQ(taken.status, 403) << taken.body;

    // Two installs verifying a new name at once, one through each server:
    // both find it free before playing, and the database gives it to one.
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer, two servers of one process forking their
    // replay children at the same moment leave one child hung until its
    // time limit (a replay child is a fork of the threaded server); the
    // release and ThreadSanitizer runs of this suite play the race.
    for (auto& server : servers) server->Stop();
    GTEST_SKIP() << "simultaneous replay forks of two servers in one process hang a child under AddressSanitizer";
#endif
    const std::string names[] = {"Cid", "Dee", "Eli"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        HttpReply replies[2];
        std::thread second([&] { replies[1] = post(*servers[1], Named(WithHeaderLine(game.text, "key", kOtherKey), name)); });
        replies[0] = post(*servers[0], Named(game.text, name));
        second.join();
        EXPECT_EQ((replies[0].status == 200) + (replies[1].status == 200), 1)
            << replies[0].status << " " << replies[0].body << " / " << replies[1].status << " " << replies[1].body;
        EXPECT_EQ((replies[0].status == 403) + (replies[1].status == 403), 1)
            << replies[0].status << " " << replies[0].body << " / " << replies[1].status << " " << replies[1].body;
    }
    EXPECT_EQ(stored(), (StoredRecords::Rows{{"Ana", game.score}, {"Cid", game.score}, {"Dee", game.score},
                                             {"Eli", game.score}}));
    for (auto& server : servers) server->Stop();
}

// A player of its own making: every recording reads as Ana's, of this build,
// and plays as `play` says.
class FakePlayer : public records::ReplayPlayer {
public:
    using Play_ = std::function<bool(std::int64_t*, std::string*)>;
    explicit FakePlayer(Play_ play, double seconds = 0) : play_(std::move(play)), seconds_(seconds) {}
    std::string Build() const override { return "test build"; }
    bool Read(const std::string&, records::RecordedGame* game, std::string*) const override {
        game->name = "Ana";
        game->key = kAnaKey;
        game->build = Build();
        game->seconds = seconds_;
        game->step = 0.0166667f;
        return true;
    }
    bool Play(const std::string&, std::int64_t* points, std::string* error) const override {
        return play_(points, error);
    }

private:
    Play_ play_;
    double seconds_;
};

// Uses processor time until it is stopped from outside. The volatile counter makes each step a
// side effect, so the compiler may not drop the loop or assume that it ends.
bool Spin(std::int64_t*, std::string*) {
    volatile unsigned long n = 0;
    for (;;) n = n + 1;
}

// What a replay meets when it reaches outside: each gives errno as its points.
bool ErrnoOf(bool failed, std::int64_t* points, std::string* error) {
    // The system call runs as the caller's argument, so errno still holds its result here. Failure
    // is what the cases want: it counts as a finished replay with errno for points, while a call
    // that succeeds becomes an error.
    if (!failed) {
        *error = "it got through";
        return false;
    }
    *points = errno;
    return true;
}

// Each case plays in a child process, so a crash, an endless loop or a full memory ends the child
// and leaves the test running to read the outcome.
TEST(ReplayLimits, AReplayReachesNothingAndIsStoppedByItsLimits) {
    struct Case {
        const char* what;
        FakePlayer::Play_ play;
        bool ok;
        std::int64_t points;    // when ok
        const char* error;      // part of the error when not
        bool limitsMemory = false;
        // Marks the case that waits without using the processor; it gets a wall limit of 1 s where
        // the others get 60 s.
        bool hangs = false;
    };
    const Case cases[] = {
        {"plays", [](std::int64_t* p, std::string*) { *p = 1234; return true; }, true, 1234, ""},
        {"spins", Spin, false, 0, "processor-time limit"},
        {"hangs", [](std::int64_t*, std::string*) -> bool {
             // pause() sleeps until a signal arrives and uses next to no processor time, so only
             // the wall limit can end this case.
             for (;;) pause();
         }, false, 0, "ran past its time limit", false, true},
        {"allocates without end",
         [](std::int64_t* p, std::string*) -> bool {
             std::vector<std::unique_ptr<char[]>> held;
             for (;;) {
                 held.emplace_back(new char[16 << 20]);
                 // Writing to each 16 MiB block makes its pages really used, not just reserved.
                 // Sixteen blocks come to the whole 256 MiB limit, so the loop cannot go on beyond
                 // that.
                 std::fill_n(held.back().get(), 16 << 20, 'x');
                 *p = static_cast<std::int64_t>(held.size());
             }
         },
         false, 0, "memory", true},
        {"opens a file",
         [](std::int64_t* p, std::string* e) { return ErrnoOf(open("/etc/hostname", O_RDONLY) < 0, p, e); }, true,
         EMFILE, ""},
        {"creates a file",
         [](std::int64_t* p, std::string* e) {
             return ErrnoOf(open("/tmp/emberkeep-replay-escape", O_WRONLY | O_CREAT, 0600) < 0, p, e);
         },
         true, EMFILE, ""},
        {"opens a socket",
         [](std::int64_t* p, std::string* e) { return ErrnoOf(socket(AF_INET, SOCK_STREAM, 0) < 0, p, e); }, true,
         EMFILE, ""},
        {"raises its descriptor limit",
         [](std::int64_t* p, std::string* e) {
             // A process may raise its soft limit up to the hard one without privileges, so EPERM
             // shows that the hard limit was lowered as well.
             const rlimit more{1024, 1024};
             return ErrnoOf(setrlimit(RLIMIT_NOFILE, &more) != 0, p, e);
         },
         true, EPERM, ""},
        {"looks for the server's descriptors",
         [](std::int64_t* p, std::string*) {
             *p = 0;
             // F_GETFD fails on a number that is not open, so the sum counts the open descriptors
             // from 4 to 4095. Zero means none of the server's files or sockets in that range can
             // be used by the replay.
             for (int fd = 4; fd < 4096; ++fd) *p += fcntl(fd, F_GETFD) >= 0;
             return true;
         },
         true, 0, ""},
        {"crashes", [](std::int64_t*, std::string*) -> bool { std::abort(); }, false, 0, "signal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.limitsMemory && kSanitized) {
            // The sanitizers map terabytes of shadow memory: such a build
            // plays without the memory limit, so this one is not tried.
            continue;
        }
        const FakePlayer player(c.play);
        records::ReplayLimits limits;
        limits.cpu = std::chrono::seconds(1);
        // Only a replay that uses no processor time meets its wall time here.
        limits.wall = std::chrono::seconds(c.hangs ? 1 : 60);
        limits.memoryBytes = 256ull << 20;
        const records::ReplayVerifier verifier(player, limits);
        // The text may be empty because FakePlayer does not look at it.
        const records::ReplayOutcome outcome = verifier.PlayInChild("");
        EXPECT_EQ(outcome.ok, c.ok) << outcome.error;
        // Running into a limit or crashing is a final result for the recording, not a reason to
        // ask the sender to try again.
        EXPECT_FALSE(outcome.retry);
        if (c.ok) EXPECT_EQ(outcome.points, c.points);
        else EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
    }
    // Looks at the file system from outside the child, whatever the child reported. A file of that
    // name left by anything else fails this too.
    EXPECT_NE(access("/tmp/emberkeep-replay-escape", F_OK), 0) << "a replay created a file";
}

// Whether the process is gone (or a zombie nobody has reaped yet).
bool Gone(pid_t pid) {
    if (kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST(ReplayLimits, AReplayDiesWithItsServer) {
#if defined(__SANITIZE_THREAD__)
    // The stand-in server starts threads after a fork of this threaded
    // process, which ThreadSanitizer does not follow.
    GTEST_SKIP() << "not under ThreadSanitizer";
#endif
    // A server of its own, killed as the kernel's OOM killer or an operator's
    // kill -9 would: it has no chance to kill its replay.
    int pidPipe[2];
    ASSERT_EQ(pipe(pidPipe), 0);
    const pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        close(pidPipe[0]);
        const FakePlayer spinner(Spin);
        records::ReplayLimits limits;
        limits.cpu = std::chrono::seconds(60);
        limits.wall = std::chrono::seconds(120);
        const records::ReplayVerifier verifier(spinner, limits);
        verifier.PlayInChild("", [&](int child, bool started) {
            if (started && write(pidPipe[1], &child, sizeof child) != sizeof child) _exit(3);
        });
        _exit(0);
    }
    close(pidPipe[1]);
    pollfd ready{pidPipe[0], POLLIN, 0};
    int replay = -1;
    const bool heard = poll(&ready, 1, 30000) == 1 && read(pidPipe[0], &replay, sizeof replay) == sizeof replay;
    close(pidPipe[0]);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(heard) << "the replay never started";
    const bool died = Eventually([&] { return Gone(replay); }, std::chrono::seconds(5));
    if (!died) kill(-replay, SIGKILL);
    EXPECT_TRUE(died) << "the replay outlived its server";
}

// Returns the value of a metric without labels, or an empty string if it is not there. The newline
// before the name and the space after it keep longer names and comment lines from matching. For
// "\nname 17\n" found at 10, the value starts at 10 + 4 + 2 = 16, the line ends at 18, and the
// length is 18 - 10 - 4 - 2 = 2.
std::string Metric(TestHttpClient& client, TestServer& server, const std::string& name) {
    const std::string text = client.Get(server.Url("/metrics")).body;
    const auto at = text.find("\n" + name + " ");
    return at == std::string::npos ? "" : text.substr(at + name.size() + 2, text.find('\n', at + 1) - at - name.size() - 2);
}

TEST(ReplayBudget, AGameTheBudgetCannotHoldIsRefusedBeforeItIsPlayed) {
    // Were it played, it would spin to its processor-time limit.
    const FakePlayer longGame(Spin, 1000);
    TestServer server;
    server.Options().player = &longGame;
    server.Options().replay.cpu = std::chrono::seconds(2);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    TestHttpClient client;
    const auto sent = std::chrono::steady_clock::now();
    const HttpReply reply = client.Send("POST", server.Url("/emberkeep/replay"), "game");
    EXPECT_EQ(reply.status, 400) << reply.body;
    const auto& limits = server.Options().replay;
    const std::string longest = std::to_string(static_cast<int>(limits.LongestGameSeconds()));
    EXPECT_NE(reply.body.find("lasts 1000 s of game time; this server plays games of at most " + longest + " s"),
              std::string::npos)
        << reply.body;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1)) << "it was played first";

    // The budget follows the game's length, and stays within the ceiling.
    EXPECT_EQ(limits.BudgetFor(0), limits.cpuBase);
    const double longestSeconds = limits.LongestGameSeconds();
    ASSERT_TRUE(limits.BudgetFor(longestSeconds / 2) && limits.BudgetFor(longestSeconds / 4));
    EXPECT_GT(*limits.BudgetFor(longestSeconds / 2), *limits.BudgetFor(longestSeconds / 4));
    EXPECT_FALSE(limits.BudgetFor(1000).has_value());
    EXPECT_TRUE(limits.BudgetFor(limits.LongestGameSeconds() - 1).has_value());
}

TEST(ReplaysOff, AQueueOfNoneRefusesEveryReplayAndSaysWhy) {
    const FakePlayer player([](std::int64_t* p, std::string*) { *p = 1; return true; });
    TestServer server;
    server.Options().player = &player;
    server.Options().replay.queue = 0;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_FALSE(server.Server().PlaysReplays());
    TestHttpClient client;
    const HttpReply reply = client.Send("POST", server.Url("/emberkeep/replay"), "game");
    EXPECT_EQ(reply.status, 404) << reply.body;
    EXPECT_NE(reply.body.find("replays are off (--replay-queue 0)"), std::string::npos) << reply.body;
    server.Stop();

    // Verifying needs replays.
    server.Options().verify = true;
    EXPECT_FALSE(server.Start(&error));
    EXPECT_NE(error.find("--replay-queue 0"), std::string::npos) << error;
}

class BusyServer : public ::testing::Test {
protected:
    void Start(std::chrono::seconds cpu, unsigned stopGraceSeconds) {
        server_.Options().player = &spinner_;
        server_.Options().replay.queue = 1;
        server_.Options().replay.workers = 1;
        server_.Options().replay.cpu = cpu;
        // Each of these replays is given the whole ceiling.
        server_.Options().replay.cpuBase = cpu;
        // Wall time to spare, so that a loaded machine still stops these on
        // their processor time.
        server_.Options().replay.wall = cpu * 60;
        server_.Options().replay.wallFactor = 60;
        server_.Options().stopGraceSeconds = stopGraceSeconds;
        std::string error;
        ASSERT_TRUE(server_.Start(&error)) << error;
    }
    // One replay playing and one waiting, each sent from a thread of its own.
    void FillTheQueue(HttpReply* playing, HttpReply* queued) {
        PostInBackground(playing);
        ASSERT_TRUE(Eventually([&] { return Metric(client_, server_, "emberkeep_records_replays_playing") == "1"; }));
        PostInBackground(queued);
        ASSERT_TRUE(Eventually([&] { return Metric(client_, server_, "emberkeep_records_replays_queued") == "1"; }));
    }
    // Sends a recording from a thread of its own; its reply lands in `into`.
    void PostInBackground(HttpReply* into, std::vector<std::string> headers = {}) {
        senders_.emplace_back([this, into, headers] {
            TestHttpClient client;
            client.SetTimeoutMs(300000);
            *into = client.Send("POST", server_.Url("/emberkeep/replay"), "game", headers);
        });
    }
    void JoinSenders() {
        for (std::thread& t : senders_) t.join();
        senders_.clear();
    }
    void TearDown() override { JoinSenders(); }

    FakePlayer spinner_{Spin};
    TestServer server_;
    TestHttpClient client_;
    std::vector<std::thread> senders_;
};

TEST_F(BusyServer, AFullQueueIsAnsweredWithRetryAfterAndEachReplayWithItsLimit) {
    Start(std::chrono::seconds(1), 5);
    HttpReply playing, queued;
    FillTheQueue(&playing, &queued);

    // Sent while the first replay is still using up its second of processor time, so the waiting
    // place is still taken.
    const HttpReply refused = client_.Send("POST", server_.Url("/emberkeep/replay"), "game");
    EXPECT_EQ(refused.status, 503) << refused.body;
    EXPECT_FALSE(refused.retryAfter.empty());

    JoinSenders();
    // The queued replay starts after the first is stopped and has a processor-time limit of its
    // own, so both end with the same message.
    for (const HttpReply* reply : {&playing, &queued}) {
        EXPECT_EQ(reply->status, 400) << reply->body;
        EXPECT_NE(reply->body.find("processor-time limit"), std::string::npos) << reply->body;
    }
    EXPECT_TRUE(server_.Stored().empty());
    const std::string text = client_.Get(server_.Url("/metrics")).body;
    // Both stopped replays are counted under 400, and the recording that found no room under 503.
    EXPECT_NE(text.find("emberkeep_records_requests_total{route=\"replay\",status=\"400\"} 2"), std::string::npos)
        << text;
    EXPECT_NE(text.find("emberkeep_records_requests_total{route=\"replay\",status=\"503\"} 1"), std::string::npos)
        << text;
}

TEST_F(BusyServer, AStopAnswersTheReplaysStillPlayingOrWaiting) {
    // Replays that would spin for a minute, and a stop that waits for no one.
    Start(std::chrono::seconds(60), 0);
    HttpReply playing, queued;
    FillTheQueue(&playing, &queued);
    server_.Stop();
    // Returns once both senders have an answer or an error. The replays themselves would spin for
    // a minute each, so it is the stop that has to release them.
    JoinSenders();
    for (const HttpReply* reply : {&playing, &queued}) {
        // Told to come back later, not refused for the recording's sake
        // (that would come only once its minute of processor time was up).
        EXPECT_TRUE(reply->transferred) << reply->error;
        EXPECT_EQ(reply->status, 503) << reply->body;
    }
}

TEST_F(BusyServer, OneAddressCannotFillTheQueue) {
    server_.Options().replay.queue = 4;
    server_.Options().replay.perClient = 1;
    Start(std::chrono::seconds(1), 5);
    HttpReply playing;
    PostInBackground(&playing);
    ASSERT_TRUE(Eventually([&] { return Metric(client_, server_, "emberkeep_records_replays_playing") == "1"; }));
    // The queue has room, this address has none.
    const HttpReply second = client_.Send("POST", server_.Url("/emberkeep/replay"), "game");
    EXPECT_EQ(second.status, 429) << second.body;
    EXPECT_EQ(second.retryAfter, "5");
    EXPECT_NE(second.body.find("already has 1 recorded games waiting"), std::string::npos) << second.body;
    // A proxy on this host forwarding for another player: that player's own.
    HttpReply forwarded;
    PostInBackground(&forwarded, {"X-Real-IP: 203.0.113.9"});
    JoinSenders();
    EXPECT_EQ(playing.status, 400) << playing.body;
    EXPECT_EQ(forwarded.status, 400) << forwarded.body;
    EXPECT_NE(forwarded.body.find("processor-time limit"), std::string::npos) << forwarded.body;
    // Answered, the address may send again.
    HttpReply again;
    PostInBackground(&again);
    JoinSenders();
    EXPECT_EQ(again.status, 400) << again.body;
}

}  // namespace
