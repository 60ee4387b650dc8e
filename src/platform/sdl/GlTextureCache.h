#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

struct Texture;

// Pictures made in code, on the GPU: uploaded on first use and again after
// a version bump. Textures that cannot be uploaded draw as plain white.
class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // Which parts of a picture show at all, on a grid of cells over its
    // uvs (row 0 at v = 0), so the UI can leave out the empty ones.
    struct Coverage {
        static constexpr int kCells = 8;
        std::uint64_t shown = ~std::uint64_t{0};  // bit row * kCells + column: a texel there, or beside it, has alpha
        bool opaque = false;                      // every texel has full alpha
        bool Shown(int column, int row) const { return (shown >> (row * kCells + column)) & 1; }
        bool All() const { return shown == ~std::uint64_t{0}; }
    };

    void Init();  // needs a current GL context
    // With `coverage`, also where the picture shows (all of it for white).
    GLuint Get(const std::shared_ptr<Texture>& texture, const Coverage** coverage = nullptr);
    static Coverage CoverageOf(const Texture& texture);
    GLuint white() const { return white_; }
    void Sweep();

private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        std::uint64_t version = 0;
        GLuint id = 0;
        bool valid = false;
        Coverage coverage;
    };
    static bool Upload(const Texture& texture, GLuint id);
    std::unordered_map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
    Coverage whiteCoverage_{~std::uint64_t{0}, true};
};
