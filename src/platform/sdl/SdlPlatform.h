#pragma once
#include <SDL.h>

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/FrameLimiter.h"
#include "platform/InputBindings.h"
#include "platform/InputRouter.h"

class AudioBackend;
class Device;
class GlRenderer;
class Scene;
class SdlDevice;
class SdlGamepads;
class SdlInputRouter;
class SdlMixerAudio;
struct LightSettings;
struct UiStyle;

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string title = "Emberkeep";
    // The window's own icon, a square picture of straight RGBA bytes, rows
    // from the top; none: the desktop's default.
    std::vector<std::uint8_t> icon;
    int iconSize = 0;
};

// The desktop back end: an SDL window with a GL ES 3 context, the renderer,
// the mixer, input routing and the device services.
class SdlPlatform {
public:
    // Null, with the reason in `error`, when no window or GL context can be made.
    static std::unique_ptr<SdlPlatform> Create(const WindowOptions& options, std::string* error);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Device& device();
    AudioBackend& audio();
    void SetBindings(InputBindings b);

    // Feeds the pending events into the scene (frame step 2), keys and
    // gamepad through `router`, whose step the caller finishes. False once
    // the player closed the window or the game asked to quit.
    bool PollEvents(Scene& scene, InputRouter& router);
    // The same through the window's own router (with SetBindings), finished here.
    bool PollEvents(Scene& scene);
    SdlInputRouter& input() { return *input_; }
    // Draws the scene and shows it, then waits for the frame cap. `blend`:
    // how far between the scene's last two steps the world is drawn (those
    // poses are kept once a render asks for less than 1).
    void Render(Scene& scene, float blend = 1);
    // The last drawn frame as a PNG; with direct drawing, only a frame asked
    // for with KeepNextFrame() before it was drawn.
    bool SaveScreenshot(const std::string& pngPath);
    // Frames straight into the window, sparing a full-screen copy each (the
    // game's window run); off by default, and where the window has no depth buffer.
    void SetDirectDraw(bool on);
    void KeepNextFrame();
    double NowSeconds() const;
    void SetFrameCap(int fps);  // 0: uncapped
    // The refresh rate of the window's display; 60 where it does not say.
    int DisplayRate() const;
    void SetVsync(bool on);

    void ToggleFullscreen();
    bool fullscreen() const;
    void DrawableSize(int& w, int& h) const;
    SDL_Window* window() const { return window_; }
    LightSettings& light();
    UiStyle& uiStyle();
    GlRenderer& renderer() { return *renderer_; }
    // Which kind of GL the context turned out to be, for logs.
    std::string glDescription() const;

private:
    SdlPlatform() = default;
    bool Open(const WindowOptions& options, std::string* error);
    bool MakeContext(std::string* error);
    void UpdateCanvasSizes(Scene& scene) const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool windowDepth_ = false;
    std::unique_ptr<SdlGamepads> gamepads_;
    std::unique_ptr<SdlDevice> device_;
    std::unique_ptr<SdlMixerAudio> audio_;
    std::unique_ptr<SdlInputRouter> input_;
    InputRouter ownRouter_;
    InputRouter* router_ = &ownRouter_;  // the last one polled, whose focus is drawn
    std::unique_ptr<GlRenderer> renderer_;
    FrameLimiter limiter_;
    bool quit_ = false;
};
