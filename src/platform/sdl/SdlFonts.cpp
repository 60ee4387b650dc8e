/*
 * Finds the DejaVu fonts, opens them through SDL_ttf and measures text with them. Font gives
 * nothing until Init has found the regular face; after that it opens each size, weight and outline
 * once and keeps the handle. Callers borrow those handles, which stay valid until this object is
 * destroyed. Lay breaks text into lines and measures them with whichever font it is given.
 */
#include "platform/sdl/SdlFonts.h"

#include <algorithm>
#include <cstdio>

#include "platform/sdl/TextLayout.h"

namespace {
constexpr int kMinPixels = 4, kMaxPixels = 512;

bool Readable(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

std::string FindFont(const char* file) {
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/share/fonts/TTF/"}) {
        std::string path = std::string(dir) + file;
        if (Readable(path)) return path;
    }
    return {};
}
}  // namespace

SdlFonts::~SdlFonts() {
    // Fonts are closed before TTF_Quit, since they depend on the library. A null entry marks a
    // size that failed to open.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

bool SdlFonts::Init(std::string* error) {
    // The flag lets Init be called again after a failed font search without a second TTF_Init,
    // which would need its own TTF_Quit.
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            if (error) *error = std::string("SDL_ttf: ") + TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
    }
    regularPath_ = FindFont("DejaVuSans.ttf");
    boldPath_ = FindFont("DejaVuSans-Bold.ttf");
    // A missing bold face is no error: bold text is then drawn in the regular one.
    if (boldPath_.empty()) boldPath_ = regularPath_;
    if (regularPath_.empty()) {
        if (error) *error = "DejaVuSans.ttf not found (Debian package fonts-dejavu-core)";
        return false;
    }
    return true;
}

TTF_Font* SdlFonts::Font(int pixelSize, bool bold, int outline) {
    if (regularPath_.empty()) return nullptr;
    // Clamped before the key is made, so sizes 600 and 900 share the entry for 512.
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    auto key = std::make_tuple(pixelSize, bold, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
    if (!font) {
        std::fprintf(stderr, "text: cannot open font at %d px: %s\n", pixelSize, TTF_GetError());
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        // The outline is a setting of the font handle itself, which is why it is part of the key.
        if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    // Failures are stored too, so a bad size is reported once and not tried again on each call.
    fonts_[key] = font;
    return font;
}

int SdlFonts::Width(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    return s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0 ? 0 : w;
}

// The font must not be null, so a null from Font has to be caught first.
SdlFonts::Laid SdlFonts::Lay(TTF_Font* font, const std::string& text, int wrapWidth) {
    Laid out;
    auto measure = [font](const std::string& s) { return Width(font, s); };
    out.lines = TextLayout::Lines(text, wrapWidth, measure);
    // An outlined font draws lines taller than its nominal height: room for all of it.
    int lineHeight = TTF_FontHeight(font);
    for (const std::string& l : out.lines) {
        out.widths.push_back(measure(l));
        out.width = std::max(out.width, out.widths.back());
        int w = 0, h = 0;
        if (!l.empty() && TTF_SizeUTF8(font, l.c_str(), &w, &h) == 0) lineHeight = std::max(lineHeight, h);
    }
    out.lineSkip = TTF_FontLineSkip(font);
    out.height = (static_cast<int>(out.lines.size()) - 1) * out.lineSkip + lineHeight;
    return out;
}
