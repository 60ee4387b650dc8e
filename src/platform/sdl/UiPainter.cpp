/*
 * Walks the scene's UI objects in draw order and turns each one's components into shapes and
 * textured boxes queued on a batch. Paint stores the batch, caches, time and current
 * pixels-per-unit in members that the other methods read, so those methods work only within a
 * Paint call. Positions are scaled from canvas units to pixels with y growing upwards, and later
 * calls cover earlier ones, which makes the order of the calls part of the look. Text and caret
 * share one placement step, so the caret follows the glyphs it belongs to.
 */
#include "platform/sdl/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Joystick.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Texture.h"
#include "platform/Toggle.h"
#include "platform/sdl/GlTextureCache.h"

namespace {
Color Scaled(Color c, float rgb, float alpha) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * alpha}; }

SdlTextCache::Align CacheAlign(Text::Align a) {
    return a == Text::Align::Left ? SdlTextCache::Align::Left
                                  : a == Text::Align::Right ? SdlTextCache::Align::Right : SdlTextCache::Align::Center;
}

// Where a block of width w starts inside [x0, x1] for this alignment.
float AlignX(Text::Align a, float x0, float x1, float w) {
    return a == Text::Align::Left ? x0 : a == Text::Align::Right ? x1 - w : (x0 + x1 - w) * 0.5f;
}
// y grows upwards, so Top puts the block's upper edge at y1, and Bottom its lower edge at y0.
float AlignY(Text::VAlign a, float y0, float y1, float h) {
    return a == Text::VAlign::Bottom ? y0 : a == Text::VAlign::Top ? y1 - h : (y0 + y1 - h) * 0.5f;
}

GlUiBatch::Box Centered(float cx, float cy, float half) { return {cx - half, cy - half, cx + half, cy + half}; }
}  // namespace

GlUiBatch::Box UiPainter::Pixels(const RectTransform::Rect& r) const {
    return {r.x0 * ppu_, r.y0 * ppu_, r.x1 * ppu_, r.y1 * ppu_};
}

void UiPainter::Paint(const Scene& scene, int widthPx, int heightPx, GlUiBatch& batch, GlTextureCache& textures,
                      SdlTextCache& text, const std::vector<ParticleSystem*>& looseParticles, double now) {
    batch_ = &batch;
    textures_ = &textures;
    text_ = &text;
    now_ = now;
    batch.Begin(widthPx, heightPx);
    const auto& canvases = scene.ui.canvases();
    // The scale used for objects that come before any canvas in the draw order; with no canvas at
    // all, one unit is one pixel.
    ppu_ = canvases.empty() ? 1.0f : canvases.front()->PixelsPerUnit();
    for (GameObject* g : scene.ui.DrawOrder()) {
        // The new scale holds for the objects that follow, up to the next canvas. It is set before
        // the hidden test, so a hidden canvas still changes it.
        if (auto* canvas = g->GetComponent<Canvas>()) ppu_ = canvas->PixelsPerUnit();
        if (auto* rt = g->GetComponent<RectTransform>(); rt && rt->HiddenInHierarchy()) continue;
        PaintObject(*g);
    }
    // The loop leaves the last canvas's scale behind; the loose particles are drawn in the first
    // one's.
    ppu_ = canvases.empty() ? 1.0f : canvases.front()->PixelsPerUnit();
    // No enabled or screenSpace test is made here, unlike in PaintObject, so the caller's list
    // decides what is shown.
    for (const ParticleSystem* ps : looseParticles) PaintParticles(*ps);
    batch.End();
    masked_.EndFrame();
}

