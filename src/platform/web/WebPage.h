#pragma once
#include <optional>
#include <string>

#include "platform/Math.h"

// What the page around the game offers it: the device's motion sensor, the
// vibration motor, a line shown to the player, and the end of the run for
// whoever drives the page. Outside a browser none of it exists.
namespace WebPage {

// The last reading of the device's motion sensor, with gravity, in m/s² along
// the screen's axes (turned with the screen); none before the first reading
// or where there is no sensor.
std::optional<Vec3> Motion();
// Buzzes for `milliseconds` where the browser can.
void Vibrate(int milliseconds);
// A line the player should see once (the page shows it for a while), also
// on the console.
void Notice(const std::string& text);
// The first frame of the game is on screen.
void FrameShown();
// The run is over with this exit status: the page's window.emberkeep.done.
void Finished(int status);

}  // namespace WebPage
