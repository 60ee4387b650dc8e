#include "platform/RecordingDevice.h"

void RecordingDevice::OpenURL(const std::string& url) {
    urls.push_back(url);
    inner_.OpenURL(url);
}

void RecordingDevice::Vibrate(int milliseconds) {
    vibrations.push_back(milliseconds);
    inner_.Vibrate(milliseconds);
}

void RecordingDevice::KeepScreenOn(bool on) {
    screenKeptOn = on;
    inner_.KeepScreenOn(on);
}

void RecordingDevice::Quit() {
    quitRequested = true;
    inner_.Quit();
}

std::vector<std::string> RecordingDevice::TakeUrls() {
    std::vector<std::string> out(urls.begin() + static_cast<long>(taken_), urls.end());
    taken_ = urls.size();
    return out;
}
