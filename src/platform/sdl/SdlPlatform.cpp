/*
 * Brings up SDL video, a window, a GL ES 3 context and then the services built on them, and drives
 * them frame by frame. Create hands back an object only once Open has run to its end; a failure at
 * any step leaves the destructor to take down whatever was already up. A frame is a PollEvents
 * followed by a Render: the first passes queued events to the input router and remembers which
 * InputRouter was used, the second draws with that router's keyboard focus, shows the picture,
 * moves the audio on and waits for the frame cap. The renderer needs this context current.
 */
#include "platform/sdl/SdlPlatform.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Scene.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlGamepads.h"
#include "platform/sdl/SdlInputRouter.h"
#include "platform/sdl/SdlMixerAudio.h"

namespace {
void SetHints() {
    // A real accelerometer is read as a sensor, not as a joystick.
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    // Fingers stay fingers, so two of them can hold two widgets at once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    // A fullscreen window stays up when the focus moves to another window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

// A busy X server (Xvfb under load) now and then turns a connection away for
// a moment; a few tries ride that out.
bool StartVideo() {
    // Five failed tries cost 250 ms of waiting; the last SDL error is left for Open to report.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
        SDL_Delay(50);
    }
    return false;
}

// Why the driver of the display the environment names was passed over
// (its libraries missing, the server refusing); empty when none is named.
std::string DisplayDriverError() {
    // Tried in this order, and the first that fails is the one reported. SDL_VideoInit replaces
    // the video driver in use, so this belongs on a path where startup has already failed.
    const std::pair<const char*, const char*> drivers[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};
    for (const auto& [name, variable] : drivers) {
        const char* display = std::getenv(variable);
        if (!display || !*display) continue;
        if (SDL_VideoInit(name) == 0) {
            SDL_VideoQuit();
            continue;
        }
        return std::string(name) + " on " + variable + "=" + display + ": " + SDL_GetError();
    }
    return {};
}
}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const WindowOptions& options, std::string* error) {
    // The constructor is private, out of make_unique's reach.
    std::unique_ptr<SdlPlatform> p(new SdlPlatform);
    if (!p->Open(options, error)) return nullptr;
    return p;
}

bool SdlPlatform::Open(const WindowOptions& options, std::string* error) {
    // Before SDL_Init, since SDL reads some hints while its subsystems start.
    SetHints();
    if (!StartVideo()) {
        if (error) *error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // From here on each failing return relies on the destructor to call SDL_Quit.
    videoStarted_ = true;
    // Without a display SDL falls back to drivers that draw nowhere, and the
    // program would run unseen; those only when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // The hint may be a list, hence the substring search: "x11,offscreen" lets offscreen through,
    // while no hint at all refuses it.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && std::strstr(asked, driver.c_str()))) {
        if (error) {
            const std::string passedOver = DisplayDriverError();
            *error = passedOver.empty() ? "no display (no video driver works but SDL's '" + driver +
                                              "', which shows nothing; is DISPLAY or WAYLAND_DISPLAY set?)"
                                        : "the display cannot be used (" + passedOver + ")";
        }
        return false;
    }
    // Gamepads and sensors are optional extras.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_InitSubSystem(SDL_INIT_SENSOR);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Set before the window is made: the window's pixel format is chosen from these attributes,
    // and the context takes its version from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth in the window for direct drawing; the offscreen picture has its own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // A zero or negative size in the options still gives a window of 64 by 64.
    auto create = [&] {
        return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(64, options.width), std::max(64, options.height), flags);
    };
    window_ = create();
    if (!window_) {
        // Second try without asking for depth, for displays that have no such format; MakeContext
        // then measures what the window really got.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window_ = create();
    }
    if (!window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // A 32-pixel icon must hold 32 * 32 * 4 = 4096 bytes. With any other length the icon is
    // skipped, so SDL never reads past the end of the vector.
    if (options.iconSize > 0 &&
        options.icon.size() == static_cast<std::size_t>(options.iconSize) * options.iconSize * 4) {
        // SDL copies the picture into the window's icon (_NET_WM_ICON on X11).
        if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<std::uint8_t*>(options.icon.data()), options.iconSize, options.iconSize, 32,
                options.iconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
            // The surface only borrows the pixels, so freeing it leaves options.icon untouched.
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    if (!MakeContext(error)) return false;
    // Gamepads come first because the device gets a pointer to them and the input router keeps a
    // reference. Audio cannot fail the startup: without a sound device the mixer object stays
    // closed and silent.
    gamepads_ = std::make_unique<SdlGamepads>();
    device_ = std::make_unique<SdlDevice>(gamepads_.get());
    device_->AttachWindow(window_);
    audio_ = std::make_unique<SdlMixerAudio>();
    input_ = std::make_unique<SdlInputRouter>(*gamepads_);
    renderer_ = std::make_unique<GlRenderer>();
    std::string why;
    if (!renderer_->Init(&why)) {
        if (error) *error = "renderer: " + why;
        return false;
    }
    SetVsync(true);
    return true;
}

bool SdlPlatform::MakeContext(std::string* error) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        if (error)
            *error = std::string("cannot create an OpenGL ES 3.0 context (needs GLES 3 through EGL or GLX, e.g. Mesa): ") +
                     SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    // "OpenGL ES 3.2 ..." gives major 3 and passes; a desktop string such as "4.6.0 ..." does not
    // match the pattern and is refused.
    if (!version || std::sscanf(version, "OpenGL ES %d", &major) != 1 || major < 3) {
        if (error) *error = std::string("the GL context is not OpenGL ES 3: ") + (version ? version : "(no version)");
        return false;
    }
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    // The default framebuffer is asked through GL_DEPTH, not GL_DEPTH_ATTACHMENT. A failed query
    // or fewer than 16 bits counts as no depth, which keeps SetDirectDraw off.
    windowDepth_ = glGetError() == GL_NO_ERROR && depthBits >= 16;
    return true;
}

