// Scripted headless runs of the game through its menu screens: a name typed
// and saved, the records table fetched from a records server on loopback,
// and the share request as the state dump reports it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "RecordsServer.h"
#include "RunGame.h"
#include "platform/HttpClient.h"
#include "platform/native/CurlHttpClient.h"

namespace {
// The value of a string field in one JSON line; "null" for a null field.
std::string StringField(const std::string& line, const std::string& field) {
    std::string key = "\"" + field + "\":";
    std::size_t at = line.find(key);
    if (at == std::string::npos) return "<missing>";
    at += key.size();
    if (line.compare(at, 4, "null") == 0) return "null";
    if (line[at] != '"') return "<not a string>";
    std::string out;
    for (std::size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            char e = line[++i];
            out += e == 'n' ? '\n' : e;
        } else {
            out += line[i];
        }
    }
    return out;
}

double NumberField(const std::string& line, const std::string& field) {
    std::size_t at = line.find("\"" + field + "\":");
    return at == std::string::npos ? -1e9 : std::stod(line.substr(at + field.size() + 3));
}

// The inspect lines of a run, by object name.
std::map<std::string, std::string> Inspected(const RunResult& r) {
    std::map<std::string, std::string> out;
    for (const std::string& line : r.lines)
        if (line.rfind("{\"inspect\":", 0) == 0) out[StringField(line, "inspect")] = line;
    return out;
}

bool Submit(const std::string& base, const std::string& name, int points) {
    CurlHttpClient http;
    auto r = http.Get(base + "/emberkeep/consultar.php?nombre=" + HttpClient::EscapeQueryValue(name) +
                      "&puntos=" + std::to_string(points));
    for (int i = 0; i < 500 && !r->IsDone(); ++i) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return r->Succeeded();
}

TEST(RecordsScript, ANameTypedAndSavedThenTheTableFromTheServer) {
    std::string dir = TempDir("records-script");
    records::ServerOptions options;
    options.dbPath = dir + "/records.db";
    options.accessLog = false;
    options.threads = 1;
    records::RecordsServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    for (auto [name, points] : std::vector<std::pair<std::string, int>>{{"Ñandú", 9000}, {"Jürgen", 7000}, {"Ana", 5}})
        ASSERT_TRUE(Submit(server.BaseUrl(), name, points)) << name;

    std::string script =
        "# the first launch shows how to play after the presentation\n"
        "11.5 click BtBack\n"
        "13 click BtRecords\n"
        "14.5 type mainInputField   Zoë_Ember \n"
        "15 click BtGuardaNombre\n"
        "15.5 inspect mainInputField\n"
        "16 click BtBack\n"
        "17.5 click BtRecords\n";
    // A headless run goes far faster than the clock on the wall, and the reply
    // comes over a real socket: look long after it, in game time, when the
    // table is filled and the climb is over.
    const std::string at = "120 ";
    script += at + "inspect Canvas_Records\n";
    for (int r = 0; r < 10; ++r)
        script += at + "inspect Nombres" + std::to_string(r) + "\n" + at + "inspect Puntos" + std::to_string(r) + "\n";
    // The player row beside the place it climbed to.
    script += at + "inspect TxPuesto3\n" + at + "inspect Flechas\n" + at + "dump\n" + at + "quit\n";
    RunResult run = RunGame("--headless --lang en --seed 3 --data-dir " + dir + "/data --records-url " +
                            server.BaseUrl() + " --script " + WriteFile(dir, "records.txt", script));
    ASSERT_EQ(run.status, 0) << run.err;
    auto seen = Inspected(run);
    EXPECT_EQ(StringField(seen["mainInputField"], "text"), "Zoë Ember");
    EXPECT_NE(seen["Canvas_Records"].find("\"active\":true"), std::string::npos) << seen["Canvas_Records"];
    const char* names[] = {"Ñandú", "Jürgen", "Ana", "", "", "", "", "", "", "Zoë Ember"};
    const char* points[] = {"9000", "7000", "5", "", "", "", "", "", "", "0"};
    for (int r = 0; r < 10; ++r) {
        std::string i = std::to_string(r);
        EXPECT_EQ(StringField(seen["Nombres" + i], "text"), names[r]) << r;
        EXPECT_EQ(StringField(seen["Puntos" + i], "text"), points[r]) << r;
    }
    // With no points the player passes only the empty places.
    EXPECT_NEAR(NumberField(seen["Nombres9"], "y"), NumberField(seen["TxPuesto3"], "y"), 5);
    EXPECT_NEAR(NumberField(seen["Flechas"], "y"), NumberField(seen["Nombres9"], "y"), 0.01);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines.back().find("\"nombre\":\"Zoë Ember\""), std::string::npos) << run.lines.back();
    server.Stop();
}

