#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/DrawList.h"
#include "platform/sdl/GlMeshCache.h"
#include "platform/sdl/GlTextureCache.h"
#include "platform/sdl/GlUiBatch.h"
#include "platform/sdl/GlWorldRenderer.h"
#include "platform/sdl/SceneGatherer.h"
#include "platform/sdl/SdlTextCache.h"
#include "platform/sdl/UiPainter.h"

class Scene;

// Draws a scene with the current GL context: the world, then the UI, into an
// offscreen picture that is copied to the window, so the last frame can
// still be read after it was shown. Drawn directly, frames go straight into
// the window instead: the copy costs a software rasteriser as much as a
// full-screen picture, and only frames asked for are kept.
class GlRenderer {
public:
    struct Stats {
        GlWorldRenderer::Stats world;
        int uiDrawCalls = 0;
        std::size_t textBlocks = 0;
    };

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Init(std::string* error);
    // Draws into the offscreen picture and copies it to framebuffer 0.
    void Render(const Scene& scene, int widthPx, int heightPx, double now);
    // The last frame as RGB rows from the top; false before the first frame,
    // and when the last frame was drawn directly.
    bool ReadLastFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) const;

    // Framebuffer 0 needs a depth buffer to be drawn into directly.
    void SetDirect(bool direct) { direct_ = direct; }
    bool direct() const { return direct_; }
    // The next frame goes through the offscreen picture, so it can be read.
    void KeepNextFrame() { keepNext_ = true; }

    LightSettings& light() { return world_.light; }
    UiStyle& uiStyle() { return painter_.style; }
    // The button to ring as focused by the keyboard, or null.
    void SetKeyboardFocus(const Selectable* b) { painter_.keyboardFocus = b; }
    // Whether the UI leaves out the parts of its shapes that never show (on by
    // default; off draws every shape whole, the same picture more slowly).
    void SetUiTrimming(bool on) { batch_.SetTrimming(on); }
    // The world drawn this far between the last two steps (see SceneGatherer).
    void SetBlend(float blend) { gatherer_.SetBlend(blend); }
    Stats stats() const;

private:
    void EnsureTarget(int w, int h);
    void FreeTarget();

    GlMeshCache meshes_;
    GlTextureCache textures_;
    SdlTextCache text_;
    GlWorldRenderer world_;
    GlUiBatch batch_;
    UiPainter painter_;
    SceneGatherer gatherer_;
    DrawList list_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool drawn_ = false;
    bool direct_ = false, keepNext_ = false;
    std::uint64_t frames_ = 0;
};
