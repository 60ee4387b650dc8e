// A game that ends with a new best keeps its recording in the data folder and
// sends it to the records table to be played again; the file stays until the
// table has answered for it, and the records button sends what is left before
// it asks for the table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/EmbeddedRecordsClient.h"
#include "app/GameReplayPlayer.h"
#include "app/GameRun.h"
#include "app/Replay.h"
#include "app/ReplayOutbox.h"
#include "game/GameControl.h"
#include "platform/HttpClient.h"
#include "platform/MemoryStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "services/Prefs.h"

namespace fs = std::filesystem;

namespace {

// Owns a temporary folder for as long as one test lasts. Declare it before the game or outbox that
// writes into it: locals die in reverse order, so the folder is then removed after its writers are
// gone.
class DataFolder {
public:
    DataFolder() {
        std::random_device rd;
        // The process id and a random number keep apart test processes running side by side and
        // two folders of one process.
        path_ = fs::temp_directory_path() / ("ek-new-best-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~DataFolder() {
        // With an error_code, remove_all reports a failure instead of throwing, and a throw out of
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }
    // Paths come in whatever order the file system gives, so a caller that needs oldest first has
    // to sort them. A missing replays folder gives an empty list, not an error.
    std::vector<std::string> Replays() const {
        std::vector<std::string> out;
        std::error_code ec;
        // If the folder cannot be opened, ec is set at once and the loop body never runs;
        // increment(ec) stands in for ++, which could throw.
        for (fs::directory_iterator it(path_ / "replays", ec), end; !ec && it != end; it.increment(ec))
            out.push_back(it->path().string());
        return out;
    }

private:
    fs::path path_;
};

// Binary mode keeps the bytes as written, so the result can be compared with what was sent. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A records table the test answers by hand. Answers given reach the game at
// its next poll, as a network's would.
class HandTable : public HttpClient {
public:
    // The state the game sees through its pointer. Until an answer is copied in, done is false and
    // status 0, which counts neither as success nor as an error.
    class Request : public HttpRequest {
    public:
        bool IsDone() const override { return done; }
        bool Succeeded() const override { return done && error.empty(); }
        std::string Error() const override { return error; }
        std::string Body() const override { return body; }
        long Status() const override { return status; }
        bool done = false;
        long status = 0;
        std::string body, error;
    };
    struct Call {
        std::string method, url, body;
        std::shared_ptr<Request> request;
        std::shared_ptr<Request> answer;  // handed over at the next poll
    };

    std::shared_ptr<HttpRequest> Get(const std::string& url) override { return Add("GET", url, ""); }
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& body, const std::string&) override {
        return Add("POST", url, body);
    }
    // Copies the answer into the Request the game already holds, so its pointer stays good. The
    // exchange empties the slot, so an answer is delivered once.
    void Poll() override {
        for (Call& c : calls)
            if (c.answer) *c.request = *std::exchange(c.answer, nullptr);
    }

