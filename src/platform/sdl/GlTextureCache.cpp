/*
 * Keeps GL copies of textures by address, together with a map of where each picture shows. Get
 * uploads when the entry is new, its owner is another texture or the version has changed; a
 * refused upload is remembered, and the white texture and its full coverage stand in until the
 * next version. Init must run before Get, since white_ is the fallback. Sweep deletes the copies
 * whose owners are gone.
 */
#include "platform/sdl/GlTextureCache.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Texture.h"
#include "platform/sdl/MipChain.h"

GlTextureCache::~GlTextureCache() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
    if (white_) glDeleteTextures(1, &white_);
}

void GlTextureCache::Init() {
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

bool GlTextureCache::Upload(const Texture& t, GLuint id) {
    // The byte count has to match exactly, because the row copy below reads width * height * 4
    // bytes: 2x2 pixels need 16.
    if (t.width <= 0 || t.height <= 0 || t.width > 8192 || t.height > 8192 ||
        t.rgba.size() != static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4) {
        std::fprintf(stderr, "renderer: texture '%s' has %zu bytes for %dx%d pixels; drawn white\n", t.name.c_str(),
                     t.rgba.size(), t.width, t.height);
        return false;
    }
    // Leaves this texture bound on the active unit, so a caller must bind its own again after a
    // Get that uploads.
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows arrive from the top; v = 0 is the bottom row, as in the mesh uvs.
    std::size_t row = static_cast<std::size_t>(t.width) * 4;
    std::vector<std::uint8_t> flipped(t.rgba.size());
    for (int y = 0; y < t.height; ++y)
        std::copy_n(t.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(t.height - 1 - y)));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The smaller levels made here: the software rasteriser's own mipmap
    // generation compiles a shader on first use, which held up the first frame.
    MipChain::Level level{t.width, t.height, std::move(flipped)};
    // Goes on down to 1x1, since GL treats a texture with missing levels as incomplete under a
    // mipmap filter: 8x2 needs 4x1, 2x1 and 1x1.
    for (int n = 1; level.width > 1 || level.height > 1; ++n) {
        level = MipChain::Next(level.rgba.data(), level.width, level.height);
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.rgba.data());
    }
    // Nearest mip level keeps sampling cheap on software rasterisers.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return true;
}

// Tells apart pictures that are opaque, too small for the grid, or worth mapping cell by cell. The
// first two, and data of the wrong size, leave every cell marked as shown, so nothing visible is
// left out.
GlTextureCache::Coverage GlTextureCache::CoverageOf(const Texture& t) {
    Coverage c;
    const int w = t.width, h = t.height, n = Coverage::kCells;
    if (w <= 0 || h <= 0 || t.rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return c;
    auto alpha = [&](int x, int yFromTop) {
        return t.rgba[(static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3];
    };
    c.opaque = true;
    for (int y = 0; y < h && c.opaque; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha(x, y) != 255) {
                c.opaque = false;
                break;
            }
    if (c.opaque || w < n || h < n) return c;
    c.shown = 0;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column) {
            // Filtering reads a texel beyond the cell's own, on every side.
            int x0 = std::max(0, column * w / n - 1), x1 = std::min(w, (column + 1) * w / n + 1);
            // y counts from the bottom, as v does. With h = 64, row 1 owns texels 8 to 15 and
            // looks at 7 to 16, y1 being exclusive at 17.
            int y0 = std::max(0, row * h / n - 1), y1 = std::min(h, (row + 1) * h / n + 1);
            bool any = false;
            for (int y = y0; y < y1 && !any; ++y)
                for (int x = x0; x < x1 && !any; ++x) any = alpha(x, h - 1 - y) != 0;  // rows arrive from the top
            // Row 1, column 2 sets bit 10; the shift reaches 63, so the one must be 64 bits wide.
            if (any) c.shown |= std::uint64_t{1} << (row * n + column);
        }
    return c;
}

GLuint GlTextureCache::Get(const std::shared_ptr<Texture>& texture, const Coverage** coverage) {
    // Set before the early return, so a null texture also yields a coverage.
    if (coverage) *coverage = &whiteCoverage_;
    if (!texture) return white_;
    auto [it, fresh] = entries_.try_emplace(texture.get());
    Entry& e = it->second;
    if (fresh || e.owner.lock() != texture || e.version != texture->version) {
        if (!e.id) glGenTextures(1, &e.id);
        e.owner = texture;
        e.version = texture->version;
        e.valid = Upload(*texture, e.id);
        e.coverage = e.valid ? CoverageOf(*texture) : whiteCoverage_;
    }
    // Points into the entry: a later upload changes it and Sweep may erase it.
    if (coverage) *coverage = &e.coverage;
    return e.valid ? e.id : white_;
}

void GlTextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}
