#pragma once
#include <GLES3/gl3.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/SdlFonts.h"

// Text drawn with SDL_ttf into GL textures, kept while they are in use.
// Labels are white masks tinted by the shader, so a colour change costs
// nothing; a label unused for a while is dropped and its texture name reused.
class SdlTextCache {
public:
    enum class Align { Left, Center, Right };
    struct Block {
        GLuint texture = 0;
        int width = 0, height = 0;  // pixels
        int lineSkip = 0;
        int lineCount = 0;
        int lastLineWidth = 0;       // where a caret goes after the text
        int lastLineX = 0;           // its left edge inside the block
    };

    SdlTextCache() = default;
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // Finds the fonts; false (with the reason) when there is none to draw with.
    bool Init(std::string* error);
    // A white text mask: lines aligned inside the block, wrapped at
    // wrapWidth pixels when it is above 0. Null for nothing to show.
    const Block* Label(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align);
    // Coloured text with an outline, for text standing in the world.
    const Block* Outlined(const std::string& text, int pixelSize, Color fill, Color outline);
    // Line height of the font at this size (0 without fonts).
    int LineHeight(int pixelSize, bool bold);
    // Drops blocks not used during the last frames.
    void EndFrame();
    std::size_t size() const { return blocks_.size(); }

private:
    struct Entry {
        Block block;
        std::uint64_t lastUsed = 0;
    };
    struct Mask {
        int width = 0, height = 0;
        std::vector<std::uint8_t> alpha;
    };
    TTF_Font* Font(int pixelSize, bool bold, int outline);
    Mask Rasterize(const std::string& text, TTF_Font* font, int wrapWidth, Align align, Block& info);
    static void Blit(SDL_Surface* line, Mask& mask, int x, int y);
    GLuint NewTexture();
    void UploadMask(GLuint id, const Mask& mask);
    void UploadRgba(GLuint id, int w, int h, const std::vector<std::uint8_t>& rgba);
    const Block* Store(const std::string& key, Block block);

    SdlFonts fonts_;
    std::unordered_map<std::string, Entry> blocks_;
    std::vector<GLuint> freeTextures_;
    std::uint64_t frame_ = 0;
    GLint maxTexture_ = 2048;
};
