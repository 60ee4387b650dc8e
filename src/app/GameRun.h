#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameReplayPlayer.h"
#include "app/Script.h"
#include "platform/AudioRecorder.h"
#include "platform/InputRouter.h"
#include "platform/RecordingDevice.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessDevice.h"
#include "services/HouseAdverts.h"

class AndroidBridge;
class Autopilot;
struct CommandLine;
class HttpClient;
class KeyValueStore;
class Presenter;
class Recorder;
class ReplayOutbox;
class ScriptRunner;

// What a run is made of; the app fills it from the command line, tests and
// benches from what they need.
struct RunSetup {
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    std::optional<SystemLanguage> language;        // chosen over the system's (--lang)
    std::optional<SystemLanguage> systemLanguage;  // of a headless device; none: from the environment
    // The settings; none: settings.db in `dataDir`.
    std::shared_ptr<KeyValueStore> store;
    std::string dataDir;
    // Where the records screen sends its requests; empty with `embeddedRecords`:
    // the game's own table in the data folder, asked in-process; else nowhere.
    std::string recordsUrl;
    bool embeddedRecords = false;
    // A real HTTP client, polled every step; off only where a run must not
    // reach the network at all.
    bool network = true;
    // A client of the caller's in place of the run's own (with recordsUrl).
    std::shared_ptr<HttpClient> http;
    // Each answer at the step after its request, the step waiting for it
    // (headless runs from the command line): no machine's speed changes
    // the run. Off, the steps go on and answers come when they come.
    bool answersAtNextStep = false;
    HouseAdverts::Timing adverts{1.0f, 2.0f};
    int width = 1280, height = 720;
    // The desktop's device and mixer; null for a headless run.
    Device* device = nullptr;
    AudioBackend* mixer = nullptr;
    // A script, the autopilot, and where their dumps go.
    std::vector<ScriptAction> script;
    bool windowRun = false;
    // The device the screen is laid out for before the player touches
    // anything; unset: the keyboard in a window, touch headless, where
    // scripts tap. A replay sets the one of the run it replays.
    std::optional<InputDevice> firstDevice;
    bool autopilot = false;
    std::ostream* out = nullptr;  // null: stdout
    // Ends the run at this game time.
    std::optional<double> seconds;
    // Where the run is recorded as it goes (a script that reproduces it).
    // With a records table and a data folder the run is also recorded in
    // memory, and a game that ends with a new best is kept in the data
    // folder's replays/ and sent to the table to be played again.
    std::ostream* record = nullptr;
    // A replay: the script's quit prints a dump first.
    bool dumpAtQuit = false;

    static RunSetup FromCommandLine(const CommandLine& options);
    // Headless adverts arrive 1 s after the request and close themselves 2 s
    // after showing; on the desktop they stay 5 s unless the player closes them sooner.
    static HouseAdverts::Timing AdvertTiming(bool window);
};

// One run of the game: its services, its scene, its script and autopilot,
// and the simulation step. The app's window and headless runs, the tests and
// the benches all step the game through this.
class GameRun {
public:
    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool Start(RunSetup setup, std::string& error);

    // One simulation step of dt. Its input phase: the window's events, the
    // script, `input`, the autopilot, then the keys and sticks held.
    void Step(const std::function<void()>& input = {});
    // Whether the run is over: a quit, the end of its time, a script error,
    // or the game asking to quit. Checked before each step.
    bool Finished() const;
    // A script that failed: its message (the run ends with status 2).
    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }
    // Why the recording (--record) stopped taking lines, a full disk say: the
    // run ends there, with status 1. Empty while it is written.
    std::string recordError() const;

    float dt() const { return setup_.dt; }
    std::uint64_t steps() const { return steps_; }
    const RunSetup& setup() const { return setup_; }
    Scene& scene() { return *scene_; }
    KeyValueStore& store() { return *store_; }
    AudioRecorder& audio() { return audio_; }
    RecordingDevice& device() { return *device_; }
    HeadlessDevice& headless() { return headless_; }
    HouseAdverts& adverts() { return *ads_; }
    AdvertSdk* ads();
    // The keyboard's and gamepad's actions, shared by the window and scripts.
    InputRouter& input() { return input_; }
    HttpClient* http() { return http_.get(); }
    AndroidBridge& bridge() { return *bridge_; }
    ScriptRunner* script() { return runner_.get(); }
    Autopilot* autopilot() { return pilot_.get(); }
    std::ostream& out();
    bool quitRequested() const { return device_ && device_->quitRequested; }
    std::string dataDir() const { return setup_.dataDir; }
    // Where the records screen sends its requests.
    const std::string& recordsUrl() const { return recordsUrl_; }
    // An input action, applied at the step's input phase as a player's would
    // be, and recorded: a pointer, an axis, the acceleration, a key, the
    // gamepad, the wheel, the window's focus or size.
    void Apply(const ScriptAction& a);
    // Writes an input action that was applied elsewhere into the recording.
    void Record(const ScriptAction& a);
    // The recording's last line, at the time of the last step.
    void EndRecording();
    // The recorded games waiting for the table; null when none are kept.
    ReplayOutbox* outbox() { return outbox_.get(); }

    // Ends the run after the current step (the window was closed).
    void Stop() { stopped_ = true; }
    // The window whose input each step reads first; null for headless.
    void SetPresenter(Presenter* p) { presenter_ = p; }

    // The per-user data folder: $XDG_DATA_HOME/emberkeep, else
    // ~/.local/share/emberkeep with the home from HOME or the password
    // database; empty when there is no home at all.
    static std::string DefaultDataDir();

private:
    bool OpenStore(const std::string& dir, std::string& error);
    void StartRecording();
    void StartRecords();
    void OpenRecords();
    void KeepNewBest();

    RunSetup setup_;
    HeadlessDevice headless_;
    std::unique_ptr<RecordingDevice> device_;
    AudioRecorder audio_;
    std::shared_ptr<KeyValueStore> store_;
    // Plays recorded games again for the game's own table; outlives it.
    GameReplayPlayer replayPlayer_;
    std::shared_ptr<HttpClient> http_;
    // Recorded games that reached a new best, until the table has played them.
    std::unique_ptr<ReplayOutbox> outbox_;
    std::unique_ptr<AndroidBridge> bridge_;
    std::unique_ptr<HouseAdverts> ads_;
    std::unique_ptr<Scene> scene_;
    InputRouter input_;
    std::unique_ptr<ScriptRunner> runner_;
    std::unique_ptr<Autopilot> pilot_;
    Presenter* presenter_ = nullptr;
    std::unique_ptr<Recorder> recorder_;
    std::string recordsUrl_;
    std::string error_;
    std::uint64_t steps_ = 0;
    int bestKept_ = 0;     // the best score when the run started, or its last recorded game
    bool wasOver_ = false; // the game was over at the last step
    bool quit_ = false;
    bool stopped_ = false;
};
