/*
 * Carries out parsed script actions against the running game. RunDue takes the due ones in order
 * and passes them to Run, which answers dumps and inspections on the output stream, hands raw
 * input to the GameRun, and looks up the object for the rest. RunNamed then works the widget, and
 * what succeeded there is recorded. Quit and Error travel back through RunDue to the caller, with
 * the message kept in error_.
 */
#include "app/ScriptRunner.h"

#include <iostream>

#include "app/GameRun.h"
#include "app/Json.h"
#include "app/StateDump.h"
#include "app/UiJson.h"
#include "platform/Button.h"
#include "platform/InputField.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/Toggle.h"

ScriptRunner::ScriptRunner(GameRun& run, std::vector<ScriptAction> actions, std::ostream& out)
    : run_(run), actions_(std::move(actions)), out_(out) {}

// The swap empties the stored name, so a request is handed out once; an empty result means there
// is none.
std::string ScriptRunner::TakeScreenshotRequest() {
    std::string s;
    s.swap(screenshot_);
    return s;
}

ScriptRunner::Result ScriptRunner::RunDue() {
    // Stops at the first action not yet due, even if a later one has a smaller time: with lines at
    // 2.0 and then 1.0, both run once 2.0 is reached. next_ moves on before the action runs, so
    // one that quits or fails is not repeated.
    while (next_ < actions_.size() && Time::Reached(actions_[next_].time)) {
        Result r = Run(actions_[next_++]);
        if (r != Result::Continue) return r;
    }
    return Result::Continue;
}

ScriptRunner::Result ScriptRunner::Fail(const ScriptAction& a, const std::string& why) {
    error_ = "script line " + std::to_string(a.line) + ": " + Script::Printable(why);
    return Result::Error;
}

// Returns true for an ambiguous name too, with `out` null, so callers must test `ambiguous` before
// using the object. A name with a slash is looked up as a path.
bool ScriptRunner::Resolve(const ScriptAction& a, GameObject*& out, bool& ambiguous) {
    Scene& scene = run_.scene();
    auto found = a.name.find('/') != std::string::npos ? scene.FindPath(a.name) : scene.FindAll(a.name);
    ambiguous = found.size() > 1;
    out = found.size() == 1 ? found.front() : nullptr;
    return !found.empty();
}

void ScriptRunner::Inspect(const ScriptAction& a) {
    GameObject* g = nullptr;
    bool ambiguous = false;
    bool exists = Resolve(a, g, ambiguous);
    std::string line = "{\"inspect\":" + Json::Quote(a.name);
    if (ambiguous) {
        out_ << line << ",\"exists\":true,\"ambiguous\":true}\n";
        return;
    }
    if (!exists) {
        out_ << line
             << ",\"exists\":false,\"active\":false,\"text\":null,\"x\":null,\"y\":null,\"z\":null,"
                "\"shown\":false,\"rect\":null}\n";
        return;
    }
    // The first of the three components found supplies the text; without one the field is a JSON
    // null, not a quoted string.
    std::string text = "null";
    if (auto* t = g->GetComponent<Text>()) text = Json::Quote(t->text);
    else if (auto* f = g->GetComponent<InputField>()) text = Json::Quote(f->text());
    else if (auto* m = g->GetComponent<TextMesh>()) text = Json::Quote(m->text);
    Vec3 p = g->transform.position();
    out_ << line << ",\"exists\":true,\"active\":" << (g->activeInHierarchy() ? "true" : "false")
         << ",\"text\":" << text << ",\"x\":" << Json::Number(p.x) << ",\"y\":" << Json::Number(p.y)
         << ",\"z\":" << Json::Number(p.z) << UiJson::ShownAndRect(*g) << "}\n";
}

ScriptRunner::Result ScriptRunner::Run(const ScriptAction& a) {
    using K = ScriptAction::Kind;
    switch (a.kind) {
        case K::Dump: out_ << StateDump::Build(run_) << "\n"; out_.flush(); return Result::Continue;
        case K::Inspect: Inspect(a); out_.flush(); return Result::Continue;
        case K::Quit:
            if (dumpAtQuit) out_ << StateDump::Build(run_) << "\n", out_.flush();
            return Result::Quit;
        case K::Axis:
        case K::Accel:
        case K::Key:
        case K::Pointer:
        case K::Pad:
        case K::Stick:
        case K::Wheel:
        case K::Focus:
        case K::Screen:
            run_.Apply(a);
            return Result::Continue;
        case K::Screenshot:
            if (!windowRun) {
                std::cerr << "emberkeep: script line " << a.line << ": no window to take a screenshot of; skipped\n";
                return Result::Continue;
            }
            screenshot_ = a.name;
            return Result::Continue;
        // What is left acts on a named object: click, down, up, slider, toggle and type.
        default: break;
    }
    GameObject* g = nullptr;
    bool ambiguous = false;
    if (!Resolve(a, g, ambiguous)) return Fail(a, "no object named " + a.name);
    if (ambiguous) return Fail(a, "the name " + a.name + " fits several objects; give a path");
    Result r = RunNamed(a, g);
    // What acted goes into the recording as it was written.
    if (r == Result::Continue) run_.Record(a);
    return r;
}

ScriptRunner::Result ScriptRunner::RunNamed(const ScriptAction& a, GameObject* g) {
    using K = ScriptAction::Kind;
    UiSystem& ui = run_.scene().ui;
    // What a script does to a widget, a finger does.
    if (a.kind == K::Click || a.kind == K::Down || a.kind == K::Slider || a.kind == K::Toggle) run_.input().PointerPressed();
    switch (a.kind) {
        case K::Click:
            // A hidden button takes no tap; a visible one gets it unless something covers it.
            if (!ui.Tap(*g, nextPointer_++)) return Fail(a, a.name + " is not on the screen");
            return Result::Continue;
        case K::Down: {
            // A second "down" while held does nothing. The press is filed under the name as
            // written, so "up" must use the same spelling, name or path, to find its pointer;
            // otherwise it has no effect.
            if (heldPointers_.count(a.name)) return Result::Continue;
            int pointer = nextPointer_++;
            if (!ui.PressAt(*g, pointer)) return Fail(a, a.name + " is not on the screen");
            heldPointers_[a.name] = pointer;
            return Result::Continue;
        }
        case K::Up: {
            auto it = heldPointers_.find(a.name);
            if (it == heldPointers_.end()) return Result::Continue;
            ui.ReleaseAt(*g, it->second);
            heldPointers_.erase(it);
            return Result::Continue;
        }
        case K::Slider: {
            auto* s = g->GetComponent<Slider>();
            if (!s) return Fail(a, a.name + " is not a slider");
            // An inactive or disabled slider is left alone without an error, as a player could not
            // move it either.
            if (g->activeInHierarchy() && s->interactable) s->SetValue(a.values[0]);
            return Result::Continue;
        }
        case K::Toggle: {
            auto* t = g->GetComponent<Toggle>();
            if (!t) return Fail(a, a.name + " is not a toggle");
            // A tap flips the state, so it is sent only when the wanted state differs; "on" twice
            // taps once.
            if (g->activeInHierarchy() && t->isOn() != a.on) t->Tap();
            return Result::Continue;
        }
        case K::Type: {
            auto* f = g->GetComponent<InputField>();
            if (!f) return Fail(a, a.name + " is not an entry field");
            if (g->activeInHierarchy() && f->interactable) f->SetText(a.text);
            return Result::Continue;
        }
        default: return Result::Continue;
    }
}
