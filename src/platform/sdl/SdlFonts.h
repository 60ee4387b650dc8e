#pragma once
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

// The desktop's fonts (DejaVu Sans, regular and bold) opened by pixel size,
// and the lines a label breaks into with them. The text cache draws with
// these; layout checks measure with the very same, no window needed.
class SdlFonts {
public:
    SdlFonts() = default;
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // Starts SDL_ttf and finds the font files; false (with the reason) when there is none.
    bool Init(std::string* error);
    // The font at this size, an outline of `outline` pixels around its glyphs; null without fonts.
    TTF_Font* Font(int pixelSize, bool bold, int outline = 0);

    // A label's lines as drawn: broken at "\n" and, above a wrap width of 0, at spaces.
    struct Laid {
        std::vector<std::string> lines;
        std::vector<int> widths;
        int width = 0, height = 0;  // the block, pixels
        int lineSkip = 0;
    };
    static Laid Lay(TTF_Font* font, const std::string& text, int wrapWidth);
    static int Width(TTF_Font* font, const std::string& s);

private:
    std::string regularPath_, boldPath_;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
    bool ttfStarted_ = false;
};