// Paints from back to front: focus halo, picture, widget parts, text, caret, particles.
void UiPainter::PaintObject(const GameObject& g) {
    const auto* rt = g.GetComponent<RectTransform>();
    const auto* image = g.GetComponent<Image>();
    GlUiBatch::Box box{};
    if (rt) box = Pixels(rt->DrawnRect());
    // Pictures and widgets need a box with some area. Text needs just a RectTransform, so a label
    // with a zero-size rect can still be drawn.
    bool sized = rt && box.x1 > box.x0 && box.y1 > box.y0;
    if (sized && keyboardFocus && &keyboardFocus->gameObject() == &g) {
        // A wide glowing band outside the picture's own rim, so that the rim
        // does not hide it and it reads at a glance across the room; it
        // breathes a little so the eye finds it.
        bool round = image && image->shape == Image::Shape::Circle;
        auto shape = round ? GlUiBatch::Shape::Ellipse : GlUiBatch::Shape::Rounded;
        float rim = image && image->outlineColor.a > 0 ? std::max(0.0f, image->outlineWidth) * ppu_ : 0;
        // At one pixel per unit the band is 9 pixels; at half that it would be 4.5 and is held at
        // 5 so that it stays visible on small screens.
        float band = std::max(5.0f, 9 * ppu_);
        float glow = band * 1.8f;
        // Each larger outline below adds its own growth to this radius, which keeps the corners
        // concentric with the picture's.
        float radius = (image ? image->cornerRadius * ppu_ : 0) + rim;
        // Swings between 0.5 and 1, about once every 1.26 seconds, and affects the halo alone; the
        // solid band keeps its strength.
        float pulse = 0.75f + 0.25f * static_cast<float>(std::sin(now_ * 5.0));
        Color halo = style.focusRing;
        halo.a *= 0.35f * pulse;
        batch_->Rect({box.x0 - rim - glow, box.y0 - rim - glow, box.x1 + rim + glow, box.y1 + rim + glow}, halo, shape,
                     radius + glow);
        batch_->Rect({box.x0 - rim - band, box.y0 - rim - band, box.x1 + rim + band, box.y1 + rim + band},
                     style.focusRing, shape, radius + band, 0, {0, 0, 1, 1}, band);
    }
    if (sized && image && image->enabled) PaintImage(*image, box, g);
    if (sized) {
        if (auto* s = g.GetComponent<Slider>(); s && s->enabled) PaintSlider(*s, box);
        if (auto* t = g.GetComponent<Toggle>(); t && t->enabled) PaintToggle(*t, box);
        if (auto* j = g.GetComponent<Joystick>(); j && j->enabled) PaintJoystick(*j, box, image && image->enabled);
    }
    if (auto* text = g.GetComponent<Text>(); text && text->enabled && rt) PaintText(*text, *rt);
    if (auto* field = g.GetComponent<InputField>(); field && field->enabled && field->focused()) PaintCaret(*field);
    if (auto* ps = g.GetComponent<ParticleSystem>(); ps && ps->enabled && ps->screenSpace) PaintParticles(*ps);
}

// A material takes precedence over the sprite, even when it has no main texture. If a masked
// version cannot be had, the unmasked picture is used.
std::shared_ptr<Texture> UiPainter::PictureOf(const Image& image) {
    std::shared_ptr<Texture> main = image.material ? image.material->GetTexture("_MainTex") : image.sprite;
    if (!image.mask) return main;
    auto cut = masked_.Get(&image, main, image.mask, {image.tiling, image.regionMin, image.regionMax, image.textureAlpha});
    return cut ? cut : main;
}

