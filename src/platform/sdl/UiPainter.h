#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/RectTransform.h"
#include "platform/sdl/GlUiBatch.h"
#include "platform/sdl/SdlTextCache.h"

class Button;
class GameObject;
class GlTextureCache;
class Image;
class InputField;
class Joystick;
class ParticleSystem;
class Scene;
class Slider;
class Text;
class Toggle;

// Colours of the widgets that have no picture of their own. The app may set
// its own; the defaults are neutral.
struct UiStyle {
    Color sliderTrack{0.05f, 0.05f, 0.06f, 0.55f};
    Color sliderFill{0.95f, 0.62f, 0.22f, 1};
    Color sliderHandle{1, 1, 1, 1};
    Color toggleBox{1, 1, 1, 0.9f};
    Color toggleCheck{0.12f, 0.12f, 0.14f, 1};
    Color joystickBase{1, 1, 1, 0.22f};
    Color joystickKnob{1, 1, 1, 0.55f};
    float pressedShade = 0.8f;    // a held button darkens
    float disabledAlpha = 0.45f;  // a button that cannot be pressed fades
};

// The UI pass: every canvas's widgets in draw order, in pixels.
class UiPainter {
public:
    void Paint(const Scene& scene, int widthPx, int heightPx, GlUiBatch& batch, GlTextureCache& textures,
               SdlTextCache& text, const std::vector<ParticleSystem*>& looseParticles, double now);
    UiStyle style;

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
    float ppu_ = 1;
    double now_ = 0;
};
