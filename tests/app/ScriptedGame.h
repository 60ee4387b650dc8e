#pragma once
// The whole game run from a script's text, headless, stepped by the test:
// what a scripted command-line run does, with its dumps kept in memory.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/GameRun.h"
#include "app/Script.h"
#include "game/GameControl.h"
#include "platform/MemoryStore.h"
#include "platform/Time.h"

class ScriptedGame {
public:
    // `prepare` writes stored settings before the game is built.
    template <typename F>
    ScriptedGame(const std::string& script, F&& prepare, SystemLanguage language = SystemLanguage::English)
        : store(std::make_shared<MemoryStore>()) {
        store->SetInt("MostrarAlInicio", 0);
        prepare(*store);
        RunSetup setup;
        setup.systemLanguage = language;
        setup.store = store;
        setup.out = &out;
        // The test decides when it ends, not the script's last action.
        setup.seconds = 3600;
        std::string error;
        if (!Script::Parse(script, setup.script, error)) throw std::invalid_argument(error);
        if (!run.Start(std::move(setup), error)) throw std::runtime_error(error);
    }
    explicit ScriptedGame(const std::string& script) : ScriptedGame(script, [](MemoryStore&) {}) {}

    // Steps until game time `t` has been reached (or the run ended).
    void StepTo(double t) {
        while (!Time::Reached(t) && !run.Finished()) run.Step();
    }
    template <typename F>
    bool StepUntil(F&& done, double seconds) {
        double end = Time::time + seconds;
        while (!done()) {
            if (Time::time >= end || run.Finished()) return false;
            run.Step();
        }
        return true;
    }
    GameObject* Find(const std::string& name) {
        auto found = run.scene().FindAll(name);
        if (found.size() != 1) throw std::logic_error("expected one object named " + name);
        return found.front();
    }
    bool Active(const std::string& name) { return Find(name)->activeInHierarchy(); }
    GameControl& gc() { return *Find("GameControl")->GetComponent<GameControl>(); }

    std::shared_ptr<MemoryStore> store;
    std::ostringstream out;
    GameRun run;
};
