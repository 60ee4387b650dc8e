#include "platform/RecordingDevice.h"

#include <cmath>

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

Vec3 RecordingDevice::Acceleration() const {
    Vec3 a = acceleration ? *acceleration : inner_.Acceleration();
    // A sensor gone mad or a script's huge value must not reach the steering
    // as infinity or NaN: that would leave the heading broken for good.
    auto sane = [](float v) { return std::isnan(v) ? 0.0f : Mathf::Clamp(v, -kMaxAcceleration, kMaxAcceleration); };
    return {sane(a.x), sane(a.y), sane(a.z)};
}
