/*
 * Turns strings into GL textures and hands out pointers to blocks that stay cached while they are
 * asked for. A request builds a key from everything that affects the pixels; a hit refreshes the
 * entry's frame stamp, and a miss lays the text out, renders it line by line into an 8-bit
 * coverage mask and uploads that. EndFrame advances the frame counter, drops stale entries and
 * moves their texture names to a free list that the next miss draws from. A returned pointer aims
 * into the map, so it holds only until EndFrame erases that entry. Init, the misses and the
 * destructor call GL and need its context to be current.
 */
#include "platform/sdl/SdlTextCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace {
// The test in EndFrame is "more than", so a block last used in frame 100 goes when the counter
// reaches 131.
constexpr std::uint64_t kKeepFrames = 30;  // a label unseen for half a second is dropped

// Clamping first keeps the cast in range; 0.5 gives 127.5, which rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

// A texture name is held either by an entry or by the free list, not both, so nothing is deleted
// twice here.
SdlTextCache::~SdlTextCache() {
    for (auto& [key, e] : blocks_)
        if (e.block.texture) glDeleteTextures(1, &e.block.texture);
    if (!freeTextures_.empty()) glDeleteTextures(static_cast<GLsizei>(freeTextures_.size()), freeTextures_.data());
}

bool SdlTextCache::Init(std::string* error) {
    // Rasterize refuses masks beyond this size; until Init has run, the default from the class
    // applies.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture_);
    return fonts_.Init(error);
}

TTF_Font* SdlTextCache::Font(int pixelSize, bool bold, int outline) { return fonts_.Font(pixelSize, bold, outline); }

int SdlTextCache::LineHeight(int pixelSize, bool bold) {
    TTF_Font* f = Font(pixelSize, bold, 0);
    return f ? TTF_FontLineSkip(f) : 0;
}

// Pixels that fall outside the mask are skipped, so a line placed partly outside it is clipped
// instead of writing past the buffer.
void SdlTextCache::Blit(SDL_Surface* line, Mask& mask, int x0, int y0) {
    // Blended text comes as ARGB8888: the alpha is the coverage we keep.
    SDL_LockSurface(line);
    for (int y = 0; y < line->h; ++y) {
        int my = y0 + y;
        if (my < 0 || my >= mask.height) continue;
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond width *
        // 4.
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(line->pixels) + y * line->pitch);
        for (int x = 0; x < line->w; ++x) {
            int mx = x0 + x;
            if (mx < 0 || mx >= mask.width) continue;
            auto a = static_cast<std::uint8_t>(row[x] >> 24);
            std::uint8_t& dst = mask.alpha[static_cast<std::size_t>(my) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(mx)];
            // Neighbouring lines can overlap when a rendered line is taller than the line skip;
            // taking the larger value keeps both, where plain assignment would let the transparent
            // edge of one erase the other.
            dst = std::max(dst, a);
        }
    }
    SDL_UnlockSurface(line);
}

// Returns an empty mask when the label is too large, and callers test alpha.empty() for that. The
// line metrics go to `info`; its texture and size are left for the caller to fill.
SdlTextCache::Mask SdlTextCache::Rasterize(const std::string& text, TTF_Font* font, int wrapWidth, Align align,
                                           Block& info) {
    SdlFonts::Laid laid = SdlFonts::Lay(font, text, wrapWidth);
    const std::vector<std::string>& lines = laid.lines;
    const std::vector<int>& widths = laid.widths;
    Mask mask;
    info.lineSkip = laid.lineSkip;
    info.lineCount = static_cast<int>(lines.size());
    mask.width = laid.width;
    mask.height = laid.height;
    mask.width = std::max(mask.width, 1);
    if (mask.width > maxTexture_ || mask.height > maxTexture_) {
        std::fprintf(stderr, "text: a %dx%d label is larger than a texture can be; not drawn\n", mask.width, mask.height);
        return {};
    }
    mask.alpha.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int room = mask.width - widths[i];
        // With a 100 pixel mask and a 60 pixel line, room is 40: x is 0, 20 or 40 for left, centre
        // or right.
        int x = align == Align::Left ? 0 : align == Align::Center ? room / 2 : room;
        // Overwritten on each pass so that the last line's values remain. It is set before the
        // skip below, so text ending in an empty line still gives the caret a place on that line.
        info.lastLineX = x;
        info.lastLineWidth = widths[i];
        if (widths[i] == 0) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        if (!s) continue;
        Blit(s, mask, x, static_cast<int>(i) * info.lineSkip);
        SDL_FreeSurface(s);
    }
    return mask;
}

// Leaves the texture bound but gives it no new image: a reused name keeps its old pixels and
// swizzle until one of the upload methods replaces them.
GLuint SdlTextCache::NewTexture() {
    GLuint id = 0;
    if (!freeTextures_.empty()) {
        id = freeTextures_.back();
        freeTextures_.pop_back();
    } else {
        glGenTextures(1, &id);
    }
    glBindTexture(GL_TEXTURE_2D, id);
    // The GL default minifying filter expects mipmaps; none are made here, so without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void SdlTextCache::UploadMask(GLuint id, const Mask& mask) {
#if defined(__EMSCRIPTEN__)
    // WebGL 2 has no texture swizzle: the mask goes up as white with the
    // coverage as alpha, four bytes a pixel.
    std::vector<std::uint8_t> rgba(mask.alpha.size() * 4, 255);
    for (std::size_t i = 0; i < mask.alpha.size(); ++i) rgba[i * 4 + 3] = mask.alpha[i];
    UploadRgba(id, mask.width, mask.height, rgba);
#else
    glBindTexture(GL_TEXTURE_2D, id);
    // Mask rows are packed at one byte a pixel. With the default alignment of 4, a 5 pixel wide
    // row would be read as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, mask.width, mask.height, 0, GL_RED, GL_UNSIGNED_BYTE, mask.alpha.data());
    // Sampled as white with the coverage as alpha.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
#endif
}