    // status 0: the server cannot be reached.
    void Answer(std::size_t i, long status, const std::string& body) {
        auto a = std::make_shared<Request>();
        a->done = true;
        a->status = status;
        a->body = body;
        // An unreachable server and a status of 400 or more both finish the request with an error.
        // The body is kept beside it, so the game can still read the table's reason.
        if (status == 0) a->error = "Could not connect to server";
        else if (status >= 400) a->error = "HTTP " + std::to_string(status);
        // Nothing changes for the game yet; the answer waits here for Poll. at() throws if the
        // call was never made, which fails the test instead of writing past the end.
        calls.at(i).answer = a;
    }
    std::vector<Call> calls;

private:
    // Calls are kept in the order they were made, and that index is what Answer takes. A new call
    // may move the vector's storage, so references into it must not be held across a step that can
    // send.
    std::shared_ptr<HttpRequest> Add(const std::string& method, const std::string& url, const std::string& body) {
        auto r = std::make_shared<Request>();
        calls.push_back({method, url, body, r, nullptr});
        return r;
    }
};

// A run of the game with a data folder, as the app starts one.
struct DataRun {
    // With an http client the game talks to the test's own table; with null it starts its embedded
    // one. An empty name leaves the setting unset instead of storing an empty string.
    DataRun(const DataFolder& folder, std::shared_ptr<HttpClient> http, bool autopilot, const std::string& name = "Ana") {
        store->SetInt("MostrarAlInicio", 0);
        if (!name.empty()) store->SetString("nombre", name);
        RunSetup setup;
        setup.seed = 7;
        setup.systemLanguage = SystemLanguage::English;
        setup.store = store;
        setup.dataDir = folder.path();
        setup.autopilot = autopilot;
        setup.out = &dumps;
        if (http) {
            setup.http = std::move(http);
            setup.recordsUrl = "http://table.test";
        } else {
            setup.embeddedRecords = true;
        }
        std::string error;
        // A fatal gtest assertion cannot be used in a constructor, so a failed start throws, and
        // gtest reports the exception as the test's failure.
        if (!game.Start(std::move(setup), error)) throw std::runtime_error(error);
    }
    // Steps the game until done() holds or the given game seconds, not real ones, have passed. The
    // condition is tested first, so one that already holds costs no step. Callers pass a condition
    // that is always false just to let time go by.
    template <typename F>
    bool StepUntil(F&& done, double seconds) {
        const double end = Time::time + seconds;
        while (!done()) {
            if (Time::time >= end) return false;
            game.Step();
        }
        return true;
    }
    // Exactly one object may bear the name, or the tap would be ambiguous. The assertion leaves
    // Tap alone, not the test that called it.
    void Tap(const std::string& name) {
        auto found = game.scene().FindAll(name);
        ASSERT_EQ(found.size(), 1u) << name;
        game.Step([&] { game.scene().ui.Tap(*found.front(), 1); });
    }
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    // Declared before game, which is given its address as output, so it is still alive while game
    // is destroyed.
    std::ostringstream dumps;
    GameRun game;
};

// Reads class-wide state, not a particular run's, so one game at a time can be followed this way.
bool Over() { return GameControl::estado == GameControl::Estado::gameover; }

// A quick game for the hand-answered table: its clock is cut short and it is
// given its points, which the table here does not check.
void QuickNewBest(DataRun& run) {
    ASSERT_TRUE(run.StepUntil([] { return GameControl::estado == GameControl::Estado::inicio; }, 12));
    run.StepUntil([] { return false; }, 1);  // the menu's slide
    run.Tap("BtPlay");
    ASSERT_TRUE(run.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
    GameControl::tiempo = 0.1f;
    // Each test starts from a fresh store, so 1500 is a new best. The same number comes back in
    // the table's query, as puntos=1500.
    GameControl::puntos = 1500;
    ASSERT_TRUE(run.StepUntil(Over, 5));
}

// Asks a table directly, without a game, and returns the body of its answer. The name goes into
// the URL unescaped, so it must hold plain characters.
std::string Table(EmbeddedRecordsClient& table, const std::string& name, int points) {
    auto r = table.Get(std::string(EmbeddedRecordsClient::kBaseUrl) + "/emberkeep/consultar.php?nombre=" + name +
                       "&puntos=" + std::to_string(points));
    // At most 1000 rounds of 10 ms, about ten seconds. A table that never answers then fails the
    // expectation below instead of hanging the test.
    for (int i = 0; i < 1000 && !r->IsDone(); ++i) {
        table.Poll();
        if (!r->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(r->Succeeded()) << r->Error();
    return r->Body();
}

}  // namespace

// Three stages: a piloted game is recorded and refused, a claim of its score is then looked up in
// the same database, and the text is replayed. The inner scope ends the first game before the
// later stages begin, so text and reached are declared outside it.
TEST(NewBestReplay, AnAutopilotGameIsRefusedByTheGamesOwnTableAndItsFileReplaysToTheScore) {
    DataFolder folder;
    std::string text;
    int reached = 0;
    {
        // A first game: the name is chosen while it is played, so the
        // recording's settings at the start hold none.
        DataRun run(folder, nullptr, true, "");
        ASSERT_NE(run.game.outbox(), nullptr);
        ASSERT_TRUE(run.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 30));
        run.store->SetString("nombre", "Ana");
        ASSERT_TRUE(run.StepUntil(Over, 3000)) << "the pilot's game did not end; its clock shows " << GameControl::tiempo;
        // Copied now because the score is class-wide and the replay at the end overwrites it.
        reached = GameControl::puntos;
        ASSERT_GT(reached, 0) << "the pilot burnt nothing";
        EXPECT_EQ(run.store->GetInt("best_score"), reached);
        // Written at the step the game ended, before any answer.
        auto files = folder.Replays();
        ASSERT_EQ(files.size(), 1u);
        text = ReadAll(files[0]);
        // rfind with position 0 can match at the very start alone, so this tests for a prefix.
        EXPECT_EQ(text.rfind("# emberkeep recorded game\n", 0), 0u);
        EXPECT_EQ(text.find("# setting nombre "), std::string::npos);
        EXPECT_NE(text.find("\n# autopilot\n"), std::string::npos) << "the header does not say who played";
        // Read by the table (which verifies) while the game goes on.
        testing::internal::CaptureStderr();
        // The limit is on the real clock: frames step much faster than game time suggests, while
        // the table needs real time to play the recording. The short sleep keeps the loop from
        // spinning.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (run.game.outbox()->sending() && std::chrono::steady_clock::now() < deadline) {
            run.game.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(run.game.outbox()->sending());
        EXPECT_NE(log.find("(HTTP 403): the recorded game was played by the autopilot"), std::string::npos) << log;
        EXPECT_TRUE(folder.Replays().empty()) << "the refused recording was kept to be sent again";
    }
    // Nor does the claim that follows enter the table: nothing was verified.
    GameReplayPlayer player;
    // The player is declared before the client that is given its address, so it outlives it.
    auto verifying = EmbeddedRecordsClient::Open(folder.path() + "/records.db", nullptr, &player);
    ASSERT_TRUE(verifying);
    EXPECT_EQ(Table(*verifying, "Ana", reached), "");
    verifying.reset();

    // Last: it takes the game's class-wide state over.
    Replay::Result replay = Replay::Run(text);
    ASSERT_TRUE(replay.ok) << replay.error;
    EXPECT_EQ(replay.score, reached);
}

// Plays a fresh game for each answer and checks two things: whether the file stays to be sent
// again, and whether a refusal is logged. Here 200 ends it silently, 0, 500 and 503 keep it
// silently, and the 4xx answers end it with a log line.
TEST(NewBestReplay, EachAnswerKeepsOrEndsTheRecording) {
    struct Case {
        long status;
        std::string body;
        bool kept;
        bool logged;
    } cases[] = {
        {200, "verified_1500\n", false, false},
        {0, "", true, false},  // the table cannot be reached
        {503, "too many recorded games are waiting to be played; try again later\n", true, false},
        {500, "", true, false},
        {400, "the recorded game could not be played: bad line\n", false, true},
        {409, "the game was recorded by build 'x'\n", false, true},
        {413, "a recorded game is at most 1 MiB\n", false, true},
        {403, "the name is another player's: a game of another install was verified under it\n", false, true},
    };
    for (const Case& c : cases) {
        // Names the status in any failure inside the loop, since all the cases share the same
        // lines.
        SCOPED_TRACE("HTTP " + std::to_string(c.status));
        DataFolder folder;
        auto table = std::make_shared<HandTable>();
        DataRun run(folder, table, false);
        QuickNewBest(run);
        ASSERT_EQ(table->calls.size(), 1u);
        EXPECT_EQ(table->calls[0].method, "POST");
        EXPECT_EQ(table->calls[0].url, "http://table.test/emberkeep/replay");
        // A reference into the vector of calls; it is last used before the steps below, which
        // could add a call and move it.
        const std::string& sent = table->calls[0].body;
        EXPECT_EQ(sent.rfind("# emberkeep recorded game\n", 0), 0u);
        // Guards the next line: on a shorter text size() - 6 would wrap round, as the type is
        // unsigned, and substr would throw.
        ASSERT_GT(sent.size(), 6u);
        EXPECT_EQ(sent.substr(sent.size() - 6), " quit\n") << "the recording does not end with its quit";
        ASSERT_EQ(folder.Replays().size(), 1u);
        // The file as recorded; the send names the player as now stored.
        const std::string file = ReadAll(folder.Replays()[0]);
        EXPECT_EQ(file.find("# player "), std::string::npos);
        // The install's key goes with the send only: never into the file.
        const std::string key = run.store->GetString(Prefs::clave_records);
        ASSERT_EQ(key.size(), 64u);
        EXPECT_EQ(file.find(key), std::string::npos);
        EXPECT_EQ(file.find(Prefs::clave_records), std::string::npos);
        EXPECT_EQ(sent, ReplayOutbox::WithPlayer(file, "Ana", key));
        EXPECT_NE(sent.find("\n# key " + key + "\n"), std::string::npos);
        // Cuts out the first two lines. The first newline is at index 25, the search goes on from
        // 26 and finds the second at 40, so the first 41 characters are compared.
        EXPECT_EQ(sent.substr(0, sent.find('\n', sent.find('\n') + 1) + 1),
                  "# emberkeep recorded game\n# player \"Ana\"\n");

        testing::internal::CaptureStderr();
        table->Answer(0, c.status, c.body);
        // Two steps, so the result does not depend on whether a frame looks at the outbox before
        // or after it polls the client.
        run.game.Step();
        run.game.Step();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(folder.Replays().size(), c.kept ? 1u : 0u);
        // Compares presence with the expectation, so an unexpected log line fails as surely as a
        // missing one.
        EXPECT_EQ(log.find("refused a recorded game (HTTP " + std::to_string(c.status) + ")") != std::string::npos,
                  c.logged)
            << log;
    }
}

TEST(NewBestReplay, ABestPlayedBeforeANameIsChosenWaitsForTheName) {
    DataFolder folder;
    auto table = std::make_shared<HandTable>();
    DataRun run(folder, table, false, "");
    QuickNewBest(run);
    // Six seconds past the end of the game leave time for a wrong send to show itself.
    run.StepUntil([] { return false; }, 6);
    // The message is evaluated on failure alone, so calls[0] is not touched when the list is empty
    // as expected.
    EXPECT_TRUE(table->calls.empty()) << "a game with no player was sent: " << table->calls[0].url;
    ASSERT_EQ(folder.Replays().size(), 1u) << "the recording was not kept for later";
    // Read before the button is pressed, so the body sent can be compared with the file as it
    // waited.
    const std::string kept = ReadAll(folder.Replays()[0]);

    // Once there is a name, the records button sends what waits.
    run.store->SetString("nombre", "Ana");
    run.Tap("BtRecords");
    ASSERT_FALSE(table->calls.empty()) << "the named player's records press sent nothing";
    EXPECT_EQ(table->calls[0].method, "POST");
    EXPECT_EQ(table->calls[0].body, ReplayOutbox::WithPlayer(kept, "Ana", run.store->GetString(Prefs::clave_records)));
}

TEST(NewBestReplay, TheRecordsButtonSendsWhatIsLeftAndAsksForTheTableOnceItIsAnswered) {
    DataFolder folder;
    auto table = std::make_shared<HandTable>();
    DataRun run(folder, table, false);
    QuickNewBest(run);
    ASSERT_EQ(table->calls.size(), 1u);
    table->Answer(0, 503, "busy\n");
    // The game-over panel and the menu come back.
    run.StepUntil([] { return false; }, 6);
    ASSERT_EQ(folder.Replays().size(), 1u);
    // The expected body is built while the file still exists; after the 200 below it is gone.
    const std::string kept =
        ReplayOutbox::WithPlayer(ReadAll(folder.Replays()[0]), "Ana", run.store->GetString(Prefs::clave_records));

    run.Tap("BtRecords");
    ASSERT_EQ(table->calls.size(), 2u) << "the records button sent nothing";
    EXPECT_EQ(table->calls[1].method, "POST");
    EXPECT_EQ(table->calls[1].body, kept);
    // The table is not asked while the recording is on its way, and the frames go on.
    const auto frames = run.game.steps();
    // Two seconds with the resend unanswered: frames must go on, and no GET may slip in before the
    // answer.
    run.StepUntil([] { return false; }, 2);
    EXPECT_GT(run.game.steps(), frames);
    ASSERT_EQ(table->calls.size(), 2u) << table->calls.back().url;
    table->Answer(1, 200, "verified_1500\n");
    run.game.Step();
    run.game.Step();
    ASSERT_EQ(table->calls.size(), 3u);
    EXPECT_EQ(table->calls[2].method, "GET");
    EXPECT_EQ(table->calls[2].url.rfind("http://table.test/emberkeep/consultar.php?nombre=Ana&puntos=1500", 0), 0u)
        << table->calls[2].url;
    EXPECT_TRUE(folder.Replays().empty());

    // With nothing left to send, a press asks for the table at once.
    table->Answer(2, 0, "");
    // The query was answered as unreachable, so nothing is in flight when the screen is left.
    run.StepUntil([] { return false; }, 3);
    run.Tap("BtBack");
    run.StepUntil([] { return false; }, 2);
    // Counted afresh instead of assuming three, so that what follows depends on the second press
    // alone.
    const std::size_t before = table->calls.size();
    run.Tap("BtRecords");
    run.game.Step();
    ASSERT_EQ(table->calls.size(), before + 1);
    EXPECT_EQ(table->calls.back().method, "GET");
}

// ---- The waiting folder holds only what the game wrote there ----

namespace {
// The temporary stream is closed at the end of the statement, so the bytes are written out before
// the caller goes on.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
}  // namespace

// Puts seven entries in the waiting folder, of which one is a game's own regular file. That one is
// sent and stays; the links, the pipe and the oversized file are removed with a logged reason, and
// the player's notes are left alone.
TEST(ReplayOutbox, OnlyTheGamesOwnRegularFilesAreReadAndSent) {
    DataFolder folder;
    const std::string replays = folder.path() + "/replays";
    fs::create_directories(replays);
    // Outside the folder, a file nobody means to send (/etc/shadow, say).
    const std::string secret = folder.path() + "/secret";
    WriteBytes(secret, "root:SECRET:19000::::::\n");
    const std::string game = "# emberkeep recorded game\n# seed 1\n# dt 0.0166667\n1.000000 quit\n";
    WriteBytes(replays + "/1700000000001-10-1.txt", game);
    fs::create_symlink(secret, replays + "/1700000000002-10-2.txt");
    // A link to a genuine recording is turned away as well; if it were followed, the same game
    // would be sent twice.
    fs::create_symlink(replays + "/1700000000001-10-1.txt", replays + "/1700000000003-10-3.txt");
    // Opening a pipe to read normally blocks until someone writes, so an outbox that opened it
    // without checking would hang here.
    ASSERT_EQ(mkfifo((replays + "/1700000000004-10-4.txt").c_str(), 0600), 0);
    // 3 << 20 is 3,145,728 bytes, or 3 MiB, under a well-formed name, so size is the one reason to
    // refuse it.
    WriteBytes(replays + "/1700000000005-10-5.txt", std::string(3 << 20, '#'));  // past what the table takes
    // A well-formed name on a directory must not lead to a send either; the single call expected
    // below covers it.
    fs::create_directories(replays + "/1700000000006-10-6.txt");
    WriteBytes(replays + "/notes.txt", "the player's own notes\n");  // not a name the game gives

    // Declared before the outbox, which works through it, so it is destroyed after it.
    HandTable table;
    ReplayOutbox outbox(replays, table, "http://table.test/emberkeep/replay", [] { return std::string("Ana"); });
    testing::internal::CaptureStderr();
    outbox.SendPending();
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(table.calls.size(), 1u) << log;
    EXPECT_EQ(table.calls[0].body, ReplayOutbox::WithPlayer(game, "Ana"));
    EXPECT_EQ(ReadAll(secret), "root:SECRET:19000::::::\n") << "what a link pointed at was touched";
    // No answer has been given yet, so the file sent has to be there still.
    EXPECT_TRUE(fs::exists(replays + "/1700000000001-10-1.txt"));
    EXPECT_TRUE(fs::exists(replays + "/notes.txt")) << "a file that is not the game's was let go";
    for (const char* gone : {"/1700000000002-10-2.txt", "/1700000000003-10-3.txt", "/1700000000004-10-4.txt",
                             "/1700000000005-10-5.txt"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(replays + gone))) << gone << " was kept";
    EXPECT_NE(log.find("symbolic link"), std::string::npos) << log;
    EXPECT_NE(log.find("not a regular file"), std::string::npos) << log;
    EXPECT_NE(log.find("larger than the records table takes"), std::string::npos) << log;
    // The reason for a refusal may be printed, but nothing of what the link led to.
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

TEST(ReplayOutbox, AtMostAFixedNumberWaitAndTheOldestAreLetGo) {
    DataFolder folder;
    HandTable table;
    // No name yet: nothing is sent and everything kept waits.
    ReplayOutbox outbox(folder.path() + "/replays", table, "http://table.test/emberkeep/replay",
                        [] { return std::string(); });
    // Five more than the limit, so games 0 to 4 must go and game 5 becomes the oldest left.
    const std::size_t kept = ReplayOutbox::kMaxWaiting + 5;
    testing::internal::CaptureStderr();
    std::string error;
    for (std::size_t i = 0; i < kept; ++i) {
        // Keep reports success past the limit too: room is made by dropping an old recording, not
        // by turning the new one away.
        ASSERT_TRUE(outbox.Keep("# game " + std::to_string(i) + "\n", &error)) << error;
        // The names order by the clock's milliseconds: one game per tick.
        const auto now = std::chrono::system_clock::now();
        while (std::chrono::system_clock::now() - now < std::chrono::milliseconds(2)) std::this_thread::yield();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    std::vector<std::string> waiting = folder.Replays();
    // The folder lists in no set order. The names begin with the time in milliseconds, so sorting
    // them as text puts the oldest first.
    std::sort(waiting.begin(), waiting.end());
    ASSERT_EQ(waiting.size(), ReplayOutbox::kMaxWaiting) << log;
    EXPECT_EQ(ReadAll(waiting.front()), "# game 5\n") << "not the oldest were let go";
    EXPECT_EQ(ReadAll(waiting.back()), "# game " + std::to_string(kept - 1) + "\n");
    EXPECT_NE(log.find("let go"), std::string::npos) << log;
    EXPECT_TRUE(table.calls.empty());
}

// Control sequences in a server's answer could steer the player's terminal when logged. The
// literal is split after \x9b because the hex escape would otherwise take the 2 that follows as
// another digit.
TEST(ReplayOutbox, TheTablesWordsReachTheTerminalPrintable) {
    DataFolder folder;
    HandTable table;
    ReplayOutbox outbox(folder.path() + "/replays", table, "http://table.test/emberkeep/replay",
                        [] { return std::string("Ana"); });
    std::string error;
    ASSERT_TRUE(outbox.Keep("# emberkeep recorded game\n1.000000 quit\n", &error)) << error;
    // With a name at hand Keep sends straight away, without a call to SendPending.
    ASSERT_EQ(table.calls.size(), 1u);
    // A hostile table's refusal: a window title (OSC), colours (CSI), a bell, a C1 control.
    table.Answer(0, 400, "refused \x1b]0;owned\x07 \x1b[31mred\x1b[0m \xc2\x9b" "2J end\n");
    testing::internal::CaptureStderr();
    // No game runs here to do this: the client must be polled first to finish the request, and
    // then the outbox to read and log it.
    table.Poll();
    outbox.Poll();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("refused a recorded game (HTTP 400)"), std::string::npos) << log;
    EXPECT_NE(log.find("end"), std::string::npos) << "the words themselves were lost: " << log;
    // The cast matters where char is signed: a byte of 0x80 or more would be negative and count as
    // below 0x20. Newlines are allowed, since the log's own lines end with them.
    for (char c : log) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << int(c) << " in " << log;
    // The loop above cannot catch this one: c2 9b is the UTF-8 form of the control U+009B, and
    // both its bytes are above 0x20.
    EXPECT_EQ(log.find("\xc2\x9b"), std::string::npos) << log;
}
