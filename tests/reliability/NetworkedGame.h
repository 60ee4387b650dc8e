#pragma once
// The whole headless game with its real HTTP client, polled in every step as
// in the app. It can be stepped in real time (a frame per 1/60 s of
// wall time) so that replies arrive while frames go on, and it keeps how many
// frames ran and how long the longest took.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "TestGame.h"
#include "screens/CanvasRecords.h"

class NetworkedGame {
public:
    NetworkedGame(const std::string& recordsUrl, const std::string& nombre, int best)
        : game(TestGame::Options{}, Stored(nombre, best)) {
        // After the scene's construction, which clears the class-wide fields.
        CanvasRecords::baseUrl = recordsUrl;
    }

    TestGame game;

    struct Frames {
        int count = 0;
        double longestMs = 0;
    };
    Frames frames;  // since the last ResetFrames()
    void ResetFrames() { frames = {}; }

    // One step as the app runs it.
    void Step() {
        auto start = std::chrono::steady_clock::now();
        game.Step();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        ++frames.count;
        frames.longestMs = std::max(frames.longestMs, took.count());
    }
    void Click(const std::string& name) { game.Click(name); }
    // Game time only, as fast as it goes: for slides and notices.
    void StepSeconds(double seconds) {
        double end = Time::time + seconds;
        while (Time::time < end - 1e-9) Step();
    }
    // Frames at the app's pace until `done` holds; false if `wallSeconds` pass first.
    template <typename F>
    bool StepRealTime(F&& done, double wallSeconds) {
        using Clock = std::chrono::steady_clock;
        const auto frame = std::chrono::microseconds(16667);
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(wallSeconds));
        while (!done()) {
            if (Clock::now() >= end) return false;
            const auto next = Clock::now() + frame;
            Step();
            std::this_thread::sleep_until(next);
        }
        return true;
    }

    std::string TextOf(const std::string& name) const { return game.TextOf(name); }
    bool RecordsShown() const { return GameControl::CanvasActivado == game.Find("Canvas_Records"); }
    bool NoticeShown() const { return GameControl::CanvasActivado == game.Find("Canvas_Avisos"); }

private:
    static std::shared_ptr<MemoryStore> Stored(const std::string& nombre, int best) {
        auto store = std::make_shared<MemoryStore>();
        store->SetString("nombre", nombre);
        store->SetInt("best_score", best);
        return store;
    }
};
