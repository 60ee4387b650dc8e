#include "app/GameSession.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/EmbeddedRecordsClient.h"
#include "platform/AdvertSdk.h"
#include "platform/HttpClient.h"
#include "platform/Random.h"
#include "platform/RecordingAndroidBridge.h"
#include "scene/GameSceneBuilder.h"
#include "services/HouseAdverts.h"
#include "services/Publicidad.h"
#include "screens/CanvasRecords.h"
#include "platform/sdl/SqliteStore.h"
#if defined(EMBERKEEP_DESKTOP)
#include "platform/sdl/DesktopShare.h"
#define EK_HAVE_DESKTOP_SHARE 1
#endif
#include "platform/sdl/CurlHttpClient.h"

GameSession::GameSession() = default;

void GameSession::StartRecords(const CommandLine& options) {
    if (!options.recordsUrl.empty()) {
        recordsUrl_ = options.recordsUrl;
        http_ = std::make_unique<CurlHttpClient>();
        return;
    }
    // No shared table given: the game keeps its own and asks it in-process,
    // through the same client interface as a table over the network.
    std::string error;
    http_ = EmbeddedRecordsClient::Open(dataDir_ + "/records.db", &error);
    if (!http_) {
        std::cerr << "emberkeep: the local records table is not available: " << error << "\n";
        http_ = std::make_unique<CurlHttpClient>();
        return;
    }
    recordsUrl_ = EmbeddedRecordsClient::kBaseUrl;
}

GameSession::~GameSession() {
    // The scene's components reach the services as they go; the advert slot is
    // held class-wide and must go before its network.
    scene_.reset();
    Publicidad::ResetClassState();
}

std::string GameSession::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/emberkeep";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/emberkeep";
    return ".emberkeep";
}

bool GameSession::OpenStore(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the data folder " + dir + ": " + ec.message();
        return false;
    }
    std::string message;
    store_ = SqliteStore::Open(dir + "/settings.db", &message);
    if (!message.empty()) std::cerr << "emberkeep: " << message << "\n";
    if (!store_) {
        error = "cannot open the settings in " + dir;
        return false;
    }
    return true;
}

bool GameSession::Start(const CommandLine& options, Device* device, AudioBackend* mixer, std::string& error) {
    dataDir_ = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    if (!OpenStore(dataDir_, error)) return false;

    headless_ = HeadlessDevice(HeadlessDevice::FromEnvironment());
    device_ = std::make_unique<RecordingDevice>(device ? *device : headless_);
    if (options.lang == "es") device_->language = SystemLanguage::Spanish;
    if (options.lang == "en") device_->language = SystemLanguage::English;
    audio_ = AudioRecorder(mixer);
    StartRecords(options);

    // Headless adverts arrive 1 s after the request and close themselves 2 s
    // after showing; on the desktop the player closes them.
    HouseAdverts::Timing timing;
    timing.arrival = options.headless ? 1.0f : 1.5f;
    timing.autoClose = options.headless ? 2.0f : 0.0f;
    ads_ = std::make_unique<HouseAdverts>(timing);

    std::uint64_t seed = options.seed ? *options.seed
                                      : static_cast<std::uint64_t>(
                                            std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);

    Services services;
    services.store = store_.get();
    services.device = device_.get();
    services.audio = &audio_;
    services.http = http_.get();
    // The share sheet: recorded for the dumps, and on the desktop carried out too.
#ifdef EK_HAVE_DESKTOP_SHARE
    if (device) bridge_ = std::make_unique<DesktopShare>(*device_);
#endif
    if (!bridge_) bridge_ = std::make_unique<RecordingAndroidBridge>();
    services.bridge = bridge_.get();
    services.ads = ads_.get();
    scene_ = std::make_unique<Scene>(services);
    GameSceneBuilder::Build(*scene_);
    // After the build, which puts the class-wide fields back to their defaults.
    CanvasRecords::baseUrl = recordsUrl_;
    return true;
}

void GameSession::Frame(float dt, const std::function<void()>& input) {
    audio_.frameTime = dt;
    scene_->Step(dt, [&] {
        if (http_) http_->Poll();
        if (ads_) ads_->Update();
        input();
    });
    audio_.Update();
}
