/*
 * Runs one frame from scene to window. Render gathers the scene into list_, draws the world from
 * it and paints the UI on top, either straight into framebuffer 0 or into an offscreen framebuffer
 * that is then blitted there. drawn_ records whether the offscreen picture holds the latest frame,
 * and ReadLastFrame relies on it. Init must succeed before the first Render, with a GL context
 * current throughout.
 */
#include "platform/sdl/GlRenderer.h"

#include <cstdio>

#include "platform/Canvas.h"
#include "platform/Scene.h"

namespace {
constexpr std::uint64_t kSweepEvery = 300;  // frames between dropping GPU copies nobody holds
}

GlRenderer::~GlRenderer() { FreeTarget(); }

bool GlRenderer::Init(std::string* error) {
    // Comes first: the batch below is given the white texture made here.
    textures_.Init();
    std::string why;
    // Without fonts the game still runs, only its labels are missing.
    if (!text_.Init(&why)) std::fprintf(stderr, "text: %s; labels will not show\n", why.c_str());
    return world_.Init(error) && batch_.Init(textures_.white(), error);
}

void GlRenderer::FreeTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    GLuint rbs[2] = {color_, depth_};
    glDeleteRenderbuffers(2, rbs);
    fbo_ = color_ = depth_ = 0;
}

void GlRenderer::EnsureTarget(int w, int h) {
    // Storage is made again only when the size changes, not at every frame.
    if (fbo_ && w == width_ && h == height_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    width_ = w;
    height_ = h;
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "renderer: offscreen target %dx%d incomplete\n", w, h);
    // The new storage holds no picture yet, so there is nothing to read until Render finishes.
    drawn_ = false;
}

void GlRenderer::Render(const Scene& scene, int w, int h, double now) {
    if (w <= 0 || h <= 0) return;
    // In direct mode a frame is kept only after KeepNextFrame, and the request lasts for one
    // frame; a call with an empty size returns above and leaves it pending.
    bool kept = !direct_ || keepNext_;
    keepNext_ = false;
    if (kept) EnsureTarget(w, h);
    // EnsureTarget returns early without binding when the size is unchanged, so the target is
    // bound here.
    glBindFramebuffer(GL_FRAMEBUFFER, kept ? fbo_ : 0);
    gatherer_.Gather(scene, list_);
    world_.Draw(list_, w, h, meshes_, textures_, text_);
    painter_.Paint(scene, w, h, batch_, textures_, text_, list_.screenParticles, now);
    if (kept) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawn_ = kept;
    text_.EndFrame();
    if (++frames_ % kSweepEvery == 0) {
        meshes_.Sweep();
        textures_.Sweep();
    }
}

bool GlRenderer::ReadLastFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) const {
    if (!drawn_) return false;
    // Read as RGBA, a format that GLES accepts for this target; the alpha is dropped below.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    width = width_;
    height = height_;
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // GL rows start at the bottom.
    for (int y = 0; y < height; ++y) {
        // With a height of 3, output row 0 comes from GL row 2.
        const std::uint8_t* src = &rgba[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) * 4];
        std::uint8_t* dst = &rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3];
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return true;
}

GlRenderer::Stats GlRenderer::stats() const {
    return {world_.stats(), batch_.drawCalls(), text_.size()};
}