SdlPlatform::~SdlPlatform() {
    // The renderer's GL objects can be freed only with their context current. The services then go
    // in the reverse of the order they were built, before the context, the window and SDL itself.
    // After a partial Open the missing ones are null and their reset does nothing.
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
    input_.reset();
    audio_.reset();
    device_.reset();
    gamepads_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_Quit();
}

Device& SdlPlatform::device() { return *device_; }
AudioBackend& SdlPlatform::audio() { return *audio_; }
// Reaches the window's own router alone; a router passed to PollEvents keeps its own bindings.
void SdlPlatform::SetBindings(InputBindings b) { ownRouter_.SetBindings(std::move(b)); }
LightSettings& SdlPlatform::light() { return renderer_->light(); }
UiStyle& SdlPlatform::uiStyle() { return renderer_->uiStyle(); }

void SdlPlatform::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

void SdlPlatform::UpdateCanvasSizes(Scene& scene) const {
    int w = 0, h = 0;
    DrawableSize(w, h);
    for (Canvas* c : scene.ui.canvases()) c->SetScreenSize(w, h);
}

bool SdlPlatform::PollEvents(Scene& scene) {
    bool open = PollEvents(scene, ownRouter_);
    // Runs once the queue is empty, and also on the poll that reports the close.
    ownRouter_.Finish(scene, *device_);
    return open;
}

bool SdlPlatform::PollEvents(Scene& scene, InputRouter& router) {
    // Kept past this call for Render to read the focus from, so the caller's router must outlive
    // the renders that follow.
    router_ = &router;
    UpdateCanvasSizes(scene);
    SdlInputRouter::Geometry g;
    SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
    DrawableSize(g.drawableWidth, g.drawableHeight);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        SdlInputRouter::Outcome out;
        input_->Handle(e, scene, router, g, out);
        if (out.quit) quit_ = true;
        if (out.toggleFullscreen) ToggleFullscreen();
        // Measured again inside the loop, so events still queued behind a resize are placed by the
        // new size. On a high-DPI display the two sizes differ, for example 1280 window units
        // against 2560 pixels.
        if (out.resized || out.toggleFullscreen) {
            SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
            DrawableSize(g.drawableWidth, g.drawableHeight);
            UpdateCanvasSizes(scene);
        }
    }
    // Typing goes to the focused field only.
    bool typing = scene.ui.focused() != nullptr;
    // SDL is told only when the state changes, not on each poll.
    if (typing != static_cast<bool>(SDL_IsTextInputActive())) typing ? SDL_StartTextInput() : SDL_StopTextInput();
    // quit_ is never reset, so once the window is closed every later poll returns false too.
    return !quit_ && !device_->quitRequested();
}

void SdlPlatform::Render(Scene& scene, float blend) {
    UpdateCanvasSizes(scene);
    // Switched on at the first blend below 1 and not switched off again here.
    if (blend < 1) scene.KeepPoses(true);
    renderer_->SetBlend(blend);
    int w = 0, h = 0;
    DrawableSize(w, h);
    renderer_->SetKeyboardFocus(router_->keyboardFocus());
    renderer_->Render(scene, w, h, NowSeconds());
    SDL_GL_SwapWindow(window_);
    // The mixer measures the time since its last update itself, so sources move on only as frames
    // are rendered.
    audio_->Update();
    limiter_.Wait();
}

bool SdlPlatform::SaveScreenshot(const std::string& pngPath) {
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    if (!renderer_->ReadLastFrame(rgb, w, h)) return false;
    return PngWriter::Write(pngPath, w, h, rgb);
}

void SdlPlatform::SetDirectDraw(bool on) { renderer_->SetDirect(on && windowDepth_); }
void SdlPlatform::KeepNextFrame() { renderer_->KeepNextFrame(); }

double SdlPlatform::NowSeconds() const {
    // Counted from an arbitrary start: use differences between two readings, not the value itself.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::SetFrameCap(int fps) { limiter_.SetRate(fps); }

int SdlPlatform::DisplayRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

void SdlPlatform::SetVsync(bool on) {
    // Late frames tear rather than wait a whole refresh, where the driver allows it.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    // Reached when vsync is off, or when the driver refuses the adaptive interval -1 and plain
    // vsync has to do.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

bool SdlPlatform::fullscreen() const { return device_->Fullscreen(); }

// PollEvents measures the window again after calling this; from elsewhere, the next poll or render
// picks up the new canvas size.
void SdlPlatform::ToggleFullscreen() { device_->SetFullscreen(!fullscreen()); }

std::string SdlPlatform::glDescription() const {
    auto str = [](GLenum name) {
        const char* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return str(GL_VERSION) + " / " + str(GL_RENDERER);
}