TEST(RecordsScript, WithNoServerGivenTheGameKeepsItsOwnTableFromRunToRun) {
    std::string dir = TempDir("embedded-records");
    // One player saves a name and opens the records; the next one, on another
    // game's copy of the table, finds the first there.
    auto play = [&](const std::string& player, const std::string& data) {
        std::string script = "11.5 click BtBack\n13 click BtRecords\n14.5 type mainInputField " + player +
                             "\n15 click BtGuardaNombre\n16 click BtBack\n17.5 click BtRecords\n"
                             "60 inspect Nombres0\n60 inspect Puntos0\n60 inspect Nombres1\n60 quit\n";
        return RunGame("--headless --lang en --seed 3 --data-dir " + data + " --script " +
                       WriteFile(dir, player + ".txt", script));
    };
    RunResult first = play("Ana", dir + "/one");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    ASSERT_TRUE(std::filesystem::exists(dir + "/one/records.db"));
    std::filesystem::create_directories(dir + "/two");
    std::filesystem::copy_file(dir + "/one/records.db", dir + "/two/records.db");
    RunResult second = play("Bea", dir + "/two");
    ASSERT_EQ(second.status, 0) << second.err;
    auto seen = Inspected(second);
    EXPECT_EQ(StringField(seen["Nombres0"], "text"), "Ana") << seen["Nombres0"];
    EXPECT_EQ(StringField(seen["Puntos0"], "text"), "0") << seen["Puntos0"];
    // The player's own row is shown beside the table, not in it.
    EXPECT_EQ(StringField(seen["Nombres1"], "text"), "") << seen["Nombres1"];
}

TEST(RecordsScript, TheDumpListsEachShareRequestOnceAsItsBridgeCalls) {
    std::string dir = TempDir("share-script");
    std::string script =
        "11.5 click BtBack\n"
        "13 click BtCreditos\n"
        "14 click BtCompartir\n"
        "14.5 dump\n"
        "15 dump\n"
        "15 quit\n";
    RunResult run = RunGame("--headless --lang es --seed 3 --data-dir " + dir + "/data --script " +
                            WriteFile(dir, "share.txt", script));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.lines.size(), 2u);
    const std::string& first = run.lines[0];
    const char* calls[] = {
        R"({"op":"new","class":"android.content.Intent","args":[],"result":{"object":1}})",
        R"({"op":"static_field","class":"android.content.Intent","name":"ACTION_SEND","result":"android.intent.action.SEND"})",
        R"({"op":"call","object":1,"name":"setAction","args":["android.intent.action.SEND"],"result":null})",
        R"({"op":"call","object":1,"name":"setType","args":["text/plain"],"result":null})",
        R"({"op":"call","object":1,"name":"putExtra","args":["android.intent.extra.SUBJECT","EmberkeepMe gusta este juego"],"result":null})",
        R"({"op":"call","object":1,"name":"putExtra","args":["android.intent.extra.TITLE","Emberkeep"],"result":null})",
        R"({"op":"call","object":1,"name":"putExtra","args":["android.intent.extra.TEXT","https://play.google.com/store/apps/details?id=com.emberforge.emberkeep"],"result":null})",
        R"({"op":"static_call","class":"android.content.Intent","name":"createChooser","args":[{"object":1},"Share Via"],"result":{"object":2}})",
        R"({"op":"activity","result":{"object":3}})",
        R"({"op":"call","object":3,"name":"startActivity","args":[{"object":2}],"result":null}]])",
    };
    std::size_t at = first.find("\"share\":[[");
    ASSERT_NE(at, std::string::npos) << first;
    for (const char* call : calls) {
        std::size_t found = first.find(call, at);
        EXPECT_NE(found, std::string::npos) << call;
        if (found != std::string::npos) at = found;
    }
    // A request is reported by the first dump after it, and only there.
    EXPECT_NE(run.lines[1].find("\"share\":[]"), std::string::npos);
}
// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(RecordsScript, OnTheDesktopSharingOpensAMailDraftWithTheStorePage) {
    std::string dir = TempDir("desktop-share");
    std::filesystem::create_directories(dir + "/bin");
    // The system's handler for addresses, replaced by one that writes them down.
    std::string opener = WriteFile(dir + "/bin", "xdg-open", "#!/bin/sh\necho \"$@\" >> " + dir + "/opened.txt\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ScopedEnv path("PATH", dir + "/bin:" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    std::string script = "11.5 click BtBack\n13 click BtCreditos\n14 click BtCompartir\n14.5 dump\n14.6 quit\n";
    RunResult run = RunGame("--windowed --lang en --data-dir " + dir + "/data --script " +
                            WriteFile(dir, "share.txt", script));
    if (run.status == 1) GTEST_SKIP() << "no window here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string draft =
        "mailto:?subject=EmberkeepI%20like%20this%20game&body=https%3A%2F%2Fplay.google.com%2Fstore%2Fapps%2F"
        "details%3Fid%3Dcom.emberforge.emberkeep";
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines.back().find("\"urls\":[\"" + draft + "\"]"), std::string::npos) << run.lines.back();
    EXPECT_NE(run.lines.back().find("\"share\":[[{\"op\":\"new\""), std::string::npos);
    // The address reached the system's handler (it runs in the background: give it a moment).
    std::string opened;
    for (int i = 0; i < 100 && opened.empty(); ++i) {
        std::ifstream in(dir + "/opened.txt");
        std::getline(in, opened);
        if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(opened, draft);
}
}  // namespace
