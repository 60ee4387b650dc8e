#pragma once

class KeyValueStore;
class Device;
class AudioBackend;
class HttpClient;
class AndroidBridge;
class AdvertSdk;
class InputRouter;

// The device services a scene runs against; each back end supplies its own.
// A service may be null where a run does without it.
struct Services {
    KeyValueStore* store = nullptr;
    Device* device = nullptr;
    AudioBackend* audio = nullptr;
    HttpClient* http = nullptr;
    AndroidBridge* bridge = nullptr;
    AdvertSdk* ads = nullptr;
    // The keys' and gamepad's router, for screens that change the bindings.
    InputRouter* input = nullptr;
};