// Must run before the face is drawn, since the face goes on top. The shadow is cast by face and
// rim together, so it grows by the rim's width; `covered` is passed on for the shadow only.
void UiPainter::PaintRimAndShadow(const Image& image, const GlUiBatch::Box& box, float radius, float scale,
                                  float alpha, const GlUiBatch::Box* covered) {
    bool round = image.shape == Image::Shape::Circle;
    auto shape = round ? GlUiBatch::Shape::Ellipse : GlUiBatch::Shape::Rounded;
    float rim = image.outlineColor.a > 0 ? std::max(0.0f, image.outlineWidth) * ppu_ * scale : 0;
    if (image.shadowColor.a > 0) {
        float dx = image.shadowOffset.x * ppu_ * scale, dy = image.shadowOffset.y * ppu_ * scale;
        // A box from 10 to 110 with a rim of 2 and an offset of 4 gives a shadow from 12 to 116.
        GlUiBatch::Box s{box.x0 + dx - rim, box.y0 + dy - rim, box.x1 + dx + rim, box.y1 + dy + rim};
        batch_->Rect(s, Scaled(image.shadowColor, 1, alpha), shape, radius + rim, 0, {0, 0, 1, 1}, 0, covered);
    }
    if (rim > 0) {
        GlUiBatch::Box r{box.x0 - rim, box.y0 - rim, box.x1 + rim, box.y1 + rim};
        batch_->Rect(r, Scaled(image.outlineColor, 1, alpha), shape, radius + rim, 0, {0, 0, 1, 1}, rim);
    }
}

void UiPainter::PaintImage(const Image& image, const GlUiBatch::Box& box, const GameObject& g) {
    Color c = image.color;
    // The rim and shadow fade with a button that cannot be pressed, not with the face's own alpha.
    float extrasAlpha = 1;
    if (const auto* button = g.GetComponent<Button>()) {
        // Disabled is tested first, so a button that is both disabled and pressed fades and does
        // not darken.
        if (!button->interactable) {
            c = Scaled(c, 1, style.disabledAlpha);
            extrasAlpha = style.disabledAlpha;
        } else if (button->pressed()) {
            c = Scaled(c, style.pressedShade, 1);
        }
    }
    const auto* rt = g.GetComponent<RectTransform>();
    float scale = rt ? std::fabs(rt->Scale2D().y) : 1.0f;
    float radius = image.cornerRadius * ppu_ * scale;
    std::shared_ptr<Texture> picture = PictureOf(image);
    const GlTextureCache::Coverage* coverage = nullptr;
    // Called even without a picture, because the coverage it reports is read below; the texture is
    // then set to 0 so that the face is painted in its colour alone.
    GLuint tex = textures_->Get(picture, &coverage);
    if (!picture) tex = 0;
    bool circle = image.shape == Image::Shape::Circle;
    // A corner radius of half a pixel or less would not show, so such a face counts as a plain
    // box.
    auto shape = circle ? GlUiBatch::Shape::Ellipse : radius > 0.5f ? GlUiBatch::Shape::Rounded : GlUiBatch::Shape::Plain;
    // What the face hides of its shadow is not drawn: an opaque face hides its middle.
    GlUiBatch::Box inside{};
    // Both the tint and the picture must be opaque. A faded, disabled button lets its shadow show
    // through, so the shadow is then drawn whole.
    bool opaque = c.a >= 1 && coverage->opaque;
    if (opaque) inside = GlUiBatch::Inside(box, shape, radius);
    PaintRimAndShadow(image, box, circle ? 0 : radius, scale, extrasAlpha, opaque ? &inside : nullptr);
    // Only an unrounded, textured face can use the coverage data; the other shapes are drawn as a
    // full box.
    if (shape == GlUiBatch::Shape::Plain && tex)
        batch_->Picture(box, c, tex, {0, 0, 1, 1}, *coverage);
    else
        batch_->Rect(box, c, shape, circle ? 0 : radius, tex);
}

// The transform's scale is left out on purpose of the cache key: Place applies it to the finished
// block, so a label that grows or shrinks is not rendered again for its scale. A font size of 18
// at 1.5 pixels per unit gives 27.
UiPainter::LabelPixels UiPainter::PixelsOf(const Text& text, const RectTransform& rt, float pixelsPerUnit) {
    LabelPixels out;
    out.fontPixels = static_cast<int>(std::lround(text.fontSize * pixelsPerUnit));
    // A wrapped label in a very narrow rect gets a width of 1, because 0 would turn wrapping off.
    out.wrapWidth = text.wrap ? std::max(1, static_cast<int>(std::lround(rt.CanvasRect().width() * pixelsPerUnit))) : 0;
    return out;
}

