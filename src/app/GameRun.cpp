#include "app/GameRun.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#if !defined(EMBERKEEP_WEB)
#include "app/EmbeddedRecordsClient.h"
#endif
#include "app/NextStepHttpClient.h"
#include "app/Presenter.h"
#include "app/Recorder.h"
#include "app/ReplayOutbox.h"
#include "app/ScriptRunner.h"
#include "platform/AdvertSdk.h"
#include "platform/Canvas.h"
#include "platform/HttpClient.h"
#include "platform/Random.h"
#include "platform/RecordingAndroidBridge.h"
#include "platform/Time.h"
#include "ReplayEndpoint.h"
#include "game/GameControl.h"
#include "services/Prefs.h"
#include "scene/GameSceneBuilder.h"
#include "services/Publicidad.h"
#include "screens/CanvasRecords.h"
#if defined(EMBERKEEP_WEB)
#include "platform/web/FetchHttpClient.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebStore.h"
#else
#include "platform/native/SqliteStore.h"
#if !defined(EMBERKEEP_NO_HTTP_CLIENT)
#include "platform/native/CurlHttpClient.h"
#endif
#endif
#if defined(EMBERKEEP_DESKTOP)
#include "platform/sdl/DesktopShare.h"
#define EK_HAVE_DESKTOP_SHARE 1
#endif

#if !defined(EMBERKEEP_WEB)
namespace {
// The client of a records table over the network; none in the replays'
// build, whose runs never reach the network.
std::unique_ptr<HttpClient> NetworkClient() {
#if defined(EMBERKEEP_NO_HTTP_CLIENT)
    return nullptr;
#else
    return std::make_unique<CurlHttpClient>();
#endif
}
}  // namespace
#endif

RunSetup RunSetup::FromCommandLine(const CommandLine& options) {
    RunSetup s;
    // Without a seed, the clock picks one.
    s.seed = options.seed ? *options.seed
                          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    s.dt = options.dt;
    if (options.lang == "es") s.language = SystemLanguage::Spanish;
    if (options.lang == "en") s.language = SystemLanguage::English;
    s.dataDir = options.dataDir.empty() ? GameRun::DefaultDataDir() : options.dataDir;
    s.recordsUrl = options.recordsUrl;
    s.embeddedRecords = true;
    s.adverts = AdvertTiming(!options.headless);
    s.width = options.width;
    s.height = options.height;
    s.windowRun = !options.headless;
    s.answersAtNextStep = options.headless;
    s.autopilot = options.autopilot;
    s.seconds = options.seconds;
    return s;
}

HouseAdverts::Timing RunSetup::AdvertTiming(bool window) {
    HouseAdverts::Timing t;
    t.arrival = window ? 1.5f : 1.0f;
    // In a window the house advert closes itself too, after long enough to
    // be seen; the player may close it sooner.
    t.autoClose = window ? 5.0f : 2.0f;
    return t;
}

GameRun::GameRun() = default;

GameRun::~GameRun() {
    EndRecording();
    pilot_.reset();
    runner_.reset();
    // The scene's components reach the services as they go; the advert slot is
    // held class-wide and must go before its network.
    scene_.reset();
    Publicidad::ResetClassState();
}

std::string GameRun::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/emberkeep";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/emberkeep";
    // No HOME (a service, a cron job, "env -i"): the home the system has on
    // record for this user, never the working folder, where the settings
    // would be left behind wherever the game happened to start.
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return std::string(found->pw_dir) + "/.local/share/emberkeep";
    return {};
}

std::ostream& GameRun::out() { return setup_.out ? *setup_.out : std::cout; }
AdvertSdk* GameRun::ads() { return ads_.get(); }

void GameRun::StartRecords() {
    OpenRecords();
#if !defined(EMBERKEEP_WEB)
    // (A page cannot wait: the browser answers a fetch only between frames.)
    if (http_ && setup_.answersAtNextStep) http_ = std::make_shared<NextStepHttpClient>(http_);
#endif
}

