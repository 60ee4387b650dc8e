// A recorded game played again in-process from its text alone, as a
// verifier of submitted games would: the same state, byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/GameRun.h"
#include "app/Replay.h"
#include "app/RunLoop.h"
#include "platform/MemoryStore.h"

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