void SdlTextCache::UploadRgba(GLuint id, int w, int h, const std::vector<std::uint8_t>& rgba) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#if !defined(__EMSCRIPTEN__)
    // A texture that held a mask before keeps its swizzle otherwise.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_GREEN);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_BLUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ALPHA);
#endif
}

// Overwrites whatever the key held without releasing its texture, so call it only after a lookup
// has missed. Map elements do not move on a rehash, so the pointer survives later insertions.
const SdlTextCache::Block* SdlTextCache::Store(const std::string& key, Block block) {
    Entry& e = blocks_[key];
    e.block = block;
    e.lastUsed = frame_;
    return &e.block;
}

const SdlTextCache::Block* SdlTextCache::Label(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                               Align align) {
    if (text.empty()) return nullptr;
    // The text comes last, after the fixed fields, so its content cannot be mistaken for them:
    // bold "Hi" at size 24, wrap 200, left gives "L24b200/0|Hi".
    std::string key = "L" + std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + "/" +
                      std::to_string(static_cast<int>(align)) + "|" + text;
    auto it = blocks_.find(key);
    if (it != blocks_.end()) {
        it->second.lastUsed = frame_;
        return it->second.block.texture ? &it->second.block : nullptr;
    }
    TTF_Font* font = Font(pixelSize, bold, 0);
    // Unlike an oversized label, a missing font is not remembered, so the next call tries again.
    if (!font) return nullptr;
    Block block;
    Mask mask = Rasterize(text, font, wrapWidth, align, block);
    if (mask.alpha.empty()) {
        Store(key, Block{});  // remembered as undrawable: no retry, no repeated warning
        return nullptr;
    }
    block.width = mask.width;
    block.height = mask.height;
    block.texture = NewTexture();
    UploadMask(block.texture, mask);
    return Store(key, block);
}

const SdlTextCache::Block* SdlTextCache::Outlined(const std::string& text, int pixelSize, Color fill, Color outline) {
    if (text.empty()) return nullptr;
    char colours[96];
    // Colours are part of this key because they are baked into the pixels. Those that agree to
    // three decimals share a block.
    std::snprintf(colours, sizeof colours, "%.3f,%.3f,%.3f,%.3f/%.3f,%.3f,%.3f,%.3f", fill.r, fill.g, fill.b, fill.a,
                  outline.r, outline.g, outline.b, outline.a);
    std::string key = "O" + std::to_string(pixelSize) + colours + "|" + text;
    auto it = blocks_.find(key);
    if (it != blocks_.end()) {
        it->second.lastUsed = frame_;
        return it->second.block.texture ? &it->second.block : nullptr;
    }
    // Integer division: size 28 gives an edge of 2, and size 10 would give 0 but is raised to 1.
    int edge = std::max(1, pixelSize / 14);
    TTF_Font* font = Font(pixelSize, true, 0);
    TTF_Font* rim = Font(pixelSize, true, edge);
    if (!font || !rim) return nullptr;
    Block block, rimInfo;
    Mask inner = Rasterize(text, font, 0, Align::Center, block);
    Mask outer = Rasterize(text, rim, 0, Align::Center, rimInfo);
    if (inner.alpha.empty() || outer.alpha.empty()) {
        Store(key, Block{});
        return nullptr;
    }
    // The fill sits inside the outline, which grew by `edge` on every side.
    int w = outer.width, h = outer.height;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    // An outer mask 104 wide around an inner one of 100 gives dx = 2.
    int dx = (w - inner.width) / 2, dy = edge;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float o = outer.alpha[static_cast<std::size_t>(y * w + x)] / 255.0f * outline.a;
            int ix = x - dx, iy = y - dy;
            float f = ix >= 0 && iy >= 0 && ix < inner.width && iy < inner.height
                          ? inner.alpha[static_cast<std::size_t>(iy * inner.width + ix)] / 255.0f * fill.a
                          : 0.0f;
            // The fill is composited over the outline. With f = 0.5 and o = 1, a is 1 and the
            // colour is half of each; dividing by a below stores straight, not premultiplied,
            // colour.
            float a = f + o * (1 - f);
            std::uint8_t* p = &rgba[static_cast<std::size_t>(y * w + x) * 4];
            // Such a pixel stays all zero, and the division by a is avoided.
            if (a <= 0) continue;
            p[0] = Byte((fill.r * f + outline.r * o * (1 - f)) / a);
            p[1] = Byte((fill.g * f + outline.g * o * (1 - f)) / a);
            p[2] = Byte((fill.b * f + outline.b * o * (1 - f)) / a);
            p[3] = Byte(a);
        }
    block.width = w;
    block.height = h;
    block.texture = NewTexture();
    UploadRgba(block.texture, w, h, rgba);
    return Store(key, block);
}

void SdlTextCache::EndFrame() {
    ++frame_;
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            // Undrawable entries have no texture to recycle, but they expire too, so an oversized
            // label asked for again later is tried and reported afresh.
            if (it->second.block.texture) freeTextures_.push_back(it->second.block.texture);
            it = blocks_.erase(it);
        } else {
            ++it;
        }
    }
}