// Fetches the block from the text cache, which also marks it as used this frame, and finds where
// it lands. With no block the box has zero width but is still one line high, which gives the caret
// of an empty field its position.
UiPainter::Placed UiPainter::Place(const Text& text, const RectTransform& rt) {
    Placed p;
    p.scale = std::fabs(rt.Scale2D().y);
    LabelPixels px = PixelsOf(text, rt, ppu_);
    p.lineHeight = text_->LineHeight(px.fontPixels, text.bold);
    p.block = text_->Label(text.text, px.fontPixels, text.bold, px.wrapWidth, CacheAlign(text.align));
    GlUiBatch::Box r = Pixels(rt.DrawnRect());
    float w = p.block ? static_cast<float>(p.block->width) * p.scale : 0;
    float h = (p.block ? static_cast<float>(p.block->height) : static_cast<float>(p.lineHeight)) * p.scale;
    float x = AlignX(text.align, r.x0, r.x1, w), y = AlignY(text.valign, r.y0, r.y1, h);
    // Whole-pixel positions make texels match pixels. While the text is scaled they do not match
    // anyway, and rounding would make it move in jumps.
    if (p.scale == 1.0f) x = std::round(x), y = std::round(y);  // crisp glyphs at rest
    p.box = {x, y, x + w, y + h};
    return p;
}

void UiPainter::PaintText(const Text& text, const RectTransform& rt) {
    if (text.text.empty() || text.color.a <= 0 || rt.Scale2D().x == 0 || rt.Scale2D().y == 0) return;
    Placed p = Place(text, rt);
    if (!p.block) return;
    // Text masks have their first row at the top.
    batch_->Rect(p.box, text.color, GlUiBatch::Shape::Plain, 0, p.block->texture, {0, 1, 1, 0});
}

void UiPainter::PaintCaret(const InputField& field) {
    const Text* text = field.textComponent;
    if (!text || !text->gameObject().activeInHierarchy()) return;
    const auto* rt = text->gameObject().GetComponent<RectTransform>();
    float blink = style.caretBlinkSeconds;
    // With a cycle of 1.06 seconds the caret shows for the first 0.53 and hides for the rest. The
    // test for blink > 0 also keeps fmod from dividing by zero.
    if (!rt || (blink > 0 && std::fmod(now_, static_cast<double>(blink)) > blink * 0.5)) return;
    Placed p = Place(*text, *rt);
    float lineH = static_cast<float>(p.lineHeight) * p.scale;
    float x = p.box.x0, top = p.box.y1;
    // Without a block the caret stays at the box's left edge, which for zero width is already the
    // aligned position: the middle of a centred field.
    if (p.block) {
        x += static_cast<float>(p.block->lastLineX + p.block->lastLineWidth) * p.scale;
        // y grows upwards, so later lines lie lower: the third line at a skip of 20 starts 40
        // pixels below the top.
        top -= static_cast<float>((p.block->lineCount - 1) * p.block->lineSkip) * p.scale;
    }
    float w = std::max(2.0f, lineH * 0.06f);
    batch_->Rect({x + 1, top - lineH, x + 1 + w, top}, text->color);
}

void UiPainter::PaintSlider(const Slider& s, const GlUiBatch::Box& b) {
    // A slider 20 pixels high gets a track of 8.
    float h = b.y1 - b.y0, cy = (b.y0 + b.y1) * 0.5f, track = std::max(2.0f, h * 0.4f);
    float t = Mathf::Clamp01(s.NormalizedValue());
    // For a box from 0 to 200 and a value of 0.25 the fill ends at 50. The handle is centred
    // there, so at either end half of it reaches beyond the box.
    float fillX = b.x0 + (b.x1 - b.x0) * t;
    GlUiBatch::Box bar{b.x0, cy - track / 2, b.x1, cy + track / 2};
    batch_->Rect(bar, style.sliderTrack, GlUiBatch::Shape::Rounded, track / 2);
    if (fillX > b.x0 + 0.5f) batch_->Rect({b.x0, bar.y0, fillX, bar.y1}, style.sliderFill, GlUiBatch::Shape::Rounded, track / 2);
    // A gauge the player cannot drag shows no handle.
    if (s.interactable) batch_->Rect(Centered(fillX, cy, h * 0.5f), style.sliderHandle, GlUiBatch::Shape::Ellipse);
}

