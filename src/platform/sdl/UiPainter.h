#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/RectTransform.h"
#include "platform/sdl/GlUiBatch.h"
#include "platform/sdl/MaskedPicture.h"
#include "platform/sdl/SdlTextCache.h"
#include "platform/sdl/UiStyle.h"

class Button;
class Selectable;
class GameObject;
class GlTextureCache;
class Image;
class InputField;
class Joystick;
struct Texture;
class ParticleSystem;
class Scene;
class Slider;
class Text;
class Toggle;

// The UI pass: every canvas's widgets in draw order, in pixels.
class UiPainter {
public:
    void Paint(const Scene& scene, int widthPx, int heightPx, GlUiBatch& batch, GlTextureCache& textures,
               SdlTextCache& text, const std::vector<ParticleSystem*>& looseParticles, double now);
    UiStyle style;
    const Selectable* keyboardFocus = nullptr;

    // The font size and wrap width, in pixels, that a label is drawn with at
    // `pixelsPerUnit` (a wrap width of 0: no wrapping).
    struct LabelPixels {
        int fontPixels = 0, wrapWidth = 0;
    };
    static LabelPixels PixelsOf(const Text& text, const RectTransform& rt, float pixelsPerUnit);

private:
    struct Placed {
        const SdlTextCache::Block* block = nullptr;
        GlUiBatch::Box box{};  // where the text block lands, pixels
        float scale = 1;
        int lineHeight = 0;    // unscaled pixels
    };
    GlUiBatch::Box Pixels(const RectTransform::Rect& r) const;
    void PaintObject(const GameObject& g);
    void PaintImage(const Image& image, const GlUiBatch::Box& box, const GameObject& g);
    // `covered`: the face's opaque middle, drawn over them afterwards, or null.
    void PaintRimAndShadow(const Image& image, const GlUiBatch::Box& box, float radius, float scale, float alpha,
                           const GlUiBatch::Box* covered);
    std::shared_ptr<Texture> PictureOf(const Image& image);
    void PaintText(const Text& text, const RectTransform& rt);
    Placed Place(const Text& text, const RectTransform& rt);
    void PaintSlider(const Slider& s, const GlUiBatch::Box& box);
    void PaintToggle(const Toggle& t, const GlUiBatch::Box& box);
    void PaintJoystick(const Joystick& j, const GlUiBatch::Box& box, bool hasImage);
    void PaintCaret(const InputField& field);
    void PaintParticles(const ParticleSystem& ps);

    GlUiBatch* batch_ = nullptr;
    GlTextureCache* textures_ = nullptr;
    SdlTextCache* text_ = nullptr;
    MaskedPicture masked_;
    float ppu_ = 1;
    double now_ = 0;
};
