// A recorded game played again in-process from its text alone, as a
// verifier of submitted games would: the same state, byte for byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <streambuf>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/Replay.h"
#include "app/RunLoop.h"
#include "platform/MemoryStore.h"
#include "platform/Time.h"
#include "services/Prefs.h"

namespace {
// A run of the autopilot recorded into text; `dumps` gets what it printed.
std::string Record(std::uint64_t seed, double seconds, std::string& dumps) {
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("MostrarAlInicio", 0);
    store->SetString("nombre", "Ana \"la\" Roja");
    RunSetup setup;
    setup.seed = seed;
    setup.systemLanguage = SystemLanguage::Spanish;
    setup.store = store;
    setup.network = false;
    setup.autopilot = true;
    setup.seconds = seconds;
    std::string error;
    EXPECT_TRUE(Script::Parse(std::to_string(seconds) + " dump\n", setup.script, error)) << error;
    std::ostringstream out, record;
    setup.out = &out;
    setup.record = &record;
    {
        GameRun run;
        EXPECT_TRUE(run.Start(std::move(setup), error)) << error;
        EXPECT_EQ(RunLoop::Run(run, nullptr), 0);
    }
    dumps = out.str();
    return record.str();
}
}  // namespace

// The pilot's last dump and the script's dump of the run's last step carry the
// same t and frame, so they show the same state: all but what each dump
// reports since the one before it, and the pilot's tally.
TEST(Replay, TheAutopilotsLastDumpShowsTheStateOfTheStepItNames) {
    std::string dumps;
    Record(21, 30, dumps);
    std::istringstream lines(dumps);
    std::vector<nlohmann::json> seen;
    for (std::string line; std::getline(lines, line);) seen.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(seen.size(), 2u) << dumps.substr(0, 200);
    nlohmann::json script = seen[0], pilot = seen[1];
    ASSERT_TRUE(pilot.contains("autopilot"));
    EXPECT_EQ(pilot["t"], script["t"]);
    EXPECT_EQ(pilot["frame"], script["frame"]);
    for (const char* sinceLast : {"sounds", "feedback_sounds", "urls", "share", "autopilot"}) {
        script.erase(sinceLast);
        pilot.erase(sinceLast);
    }
    EXPECT_EQ(pilot, script);
}

TEST(Replay, ARecordedAutopilotGamePlaysAgainToTheDumpAtItsEnd) {
    std::string dumps;
    std::string text = Record(21, 30, dumps);
    std::string first = dumps.substr(0, dumps.find('\n'));
    ASSERT_EQ(first.rfind("{\"t\":30", 0), 0u) << first.substr(0, 60);
    EXPECT_NE(text.find("# setting nombre text \"Ana \\\"la\\\" Roja\""), std::string::npos);
    EXPECT_NE(text.find("# language 34"), std::string::npos);

    Replay::Result r = Replay::Run(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.dump, first);
    EXPECT_NE(r.dump.find("\"estado\":\"play\""), std::string::npos) << r.dump.substr(0, 120);
    // The score it hands back is the dump's.
    EXPECT_NE(r.dump.find("\"puntos\":" + std::to_string(r.score) + ","), std::string::npos) << r.score;
    // Again: the same bytes.
    EXPECT_EQ(Replay::Run(text).dump, r.dump);
}