void UiPainter::PaintToggle(const Toggle& t, const GlUiBatch::Box& b) {
    // The check box is a square at the left end, as large as the shorter side allows and centred
    // in height.
    float side = std::min(b.x1 - b.x0, b.y1 - b.y0);
    float cy = (b.y0 + b.y1) * 0.5f;
    GlUiBatch::Box box{b.x0, cy - side / 2, b.x0 + side, cy + side / 2};
    Color face = t.interactable ? style.toggleBox : Scaled(style.toggleBox, 1, style.disabledAlpha);
    batch_->Rect(box, face, GlUiBatch::Shape::Rounded, side * 0.18f);
    if (!t.isOn()) return;
    // A tick from two thick strokes.
    auto stroke = [&](Vec2 a, Vec2 c, float width) {
        Vec2 d = c - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len <= 0) return;
        // Perpendicular to the stroke and half its width long: a stroke along (10, 0) of width 2
        // gives (0, 1). The corners then run round the outline in order; the length test above
        // prevents a division by zero.
        Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
        const Vec2 corners[4] = {a - n, c - n, c + n, a + n};
        batch_->Quad(corners, style.toggleCheck);
    };
    // The tick's points are fractions of the side. For a side of 100 they are (22, 52), (42, 28)
    // and (80, 74) from the lower left corner.
    float x = box.x0, y = box.y0, w = side * 0.14f;
    Vec2 left{x + side * 0.22f, y + side * 0.52f}, low{x + side * 0.42f, y + side * 0.28f}, high{x + side * 0.8f, y + side * 0.74f};
    stroke(left, low, w);
    stroke(low, high, w);
}

void UiPainter::PaintJoystick(const Joystick& j, const GlUiBatch::Box& b, bool hasImage) {
    float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
    float half = std::min(b.x1 - b.x0, b.y1 - b.y0) * 0.5f;
    if (!hasImage) batch_->Rect(Centered(cx, cy, half), style.joystickBase, GlUiBatch::Shape::Ellipse);
    // With a half size of 50, a handleRange of 1 and the stick fully right, the knob's centre lies
    // on the base's edge, 50 pixels out. A negative range counts as 0 and pins the knob to the
    // centre.
    float reach = half * std::max(0.0f, j.handleRange);
    batch_->Rect(Centered(cx + j.Horizontal() * reach, cy + j.Vertical() * reach, half * 0.45f), style.joystickKnob,
                 GlUiBatch::Shape::Ellipse);
}

void UiPainter::PaintParticles(const ParticleSystem& ps) {
    batch_->SetBlend(ps.additive ? GlUiBatch::Blend::Additive : GlUiBatch::Blend::Alpha);
    for (const auto& p : ps.particles()) {
        if (p.dead) continue;
        // A particle without a lifetime takes the end colour, and the division by zero is avoided.
        float t = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1;
        Color c{Mathf::Lerp(ps.startColor.r, ps.endColor.r, t), Mathf::Lerp(ps.startColor.g, ps.endColor.g, t),
                Mathf::Lerp(ps.startColor.b, ps.endColor.b, t), Mathf::Lerp(ps.startColor.a, ps.endColor.a, t)};
        batch_->Rect(Centered(p.position.x * ppu_, p.position.y * ppu_, p.size * 0.5f * ppu_), c, GlUiBatch::Shape::Soft);
    }
    // The blend mode lasts beyond this call, so it is put back for the widgets painted next.
    batch_->SetBlend(GlUiBatch::Blend::Alpha);
}
