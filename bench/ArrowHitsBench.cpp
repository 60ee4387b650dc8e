// How often the archers' arrows hit the dragon: hits per minute of play for a
// dragon hovering among a village's archers, for one flying low through the
// village at slow, middle and full speed (slider 2, 5 and 10), turning back
// whenever it is 45 units past the centre, and for the autopilot's games.
// Seed n starts on side n of the village (east, north, west, south, ...).
// Every run has a fixed seed; the figures are per seed and over all seeds.
// The clock is held up for the flights (a long watch, never the end of the
// game); the autopilot plays its games as they come. Prints figures; nothing
// here passes or fails.
//
//   bench_ArrowHitsBench [SECONDS] [SEEDS]   game seconds per run (default 120;
//                                            the autopilot gets five times as
//                                            many) and how many seeds (default 6)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "dragon/DragonControl.h"
#include "game/GameControl.h"
#include "platform/MemoryStore.h"
#include "platform/Slider.h"
#include "platform/Time.h"
#include "world/Terreno.h"

namespace {
using Estado = GameControl::Estado;

struct Game {
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    GameRun run;
    explicit Game(std::uint64_t seed, bool autopilot = false) {
        store->SetInt("MostrarAlInicio", 0);
        RunSetup setup;
        setup.seed = seed;
        setup.systemLanguage = SystemLanguage::English;
        setup.store = store;
        setup.network = false;
        setup.autopilot = autopilot;
        setup.out = &discard;
        std::string error;
        if (!run.Start(std::move(setup), error)) {
            std::fprintf(stderr, "cannot start the game: %s\n", error.c_str());
            std::exit(1);
        }
    }
    GameObject* Find(const char* name) { return run.scene().FindAll(name).front(); }
    // Arrows that hit since the last call, by the hit's sound.
    int Hits() {
        int n = 0;
        for (const auto& shot : run.audio().TakeOneShots()) n += shot.clip == "dañoDragon";
        return n;
    }
    struct Null : std::streambuf {
        int overflow(int c) override { return c; }
    } sink;
    std::ostream discard{&sink};
};

float WrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

// Hits per minute of a dragon by the village of the first tile, at slider value `speed`.
double Flight(std::uint64_t seed, float speed, double seconds) {
    Game g(seed);
    while (GameControl::estado != Estado::inicio) g.run.Step();
    for (int i = 0; i < 60; ++i) g.run.Step();
    GameObject* play = g.Find("BtPlay");
    g.run.Step([&] { g.run.scene().ui.Tap(*play, 1); });
    while (GameControl::estado != Estado::play) g.run.Step();
    for (int i = 0; i < 60; ++i) g.run.Step();
    auto* slider = g.Find("SliderSpeed")->GetComponent<Slider>();
    g.run.Step([&] { slider->SetValue(speed); });
    const Vec3 centre = g.Find("Terreno0")->GetComponent<Terreno>()->centro;
    GameObject* dragon = g.Find("Dragon");
    auto* dc = dragon->GetComponent<DragonControl>();
    // Each seed on another side of the village, facing its centre: hovering
    // 30 units inside the archer of that side, flying from 50 units out.
    const float side = static_cast<float>((seed - 1) % 4) * 90.0f;
    const float out = speed > 0 ? 50.0f : 70.0f;
    dragon->transform.SetPosition(centre + Vec3{out * Mathf::Sin(side * Mathf::Deg2Rad), 3,
                                                out * Mathf::Cos(side * Mathf::Deg2Rad)});
    dc->camaraPitchX = 0;
    dc->camaraPitchY = side + 180;
    g.Hits();
    int hits = 0;
    const double end = Time::time + seconds;
    while (Time::time < end) {
        GameControl::tiempo = 150;
        g.run.Step([&] {
            Vec3 p = dragon->transform.position();
            Vec3 to = centre - p;
            float away = std::sqrt(to.x * to.x + to.z * to.z);
            float turn = 0;
            if (speed > 0 && away > 45) {
                float want = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
                float off = WrapDegrees(want - dc->camaraPitchY);
                if (std::fabs(off) > 5) turn = off > 0 ? 1.0f : -1.0f;
            }
            g.run.scene().input.SetAxis("Horizontal", turn);
            g.run.scene().input.SetAxis("Vertical", 0);
        });
        hits += g.Hits();
    }
    return hits * 60.0 / seconds;
}

struct PilotFigures {
    int hits = 0;
    double playSeconds = 0;
};

PilotFigures PilotGames(std::uint64_t seed, double seconds) {
    Game g(seed, true);
    PilotFigures f;
    while (Time::time < seconds) {
        bool inPlay = GameControl::estado == Estado::play;
        g.run.Step();
        if (inPlay) f.playSeconds += Time::deltaTime;
        f.hits += g.Hits();
    }
    return f;
}
}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 120;
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 6;
    struct Row {
        const char* name;
        float speed;
    };
    const Row rows[] = {{"hovering", 0}, {"slow (2)", 2}, {"middle (5)", 5}, {"full (10)", 10}};
    std::printf("arrow hits per minute of play, %g s per run, seeds 1..%d\n", seconds, seeds);
    for (const Row& r : rows) {
        double sum = 0;
        std::printf("  %-12s", r.name);
        for (int s = 1; s <= seeds; ++s) {
            double perMinute = Flight(static_cast<std::uint64_t>(s), r.speed, seconds);
            sum += perMinute;
            std::printf(" %5.1f", perMinute);
        }
        std::printf("   mean %5.2f\n", sum / seeds);
    }
    int hits = 0;
    double play = 0;
    std::printf("  %-12s", "autopilot");
    for (int s = 1; s <= seeds; ++s) {
        PilotFigures f = PilotGames(static_cast<std::uint64_t>(s), seconds * 5);
        hits += f.hits;
        play += f.playSeconds;
        std::printf(" %5.1f", f.playSeconds > 0 ? f.hits * 60.0 / f.playSeconds : 0.0);
    }
    std::printf("   mean %5.2f (%d hits in %.0f s of play)\n", play > 0 ? hits * 60.0 / play : 0.0, hits, play);
    return 0;
}
