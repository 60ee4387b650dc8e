/*
 * Connects a desktop window to a game run in both directions. Callbacks set in the constructor
 * turn pointer and typing events into recorded script actions, and Input polls the events and
 * records changes of size. Draw renders the scene, serves a pending screenshot and feeds the
 * optional bench, which can stop the run.
 */
#if defined(EMBERKEEP_DESKTOP) && __has_include("platform/sdl/SdlPlatform.h")
#include "app/WindowPresenter.h"

#include <iostream>
#include <string>

#include "app/GameRun.h"
#include "app/ScriptRunner.h"
#include "game/GameControl.h"
#include "platform/InputField.h"
#include "platform/sdl/SdlInputRouter.h"
#include "platform/sdl/SdlPlatform.h"

// The callbacks hold the run by reference, so it must outlive this object or at least the
// callbacks, which the destructor clears.
WindowPresenter::WindowPresenter(SdlPlatform& platform, std::optional<WindowBench>& bench, GameRun& run)
    : platform_(platform), bench_(bench) {
    // What the player does in the window that a script can say, recorded.
    platform_.input().onPointer = [&run](const SdlInputRouter::PointerEvent& e) {
        ScriptAction a;
        a.kind = ScriptAction::Kind::Pointer;
        a.pointer = e.pointer;
        a.name = e.phase == 0 ? "down" : e.phase == 1 ? "move" : "up";
        a.values[0] = e.at.x;
        a.values[1] = e.at.y;
        run.Record(a);
    };
    platform_.input().onTyped = [&run](InputField& field) {
        ScriptAction a;
        a.kind = ScriptAction::Kind::Type;
        a.name = field.gameObject().name;
        a.text = field.text();
        run.Record(a);
    };
}

WindowPresenter::~WindowPresenter() {
    platform_.input().onPointer = nullptr;
    platform_.input().onTyped = nullptr;
}

bool WindowPresenter::Input(GameRun& run) {
    bool open = platform_.PollEvents(run.scene(), run.input());
    int w = 0, h = 0;
    platform_.DrawableSize(w, h);
    if (w != width_ || h != height_) {
        // The layout follows the window: a replay lays out as it did.
        width_ = w, height_ = h;
        ScriptAction a;
        a.kind = ScriptAction::Kind::Screen;
        a.values[0] = static_cast<float>(w);
        a.values[1] = static_cast<float>(h);
        // The first size is recorded only if it differs from the setup's, later changes without
        // that test. After a start at 1280x720, going to 800x600 and back records both steps.
        if (w != run.setup().width || h != run.setup().height || recordedSize_) run.Record(a);
        recordedSize_ = true;
    }
    return open;
}

double WindowPresenter::Now() const { return platform_.NowSeconds(); }

void WindowPresenter::Draw(GameRun& run, float blend) {
    std::string shot = run.script() ? run.script()->TakeScreenshotRequest() : std::string();
    // The request must precede Render, and the file is written only after the frame exists.
    if (!shot.empty()) platform_.KeepNextFrame();
    // The world between the last two steps, smooth at any display rate;
    // a screenshot shows the last step as it is.
    run.scene().KeepPoses(true);
    platform_.Render(run.scene(), shot.empty() ? blend : 1.0f);
    if (bench_) {
        bench_->FrameShown(platform_, GameControl::estado == GameControl::Estado::play);
        // FrameShown has waited for the drawing to finish, so this mark includes it.
        if (!firstShown_) bench_->Mark("first frame shown");
        if (bench_->done()) run.Stop();
    }
    firstShown_ = true;
    if (!shot.empty() && !platform_.SaveScreenshot(shot))
        std::cerr << "emberkeep: cannot write the screenshot " << shot << "\n";
}
#endif
