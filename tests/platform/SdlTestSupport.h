#pragma once
// Helpers shared by the desktop back end's tests: an offscreen platform, the
// last frame as pixels, and a reader for the PNG files the back end writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "platform/Math.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlPlatform.h"

namespace sdltest {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Distance(Rgb o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top
    Rgb At(int x, int yFromTop) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(yFromTop) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // With y counted from the bottom, as canvas units are.
    Rgb AtFromBottom(int x, int y) const { return At(x, height - 1 - y); }
};

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive, y from the top
    bool empty() const { return x1 < x0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// Pixels inside [x0, x1) x [y0, y1) (y from the top) that differ from `bg`.
inline Box InkBox(const Frame& f, int x0, int y0, int x1, int y1, Rgb bg, int tolerance = 60) {
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (f.At(x, y).Distance(bg) > tolerance) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

inline int CountInk(const Frame& f, int x0, int y0, int x1, int y1, Rgb bg, int tolerance = 60) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += f.At(x, y).Distance(bg) > tolerance;
    return n;
}

inline Frame LastFrame(SdlPlatform& p) {
    Frame f;
    EXPECT_TRUE(p.renderer().ReadLastFrame(f.rgb, f.width, f.height));
    return f;
}

inline Rgb Bytes(Color c) {
    auto b = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b)};
}

// An offscreen window unless the run asks for another video driver (for
// example SDL_VIDEODRIVER=x11 under Xvfb). Null, with the reason, when no GL
// context can be made here; a failure of our own code is reported as such.
inline std::unique_ptr<SdlPlatform> OpenPlatform(int w, int h, std::string& why) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WindowOptions o;
    o.width = w;
    o.height = h;
    o.title = "test";
    auto p = SdlPlatform::Create(o, &why);
    if (p) {
        p->SetFrameCap(0);
        p->SetVsync(false);
    }
    return p;
}

inline bool IsOurFault(const std::string& why) { return why.rfind("renderer:", 0) == 0; }

#define SDLTEST_OPEN_OR_SKIP(platform, w, h)                                                  \
    do {                                                                                      \
        std::string why_;                                                                     \
        platform = sdltest::OpenPlatform(w, h, why_);                                         \
        if (!platform) {                                                                      \
            if (sdltest::IsOurFault(why_)) FAIL() << why_;                                    \
            GTEST_SKIP() << "no GL ES 3 context can be made on this machine: " << why_;       \
        }                                                                                     \
    } while (0)

// Reads an 8-bit RGB PNG file such as a screenshot, through libpng; false for
// anything else or a damaged file.
inline bool DecodePng(const std::vector<std::uint8_t>& png, Frame& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    if (image.format != PNG_FORMAT_RGB) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace sdltest
