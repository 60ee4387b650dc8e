// The headless step of whole autopilot games, and the heap allocations a play
// step makes. Every allocation of this program goes through the counting
// operator new below; a step "in play" is one whose game was in play before
// and after it. What the step itself allocates is counted on the thread that
// runs the game; the records table's thread (it plays a recorded new best
// again while the next game goes on) is counted apart. Prints figures;
// nothing here passes or fails.
//
//   bench_StepBench [SECONDS]   game time to run (default 600)
//   EK_ALLOC_WHERE=N            print the call stacks of the first N
//                               allocations made in play steps
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "game/GameControl.h"
#include "platform/Time.h"

namespace {
// Relaxed order is enough for both counters: they are only totals, and no other data is published
// through them.
std::atomic<long> gAllocations{0};   // on the game's thread
std::atomic<long> gElsewhere{0};     // on any other
// Starts false in every new thread and is set only by main on its own thread, so threads started
// by the game count as others without being marked.
thread_local bool tGameThread = false;
// Call stacks still to print, and whether the current step is one to show.
long gWhereLeft = 0;
// Set by main around a step that begins in play. Like gWhereLeft and gInside it needs no atomic,
// because Allocate tests tGameThread first and other threads never get as far as reading it.
bool gShowing = false;
// Stops recursion: if printing a stack itself uses operator new, that allocation is counted but
// not traced.
bool gInside = false;

void Count() {
    if (tGameThread)
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    else
        gElsewhere.fetch_add(1, std::memory_order_relaxed);
}

// Counts first, then prints the stack if this is a play step with prints left, then allocates.
// Tracing uses up one of gWhereLeft per stack, so output stops after the number asked for.
void* Allocate(std::size_t n) {
    Count();
    if (tGameThread && gShowing && gWhereLeft > 0 && !gInside) {
        gInside = true;
        --gWhereLeft;
        void* frames[24];
        int depth = backtrace(frames, 24);
        std::fprintf(stderr, "-- allocation of %zu bytes in a play step:\n", n);
        // Skips the first frame, which is this function itself. The fd variant writes straight out
        // instead of returning an array from malloc.
        backtrace_symbols_fd(frames + 1, depth - 1, STDERR_FILENO);
        gInside = false;
    }
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

// Counted like the plain form but never traced.
void* AllocateAligned(std::size_t n, std::align_val_t align) {
    Count();
    std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 become 163 / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

// Swallows the autopilot's state dumps.
struct NullBuffer : std::streambuf {
    // No buffer is set, so each character arrives here; returning it rather than EOF reports
    // success and keeps the stream in a good state.
    int overflow(int c) override { return c; }
};

struct Spread {
    double min = 0, median = 0, max = 0;
};

// An empty list gives zeros, so a run that never reached play still prints its figures.
Spread SpreadOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
// The failure has to be caught here: an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
// Memory from malloc and from aligned_alloc is both released with free, so all the delete forms
// can be alike. Releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 600;
    // Written as a negation so that NaN is refused too; text that is no number becomes 0 and is
    // refused as well.
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: bench_StepBench [SECONDS]\n");
        return 2;
    }
    if (const char* where = std::getenv("EK_ALLOC_WHERE")) gWhereLeft = std::atol(where);
    tGameThread = true;

    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/ek-stepbench-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::string dataDir = dir;
    // As `--headless --autopilot --seed 1 --seconds SECONDS --data-dir DIR`.
    std::vector<std::string> args = {"emberkeep", "--headless", "--autopilot", "--seed", "1",
                                     "--seconds", std::to_string(seconds), "--data-dir", dataDir};
    // These pointers lead into the strings of args, which must stay alive and unchanged while they
    // are in use.
    std::vector<char*> argvGame;
    for (auto& a : args) argvGame.push_back(a.data());
    CommandLine options;
    std::string error;
    if (!CommandLine::Parse(static_cast<int>(argvGame.size()), argvGame.data(), options, error)) {
        std::fprintf(stderr, "bench_StepBench: %s\n", error.c_str());
        return 1;
    }
    // The setup gets only a pointer to the stream, so buffer and stream are declared before the
    // run and outlive it.
    NullBuffer nothing;
    std::ostream quiet(&nothing);
    RunSetup setup = RunSetup::FromCommandLine(options);
    setup.out = &quiet;

    using Clock = std::chrono::steady_clock;
    auto started = Clock::now();
    GameRun run;
    if (!run.Start(std::move(setup), error)) {
        std::fprintf(stderr, "bench_StepBench: %s\n", error.c_str());
        return 1;
    }
    auto built = Clock::now();

    long steps = 0, playSteps = 0, playStepsAllocating = 0, playAllocations = 0, mostInOneStep = 0, elsewhere = 0;
    std::vector<double> playMicros;
    // Room for the expected steps up front keeps regrowth out of the whole-run time; with a dt of
    // 1/60 s, 600 s reserve 36,016 entries.
    playMicros.reserve(static_cast<std::size_t>(seconds / run.dt()) + 16);
    while (!run.Finished()) {
        // The state is read before the step and again after it. A step that enters or leaves play
        // is left out of the play figures, though one that leaves play may still print stacks.
        bool inPlay = GameControl::estado == GameControl::Estado::play;
        gShowing = inPlay;
        long before = gAllocations.load(std::memory_order_relaxed);
        long beforeElsewhere = gElsewhere.load(std::memory_order_relaxed);
        auto t0 = Clock::now();
        run.Step();
        auto t1 = Clock::now();
        // The counters are never reset; the difference across the step gives its share. What other
        // threads allocate between two steps falls outside both readings.
        long made = gAllocations.load(std::memory_order_relaxed) - before;
        long madeElsewhere = gElsewhere.load(std::memory_order_relaxed) - beforeElsewhere;
        // Switched off before the bookkeeping below, so that the bench's own allocations are not
        // shown as the game's.
        gShowing = false;
        ++steps;
        if (inPlay && GameControl::estado == GameControl::Estado::play) {
            ++playSteps;
            playAllocations += made;
            elsewhere += madeElsewhere;
            if (made > 0) ++playStepsAllocating;
            mostInOneStep = std::max(mostInOneStep, made);
            playMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    }
    auto ended = Clock::now();
    // Covers the whole loop, in play or not, with the bench's bookkeeping included, while
    // playMicros holds the steps alone.
    double runMicros = std::chrono::duration<double, std::micro>(ended - built).count();

    Spread play = SpreadOf(playMicros);
    std::printf("headless step (autopilot, seed 1, %.0f s of game time): %.2f us per step over %ld steps; start %.0f ms\n",
                seconds, runMicros / static_cast<double>(std::max(steps, 1L)), steps,
                std::chrono::duration<double, std::milli>(built - started).count());
    std::printf("  play steps: %ld, each min/median/max %.1f / %.1f / %.1f us\n", playSteps, play.min, play.median,
                play.max);
    std::printf("  heap allocations in play, on the game's thread: %.3f per step; %ld of %ld steps allocate (%.2f%%), at most %ld in one\n",
                playSteps ? static_cast<double>(playAllocations) / static_cast<double>(playSteps) : 0.0,
                playStepsAllocating, playSteps,
                playSteps ? 100.0 * static_cast<double>(playStepsAllocating) / static_cast<double>(playSteps) : 0.0,
                mostInOneStep);
    std::printf("  meanwhile on other threads (the records table): %.3f per play step\n",
                playSteps ? static_cast<double>(elsewhere) / static_cast<double>(playSteps) : 0.0);
    if (const Autopilot* pilot = run.autopilot())
        std::printf("  autopilot: %d games started, %d villages destroyed\n", pilot->summary().gamesStarted,
                    pilot->summary().villagesDestroyed);
    std::string rm = "rm -rf '" + dataDir + "'";
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "bench_StepBench: could not remove %s\n", dir);
    return 0;
}