TEST(Replay, AHeaderMustNameBothItsSeedAndItsStep) {
    struct Case {
        const char* what;
        const char* text;
        bool ok;
    };
    // Without its step a game would replay at a step of 0 and never end.
    const Case cases[] = {
        {"a seed and no step", "# seed 1\n2 quit\n", false},
        {"a step and no seed", "# dt 0.05\n2 quit\n", false},
        {"neither", "# language 10\n2 quit\n", false},
        {"both", "# seed 1\n# dt 0.05\n2 quit\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay::Game game;
        std::string error;
        EXPECT_EQ(Replay::Parse(c.text, game, error), c.ok) << error;
        if (c.ok) {
            EXPECT_FLOAT_EQ(game.header.dt, 0.05f);
        } else {
            EXPECT_NE(error.find("no seed or no step"), std::string::npos) << error;
        }
    }
}

namespace {
// A short run, headless or timed as a window's, recorded with a dump at its end.
std::string RecordTimed(bool window, double seconds, std::string& dump) {
    auto store = std::make_shared<MemoryStore>();
    RunSetup setup;
    setup.seed = 4;
    setup.dt = 0.05f;
    setup.systemLanguage = SystemLanguage::English;
    setup.store = store;
    setup.network = false;
    setup.windowRun = window;
    setup.adverts = RunSetup::AdvertTiming(window);
    setup.seconds = seconds;
    std::string error;
    EXPECT_TRUE(Script::Parse(std::to_string(seconds) + " dump\n", setup.script, error)) << error;
    std::ostringstream out, record;
    setup.out = &out;
    setup.record = &record;
    {
        GameRun run;
        EXPECT_TRUE(run.Start(std::move(setup), error)) << error;
        EXPECT_EQ(RunLoop::Run(run, nullptr), 0);
    }
    dump = out.str().substr(0, out.str().find('\n'));
    return record.str();
}
}  // namespace

TEST(Replay, EachRecordingPlaysWithTheAdvertTimingItWasRecordedWith) {
    // Early in a run the first advert is on its way; when it has arrived
    // depends on the timing of where the game was played.
    std::string headlessDump, windowDump;
    const std::string headless = RecordTimed(false, 1.25, headlessDump);
    const std::string window = RecordTimed(true, 1.25, windowDump);
    ASSERT_NE(headless.find("# adverts headless\n"), std::string::npos);
    ASSERT_NE(window.find("# adverts window\n"), std::string::npos);
    ASSERT_NE(headlessDump, windowDump) << "the two timings cannot be told apart at this time";
    const Replay::Result fromHeadless = Replay::Run(headless);
    const Replay::Result fromWindow = Replay::Run(window);
    ASSERT_TRUE(fromHeadless.ok) << fromHeadless.error;
    ASSERT_TRUE(fromWindow.ok) << fromWindow.error;
    // The adverts' part first: a whole dump is too long to read in a failure.
    auto ads = [](const std::string& dump) { return dump.substr(dump.find("\"ads\":"), 40); };
    EXPECT_EQ(ads(fromHeadless.dump), ads(headlessDump));
    EXPECT_EQ(ads(fromWindow.dump), ads(windowDump));
    EXPECT_TRUE(fromHeadless.dump == headlessDump);
    EXPECT_TRUE(fromWindow.dump == windowDump);
}

namespace {
// Takes `room` bytes, then refuses every write, as a disk that filled up would.
class FillingBuffer : public std::streambuf {
public:
    explicit FillingBuffer(std::size_t room) : room_(room) {}
    std::string taken;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (taken.size() >= room_) return traits_type::eof();
        taken += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::streamsize fits = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_ - taken.size()));
        taken.append(s, static_cast<std::size_t>(fits));
        return fits;
    }

private:
    std::size_t room_;
};
}  // namespace

TEST(Replay, ARecordingThatStopsTakingLinesEndsTheRunWithOne) {
    // The header fits; the inputs of the game that follows do not.
    const std::size_t room = 2048;
    FillingBuffer disk(room);
    std::ostream file(&disk);
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("MostrarAlInicio", 0);
    RunSetup setup;
    setup.seed = 4;
    setup.store = store;
    setup.network = false;
    setup.autopilot = true;
    setup.seconds = 600;
    std::ostringstream out;
    setup.out = &out;
    setup.record = &file;
    GameRun run;
    std::string error;
    ASSERT_TRUE(run.Start(std::move(setup), error)) << error;
    testing::internal::CaptureStderr();
    const int status = RunLoop::Run(run, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(log.find("the recording cannot be written"), std::string::npos) << log;
    EXPECT_LT(Time::time, 300) << "the run went on long after its recording stopped";
    EXPECT_EQ(disk.taken.size(), room) << Time::time;
    EXPECT_GT(Time::time, 1) << disk.taken;
}

TEST(Replay, TheInstallsKeyIsMadeOnceKeptSecretAndLeftOutOfRecordings) {
    auto store = std::make_shared<MemoryStore>();
    std::string error;
    std::string key;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        RunSetup setup;
        setup.store = store;
        setup.network = false;
        setup.autopilot = run == 1;
        ASSERT_TRUE(Script::Parse("1 dump\n2 quit\n", setup.script, error)) << error;
        std::ostringstream out, record;
        setup.out = &out;
        setup.record = &record;
        {
            GameRun game;
            ASSERT_TRUE(game.Start(std::move(setup), error)) << error;
            EXPECT_EQ(RunLoop::Run(game, nullptr), 0);
        }
        // 32 bytes from the system, the same at the next start.
        const std::string made = store->GetString("clave_records");
        ASSERT_EQ(made.size(), 64u);
        EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos) << made;
        if (run == 0) key = made;
        EXPECT_EQ(made, key);
        EXPECT_NE(out.str().find("\"clave_records\":\"(secret)\""), std::string::npos) << out.str().substr(0, 400);
        EXPECT_EQ(out.str().find(key), std::string::npos) << "the dump shows the key";
        EXPECT_EQ(record.str().find(key), std::string::npos) << "the recording holds the key";
        EXPECT_EQ(record.str().find("clave_records"), std::string::npos);
        // Who played is said in the header.
        EXPECT_EQ(record.str().find("\n# autopilot\n") != std::string::npos, run == 1);
        // The replay's own key is another, masked the same: the dumps match.
        const Replay::Result replay = Replay::Run(record.str());
        ASSERT_TRUE(replay.ok) << replay.error;
        EXPECT_NE(replay.dump.find("\"clave_records\":\"(secret)\""), std::string::npos);
    }
    // Two installs never share one.
    auto another = std::make_shared<MemoryStore>();
    ASSERT_TRUE(Prefs::MakeInstallKey(*another));
    EXPECT_NE(another->GetString("clave_records"), key);
}