void GameRun::OpenRecords() {
    recordsUrl_ = setup_.recordsUrl;
    if (!setup_.network) return;
    if (setup_.http) {
        http_ = setup_.http;
        return;
    }
#if defined(EMBERKEEP_WEB)
    // In a browser the table is the page's own origin (the page passes it as
    // the records address): there is no table of the game's own.
    http_ = std::make_unique<FetchHttpClient>();
#else
    if (!setup_.recordsUrl.empty() || !setup_.embeddedRecords || setup_.dataDir.empty()) {
        http_ = NetworkClient();
        return;
    }
    // No shared table given: the game keeps its own and asks it in-process,
    // through the same client interface as a table over the network.
    std::string error;
    http_ = EmbeddedRecordsClient::Open(setup_.dataDir + "/records.db", &error, &replayPlayer_);
    if (!http_) {
        std::cerr << "emberkeep: the local records table is not available: " << error << "\n";
        http_ = NetworkClient();
        return;
    }
    recordsUrl_ = EmbeddedRecordsClient::kBaseUrl;
#endif
}

bool GameRun::OpenStore(const std::string& dir, std::string& error) {
    if (dir.empty()) {
        error = "no data folder: give --data-dir (neither XDG_DATA_HOME nor HOME is set, and the user has no home)";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the data folder " + dir + ": " + ec.message();
        return false;
    }
    std::string message;
#if defined(EMBERKEEP_WEB)
    // The browser's own storage, as the desktop's settings.db.
    // Shown on the page and written on its console, once.
    std::unique_ptr<KeyValueStore> opened = WebStore::Open(BrowserLocalStorage(), &message);
    if (!message.empty()) WebPage::Notice(message);
#else
    std::unique_ptr<KeyValueStore> opened = SqliteStore::Open(dir + "/settings.db", &message);
    if (!message.empty()) std::cerr << "emberkeep: " << message << "\n";
#endif
    if (!opened) {
        error = "cannot open the settings in " + dir;
        return false;
    }
    store_ = std::move(opened);
    return true;
}

bool GameRun::Start(RunSetup setup, std::string& error) {
    setup_ = std::move(setup);
    if (setup_.store)
        store_ = setup_.store;
    else if (!OpenStore(setup_.dataDir, error))
        return false;

    // Every run has one, a replay's a throwaway: the dumps list the key
    // (masked) whichever run printed them.
    if (!Prefs::MakeInstallKey(*store_))
        std::cerr << "emberkeep: no random source for the install's key; it is made at a later start\n";
    headless_ = HeadlessDevice(setup_.systemLanguage ? *setup_.systemLanguage : HeadlessDevice::FromEnvironment());
    device_ = std::make_unique<RecordingDevice>(setup_.device ? *setup_.device : headless_);
    device_->language = setup_.language;
    audio_ = AudioRecorder(setup_.mixer);
    StartRecords();
    if (http_ && !recordsUrl_.empty() && !setup_.dataDir.empty())
        outbox_ = std::make_unique<ReplayOutbox>(setup_.dataDir + "/replays", *http_,
                                                 recordsUrl_ + std::string(records::ReplayEndpoint::kPath),
                                                 [this] { return store_->GetString(Prefs::nombre); },
                                                 [this] { return store_->GetString(Prefs::clave_records); });
    bestKept_ = Prefs::BestScore(*store_);
    ads_ = std::make_unique<HouseAdverts>(setup_.adverts);
    Random::InitState(setup_.seed);
    if (setup_.record || outbox_) StartRecording();
    if (!recordError().empty()) {
        error = recordError();
        return false;
    }

    Services services;
    services.store = store_.get();
    services.device = device_.get();
    services.audio = &audio_;
    services.http = http_.get();
    // The share sheet: recorded for the dumps, and on the desktop carried out too.
#ifdef EK_HAVE_DESKTOP_SHARE
    if (setup_.device) bridge_ = std::make_unique<DesktopShare>(*device_);
#endif
    if (!bridge_) bridge_ = std::make_unique<RecordingAndroidBridge>();
    services.bridge = bridge_.get();
    services.ads = ads_.get();
    services.input = &input_;
    scene_ = std::make_unique<Scene>(services);
    InputBindings bindings;
    bindings.holdButton = "BtFuego";
    bindings.speedSlider = "SliderSpeed";
    // The advert's close first: while it shows, Back closes it and nothing beneath.
    // In pause the paused sign is the one left, so Back resumes.
    bindings.escapeButtons = {"BtCerrarPublicidad", "BtPausa", "BtBack", "BtReanudar"};
    bindings.pauseButton = "BtPausa";
    // The main menu's focus starts on play; other screens on their first control.
    bindings.firstFocus = {"BtCerrarPublicidad", "BtPlay", "BtReanudar"};
    input_.SetBindings(bindings);
    const InputDevice first = setup_.firstDevice.value_or(setup_.windowRun ? InputDevice::Keyboard : InputDevice::Touch);
    input_.SetStartDevice(first);
    scene_->input.SetDevice(first);
    GameSceneBuilder::Build(*scene_);
    // A window sets the size it has at each frame; a headless run lays out for the one it is given.
    for (Canvas* c : scene_->ui.canvases()) c->SetScreenSize(setup_.width, setup_.height);
    // After the build, which puts the class-wide fields back to their defaults.
    CanvasRecords::baseUrl = recordsUrl_;
    if (outbox_) {
        CanvasRecords::sendFirst = [this] { outbox_->SendPending(); };
        CanvasRecords::stillSending = [this] { return outbox_->sending(); };
    }
    if (!setup_.script.empty()) {
        runner_ = std::make_unique<ScriptRunner>(*this, std::move(setup_.script), out());
        runner_->windowRun = setup_.windowRun;
        runner_->dumpAtQuit = setup_.dumpAtQuit;
    }
    if (setup_.autopilot) pilot_ = std::make_unique<Autopilot>(*this, out());
    return true;
}

