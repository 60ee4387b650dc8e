#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "platform/AudioRecorder.h"
#include "platform/RecordingDevice.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessDevice.h"

class AdvertSdk;
class AndroidBridge;
class HttpClient;
class KeyValueStore;

// One run of the game: its services, its scene, and the frame.
class GameSession {
public:
    GameSession();
    ~GameSession();

    // `device` and `mixer` come from the desktop back end; null for a headless run.
    bool Start(const CommandLine& options, Device* device, AudioBackend* mixer, std::string& error);

    // One frame: `input` runs at the frame's input step.
    void Frame(float dt, const std::function<void()>& input);

    Scene& scene() { return *scene_; }
    KeyValueStore& store() { return *store_; }
    AudioRecorder& audio() { return audio_; }
    RecordingDevice& device() { return *device_; }
    AdvertSdk* ads() { return ads_.get(); }
    bool quitRequested() const { return device_ && device_->quitRequested; }
    std::string dataDir() const { return dataDir_; }
    // Where the records screen sends its requests.
    const std::string& recordsUrl() const { return recordsUrl_; }

    static std::string DefaultDataDir();

private:
    bool OpenStore(const std::string& dir, std::string& error);
    void StartRecords(const CommandLine& options);

    HeadlessDevice headless_;
    std::unique_ptr<RecordingDevice> device_;
    AudioRecorder audio_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<AndroidBridge> bridge_;
    std::unique_ptr<AdvertSdk> ads_;
    std::unique_ptr<Scene> scene_;
    std::string dataDir_;
    std::string recordsUrl_;
};
