#pragma once
#include <ostream>

// The window shapes every layout must fit, from a tall phone held upright to
// an ultra-wide desktop.
struct WindowShape {
    const char* name;
    int width, height;
};
inline constexpr WindowShape kWindowShapes[] = {
    {"1280x720", 1280, 720},   {"1920x1080", 1920, 1080}, {"720x1280", 720, 1280},
    {"1024x768", 1024, 768},   {"2560x1080", 2560, 1080}, {"3440x1440", 3440, 1440},
};
inline void PrintTo(const WindowShape& s, std::ostream* os) { *os << s.name; }