void GameRun::StartRecording() {
    recorder_ = std::make_unique<Recorder>(setup_.record);
    // What the table would refuse is not worth keeping: a recording past its
    // size or its length of game time is let go, and the run's later bests
    // are not sent.
    if (outbox_) recorder_->KeepText(records::ReplayEndpoint::kMaxBodyBytes, records::ReplayEndpoint::kMaxGameSeconds);
    Recorder::Header h;
    h.seed = setup_.seed;
    h.dt = setup_.dt;
    h.language = static_cast<int>(device_->GetSystemLanguage());
    h.width = setup_.width;
    h.height = setup_.height;
    h.window = setup_.windowRun;
    h.autopilot = setup_.autopilot;
    // Before the scene is built: the settings as the run found them.
    recorder_->WriteHeader(h, *store_);
    using K = ScriptAction::Kind;
    auto write = [this](ScriptAction a) { recorder_->Write(std::move(a)); };
    input_.onKey = [write](InputKey key, bool down) {
        ScriptAction a;
        a.kind = K::Key;
        a.name = InputKeys::Name(key);
        a.on = down;
        write(a);
    };
    input_.onPad = [write](InputRouter::PadButton b, bool down) {
        ScriptAction a;
        a.kind = K::Pad;
        a.name = InputRouter::PadName(b);
        a.on = down;
        write(a);
    };
    input_.onSticks = [write](Vec2 left, Vec2 right) {
        ScriptAction a;
        a.kind = K::Stick;
        a.values[0] = left.x, a.values[1] = left.y, a.values[2] = right.x, a.values[3] = right.y;
        write(a);
    };
    input_.onWheel = [write](int notches) {
        ScriptAction a;
        a.kind = K::Wheel;
        a.values[0] = static_cast<float>(notches);
        write(a);
    };
    input_.onFocus = [write](bool gained) {
        ScriptAction a;
        a.kind = K::Focus;
        a.on = gained;
        write(a);
    };
}

void GameRun::Record(const ScriptAction& a) {
    if (recorder_) recorder_->Write(a);
}

std::string GameRun::recordError() const {
    if (!recorder_ || recorder_->failure().empty()) return {};
    return "the recording cannot be written (" + recorder_->failure() + "); it is cut short";
}

void GameRun::EndRecording() {
    if (recorder_) recorder_->End();
}

