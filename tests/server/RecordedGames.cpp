/*
 * Plays one autopilot game to its end without network, on a fresh in-memory store holding just the
 * player's name, and returns the recording with the score.
 */
#include "RecordedGames.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/GameRun.h"
#include "game/GameControl.h"
#include "platform/MemoryStore.h"
#include "services/Prefs.h"

Recording RecordAutopilot(const std::string& name, std::uint64_t seed, double seconds) {
    auto store = std::make_shared<MemoryStore>();
    store->SetString(Prefs::nombre, name);
    RunSetup setup;
    setup.seed = seed;
    setup.store = store;
    setup.network = false;
    setup.autopilot = true;
    setup.seconds = seconds;
    setup.adverts = RunSetup::AdvertTiming(false);
    std::ostringstream record, out;
    setup.record = &record;
    setup.out = &out;
    GameRun run;
    std::string error;
    EXPECT_TRUE(run.Start(std::move(setup), error)) << error;
    while (!run.Finished()) run.Step();
    // Ends the recording before its text is read; the score comes from GameControl's shared state,
    // so it must be read before another game runs.
    run.EndRecording();
    return {record.str(), GameControl::puntos};
}
