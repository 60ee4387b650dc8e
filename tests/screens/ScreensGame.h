#pragma once
// The whole game as the menu screens see it beyond the device: the run's HTTP
// client (polled every step, as in the app) and its recording Android bridge.
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/RecordingAndroidBridge.h"
#include "platform/Text.h"
#include "screens/CanvasRecords.h"
#include "services/Idiomas.h"
#include "services/SoundManager.h"

class ScreensGame {
public:
    // `prepare` writes stored settings before the scene is built.
    template <typename F>
    explicit ScreensGame(F&& prepare, TestGame::Options options = {})
        : game(options, Prepared(prepare)), bridge(dynamic_cast<RecordingAndroidBridge&>(game.run->bridge())) {}
    ScreensGame() : ScreensGame([](MemoryStore&) {}) {}

    TestGame game;
    RecordingAndroidBridge& bridge;

    void Step(int frames = 1) { game.Step(frames); }
    void StepSeconds(double seconds) {
        double end = Time::time + seconds;
        while (Time::time < end - 1e-9) Step();
    }
    template <typename F>
    bool StepUntil(F&& done, double seconds = 10) {
        double end = Time::time + seconds;
        while (!done()) {
            if (Time::time >= end) return false;
            Step();
        }
        return true;
    }
    // Steps until `done`, for things that come over a socket: the game runs far
    // faster than the wall clock, so each frame also gives the network a
    // moment, and the limit is in wall-clock seconds.
    template <typename F>
    bool AwaitNetwork(F&& done, double wallSeconds = 15) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Click(const std::string& name) { game.Click(name); }
    // Taps a menu button and lets its panel slide finish.
    void Open(const std::string& button) {
        Click(button);
        StepSeconds(1);
    }
    std::string TextOf(const std::string& name) const { return game.TextOf(name); }
    float Y(const std::string& name) const { return game.Find(name)->transform.position().y; }

private:
    template <typename F>
    static std::shared_ptr<MemoryStore> Prepared(F& prepare) {
        auto store = std::make_shared<MemoryStore>();
        prepare(*store);
        return store;
    }
};