void GameRun::Apply(const ScriptAction& a) {
    using K = ScriptAction::Kind;
    Scene& scene = *scene_;
    switch (a.kind) {
        case K::Pointer: {
            Vec2 at{a.values[0], a.values[1]};
            if (a.name == "down") {
                input_.PointerPressed();
                scene.ui.PointerDown(a.pointer, at);
            } else if (a.name == "move") {
                scene.ui.PointerMove(a.pointer, at);
            } else {
                scene.ui.PointerUp(a.pointer, at);
            }
            Record(a);
            return;
        }
        case K::Axis:
            // The on-screen joystick: a finger's.
            input_.PointerPressed();
            // Only a change is worth a line of the recording.
            if (scene.input.GetAxis(a.name) == Mathf::Clamp(a.values[0], -1, 1)) return;
            scene.input.SetAxis(a.name, a.values[0]);
            Record(a);
            return;
        case K::Accel: {
            Vec3 v{a.values[0], a.values[1], a.values[2]};
            if (device_->acceleration && device_->acceleration->x == v.x && device_->acceleration->y == v.y &&
                device_->acceleration->z == v.z)
                return;
            device_->acceleration = v;
            Record(a);
            return;
        }
        case K::Screen:
            for (Canvas* c : scene.ui.canvases())
                c->SetScreenSize(static_cast<int>(a.values[0]), static_cast<int>(a.values[1]));
            Record(a);
            return;
        // These the router writes into the recording itself.
        case K::Key: {
            InputKey key;
            if (InputKeys::FromName(a.name, key)) input_.Key(scene, key, a.on);
            return;
        }
        case K::Pad: {
            InputRouter::PadButton b;
            if (InputRouter::PadFromName(a.name, b)) input_.Pad(scene, b, a.on);
            return;
        }
        case K::Stick:
            input_.SetSticks({a.values[0], a.values[1]}, {a.values[2], a.values[3]});
            return;
        case K::Wheel:
            input_.Wheel(scene, static_cast<int>(a.values[0]));
            return;
        case K::Focus:
            if (a.on)
                input_.FocusGained();
            else
                input_.FocusLost(scene);
            return;
        default:
            return;
    }
}

void GameRun::Step(const std::function<void()>& input) {
    audio_.frameTime = setup_.dt;
    scene_->Step(setup_.dt, [&] {
        if (http_) http_->Poll();
        if (outbox_) outbox_->Poll();
        ads_->Update();
        // The player's input reaches the game from its second step: until the
        // first step's Start hooks have run, the panels and the game's function
        // references are not set up (a focus change at start-up would press a
        // pause button nobody can see).
        if (presenter_ && Time::frameCount > 1 && !presenter_->Input(*this)) stopped_ = true;
        if (runner_) {
            ScriptRunner::Result r = runner_->RunDue();
            if (r == ScriptRunner::Result::Quit) quit_ = true;
            if (r == ScriptRunner::Result::Error) error_ = runner_->error();
        }
        if (input) input();
        // On the last step the pilot only reports: what it did then no dump
        // would show.
        if (pilot_) {
            if (Finished())
                pilot_->Finish();
            else
                pilot_->Act();
        }
        input_.Finish(*scene_, *device_);
    });
    audio_.Update();
    ++steps_;
    if (outbox_) KeepNewBest();
}

void GameRun::KeepNewBest() {
    // The step a game ends in stores a new best; the recording up to that
    // step's end replays to the same score.
    const bool over = GameControl::estado == GameControl::Estado::gameover;
    const bool ended = over && !wasOver_;
    wasOver_ = over;
    if (!ended || GameControl::puntos <= bestKept_ || Prefs::BestScore(*store_) != GameControl::puntos) return;
    bestKept_ = GameControl::puntos;
    const std::string text = recorder_ ? recorder_->TextEndingNow() : std::string();
    if (text.empty()) return;  // too long or too big to be played again
    std::string error;
    if (!outbox_->Keep(text, &error)) std::cerr << "emberkeep: the recorded game is not kept: " << error << "\n";
}

bool GameRun::Finished() const {
    if (quit_ || stopped_ || failed() || quitRequested()) return true;
    // A recording cut short would replay to a different game: better no longer run.
    if (recorder_ && !recorder_->failure().empty()) return true;
    // A headless script without an end time ends with its last action.
    if (!setup_.seconds && !setup_.windowRun && runner_ && runner_->done()) return true;
    return setup_.seconds && Time::time >= *setup_.seconds - 1e-9;
}
