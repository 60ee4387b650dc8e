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

    void Init();  // needs a current GL context
    GLuint Get(const std::shared_ptr<Texture>& texture);
    GLuint white() const { return white_; }
    void Sweep();

private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        std::uint64_t version = 0;
        GLuint id = 0;
        bool valid = false;
    };
    static bool Upload(const Texture& texture, GLuint id);
    std::unordered_map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
};
