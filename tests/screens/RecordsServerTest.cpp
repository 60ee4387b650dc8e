// The records screen against the project's records server on loopback:
// names with accents travel both ways and the player's own entry is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <random>
#include <thread>

#include "RecordsServer.h"
#include "app/GameReplayPlayer.h"
#include "app/Recorder.h"
#include "app/Script.h"
#include "ScreensGame.h"
#include "platform/HttpClient.h"
#include "platform/native/CurlHttpClient.h"

namespace {
// A temporary folder for the server's database. It is declared before the server in each test and
// so is deleted after the server is gone.
class ServerFolder {
public:
    ServerFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("ek-screens-records-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~ServerFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// One submission straight to the server, as another player's game would send it.
bool Submit(CurlHttpClient& http, const std::string& base, const std::string& name, int points) {
    auto r = http.Get(base + "/emberkeep/consultar.php?nombre=" + HttpClient::EscapeQueryValue(name) +
                      "&puntos=" + std::to_string(points));
    // At most 500 rounds of 10 ms, about five seconds. The request makes progress only through
    // Poll, so waiting without it would never end it.
    for (int i = 0; i < 500 && !r->IsDone(); ++i) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop also ends when the time is up, so IsDone is asked again and an unfinished request
    // counts as a failure.
    return r->IsDone() && r->Succeeded();
}

TEST(RecordsServer, AccentedNamesTravelBothWaysAndTheOwnEntryIsSkipped) {
    ServerFolder folder;
    records::ServerOptions options;
    options.dbPath = folder.File("records.db");
    options.accessLog = false;
    options.threads = 1;
    records::RecordsServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    // Has its own client, apart from the one the game uses, so its requests are polled by Submit
    // and not by the game's frames.
    CurlHttpClient seeder;
    // Zoë is on the server with 500 while the game below stores the same name with 700. The two
    // scores differ so that the rows reveal which of them is shown.
    for (auto [name, points] : std::vector<std::pair<std::string, int>>{
             {"Ñandú", 900}, {"Jürgen", 800}, {"Łukasz", 600}, {"Zoë", 500}})
        ASSERT_TRUE(Submit(seeder, server.BaseUrl(), name, points)) << name;

    ScreensGame g([](MemoryStore& s) {
        s.SetString("nombre", "Zoë");
        s.SetInt("best_score", 700);
    });
    // Has to be set before the records button is clicked, since that click sends the request.
    CanvasRecords::baseUrl = server.BaseUrl();
    g.game.ToMenu();
    g.Click("BtRecords");
    // The canvas becomes the active one only after the answer has come in. On failure the notice
    // on the screen is printed as the reason.
    ASSERT_TRUE(g.AwaitNetwork([&] { return GameControl::CanvasActivado == g.game.Find("Canvas_Records"); }))
        << g.TextOf("tx_avisos");
    EXPECT_EQ(g.TextOf("Nombres0"), "Ñandú");
    EXPECT_EQ(g.TextOf("Puntos0"), "900");
    EXPECT_EQ(g.TextOf("Nombres1"), "Jürgen");
    EXPECT_EQ(g.TextOf("Nombres2"), "Łukasz");
    // The server sent four entries, but the player's own is left out, so only three rows are
    // filled and this one stays empty.
    EXPECT_EQ(g.TextOf("Nombres3"), "");
    EXPECT_EQ(g.TextOf("Nombres9"), "Zoë");
    EXPECT_EQ(g.TextOf("Puntos9"), "700");
    // The player row climbs past the empty places and Łukasz, to third place.
    g.StepSeconds(1 + 9 * 0.55);
    const auto& home = CanvasRecords::Instance->Posiciones_Y;
    // The rows may be moved as a whole from their home positions. Row 0 takes no part in the
    // climb, so its distance from home is that common shift, and it is added to the home of index
    // 2.
    float shift = g.Y("Nombres0") - home[0];
    EXPECT_NEAR(g.Y("Nombres9"), home[2] + shift, 5);
    server.Stop();
}
}  // namespace

TEST(RecordsServer, ARecordedGamePostedOverHttpIsPlayedAgainOrRefused) {
    ServerFolder folder;
    // The server is given only a pointer to the player, so the player is declared first and
    // outlives it.
    GameReplayPlayer player;
    records::ServerOptions options;
    options.dbPath = folder.File("records.db");
    options.accessLog = false;
    options.threads = 1;
    options.player = &player;
    options.verify = true;
    records::RecordsServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    // Half a second of the presentation, then a quit: nothing scored.
    auto game = [](const std::string& build) {
        // Version, build and step length come from the running program, so the recording matches
        // it unless a case asks for another build. Exact writes the step as text for the replay to
        // read back.
        return "# emberkeep recorded game\n# version " EMBERKEEP_VERSION "\n# build " + build +
               "\n# seed 3\n# dt " + Script::Exact(1.0f / 60.0f) + "\n# key " + std::string(64, 'b') +
               "\n# setting nombre text \"Ana\"\n0.5 quit\n";
    };
    struct Case {
        std::string body;
        long status;
        std::string starts;
    } cases[] = {
        {game(Recorder::BuildName()), 200, "verified_0\n"},
        {"no recorded game here\n", 400, "not a recorded game"},
        {game("another compiler"), 409, "the game was recorded by build"},
        // The name the game sends over the one the run started with.
        {"# emberkeep recorded game\n# player \"Bea\"\n" + game(Recorder::BuildName()).substr(26), 200, "verified_0\n"},
        {"# emberkeep recorded game\n# player \"\"\n" + game(Recorder::BuildName()).substr(26), 400,
         "the recorded game's player name"},
        {"# emberkeep recorded game\n# player Bea\n" + game(Recorder::BuildName()).substr(26), 400,
         "recorded game line 2: a bad 'player' line"},
    };
    CurlHttpClient http;
    for (const Case& c : cases) {
        // Forty characters cover the 26 of the first line and the 14 of a player line such as
        // Bea's, enough to tell the player cases apart.
        SCOPED_TRACE(c.body.substr(0, 40));
        auto r = http.Post(server.BaseUrl() + "/emberkeep/replay", c.body, "text/plain; charset=utf-8");
        // Waits up to 20 seconds, longer than Submit does, because the server has to play the game
        // through before it can answer with a verified score.
        for (int i = 0; i < 2000 && !r->IsDone(); ++i) {
            http.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(r->IsDone());
        EXPECT_EQ(r->Status(), c.status) << r->Body();
        EXPECT_EQ(r->Succeeded(), c.status == 200) << r->Error();
        // With position 0, rfind can only match at the very start, so this is a test for a prefix:
        // the messages may go on with details that are not fixed here.
        EXPECT_EQ(r->Body().rfind(c.starts, 0), 0u) << r->Body();
    }
    server.Stop();
}
