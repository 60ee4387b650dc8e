#include "platform/web/WebPage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// page.js keeps the last devicemotion reading in Module.ekMotion.
// Reading it also tells the page that the game steers by tilt, so that a
// browser which asks the player first asks at the next tap.
EM_JS(int, ek_page_motion, (float* out), {
    Module.ekMotionWanted = true;
    const m = Module.ekMotion;
    if (!m) return 0;
    HEAPF32[out >> 2] = m.x;
    HEAPF32[(out >> 2) + 1] = m.y;
    HEAPF32[(out >> 2) + 2] = m.z;
    return 1;
});

EM_JS(void, ek_page_vibrate, (int ms), {
    try {
        if (navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {
    }
});

EM_JS(void, ek_page_notice, (const char* text), {
    const line = UTF8ToString(text);
    console.warn("emberkeep: " + line);
    if (Module.ekNotice) Module.ekNotice(line);
});

EM_JS(void, ek_page_frame_shown, (), {
    if (Module.ekFrameShown) Module.ekFrameShown();
});

EM_JS(void, ek_page_finished, (int status), {
    if (Module.ekFinished) Module.ekFinished(status);
});

namespace WebPage {
std::optional<Vec3> Motion() {
    float v[3];
    if (!ek_page_motion(v)) return std::nullopt;
    return Vec3{v[0], v[1], v[2]};
}
void Vibrate(int milliseconds) { ek_page_vibrate(milliseconds); }
void Notice(const std::string& text) { ek_page_notice(text.c_str()); }
void FrameShown() { ek_page_frame_shown(); }
void Finished(int status) { ek_page_finished(status); }
}  // namespace WebPage
#else
namespace WebPage {
std::optional<Vec3> Motion() { return std::nullopt; }
void Vibrate(int) {}
void Notice(const std::string&) {}
void FrameShown() {}
void Finished(int) {}
}  // namespace WebPage
#endif
