/*
 * Draws a side view of a dragon as separate layers, plus its breath, from vector shapes. Build
 * makes the shapes in one design space; the Draw functions paint them, mostly in greys, and the
 * public functions hand out the textures, which Once draws on first use and then keeps. The Dress
 * functions draw nothing: they name the part of the skin's picture that a layer wears, as
 * fractions of its size, and how often it repeats.
 */
#include "scene/DragonPicture.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "platform/Texture.h"
#include "scene/VectorPicture.h"
#include "scene/models/DragonAtlas.h"

namespace {
using V = VectorPicture;
using Shape = VectorPicture::Shape;

// Width and height of the space the dragon's layers share, with y upwards: the feet stand near 0
// and the wing reaches about 250. Blank gives those layers the same size and space, so they line
// up when laid over each other. The breath has a space of its own.
constexpr Vec2 kDesign{400, 262.5f};

// Quadratic curve that starts at a and ends at c; b only pulls it. At t = 0.5 the weights are
// 0.25, 0.5 and 0.25.
Vec2 Bezier(Vec2 a, Vec2 b, Vec2 c, float t) {
    float u = 1 - t;
    return a * (u * u) + b * (2 * u * t) + c * (t * t);
}

// A limb or tail: a curve through a, b (as a pull) and c, thinning from r0 to r1.
Shape Tube(Vec2 a, Vec2 b, Vec2 c, float r0, float r1, int pieces = 12) {
    // The curve is cut into straight pieces, each with the thickness at its own middle, so the
    // ends come close to r0 and r1 without reaching them: the tail, 26 to 5 in 16 pieces, starts
    // at about 25.3 and ends at about 5.7.
    std::vector<Shape> parts;
    for (int i = 0; i < pieces; ++i) {
        float t0 = static_cast<float>(i) / static_cast<float>(pieces);
        float t1 = static_cast<float>(i + 1) / static_cast<float>(pieces);
        float r = Mathf::Lerp(r0, r1, (t0 + t1) * 0.5f);
        parts.push_back(V::Segment(Bezier(a, b, c, t0), Bezier(a, b, c, t1), r));
    }
    return V::Union(std::move(parts));
}

// Shapes in design units, not yet coloured. The far wing and far legs are the near ones moved by a
// fixed offset.
struct Parts {
    Shape wing, wingBones, farWing, farWingBones, tail, body, belly, neck, head, jaw, horns, spikes, nearLegs, farLegs;
};

// A bat's wing raised from the shoulder: an arm up to the wrist, four
// fingers fanning back, and the membrane between them curving inwards.
constexpr Vec2 kShoulder{210, 138}, kWrist{206, 236}, kThumb{222, 252};
// Ordered from the highest tip round to the lowest. Wing uses them as successive corners and cuts
// a notch between neighbours, so another order would make the outline cross itself.
constexpr Vec2 kFingers[] = {{132, 250}, {82, 218}, {62, 172}, {100, 140}};

// Makes a straight-edged polygon and then takes a circle out of the edge before each finger tip.
// The notches are worked out at the unshifted position, and `by` is added at the end.
Shape Wing(Vec2 by) {
    std::vector<Vec2> p{kShoulder + by, Vec2{222, 200} + by, kWrist + by, kThumb + by, kWrist + Vec2{-6, 6} + by};
    for (Vec2 f : kFingers) p.push_back(f + by);
    p.push_back(Vec2{150, 126} + by);
    std::vector<Shape> notches;
    Vec2 previous = kWrist + Vec2{-6, 6};
    for (Vec2 f : kFingers) {
        Vec2 mid = (previous + f) * 0.5f;
        Vec2 out = mid - kWrist;
        float len = std::sqrt(out.x * out.x + out.y * out.y);
        Vec2 d{previous.x - f.x, previous.y - f.y};
        float half = 0.5f * std::sqrt(d.x * d.x + d.y * d.y);
        // The circle's centre lies beyond the edge's middle, away from the wrist, and its radius
        // is slightly larger than that shift. Between {82, 218} and {62, 172} half the gap is
        // about 25.1: the centre moves out 18.8, the radius is 20.6, and the cut goes about 1.8
        // past the middle.
        notches.push_back(V::Circle(mid + out * (half * 0.75f / len) + by, half * 0.82f));
        previous = f;
    }
    return V::Minus(V::Polygon(p), V::Union(std::move(notches)));
}

Shape WingBones(Vec2 by) {
    std::vector<Shape> bones{V::Segment(kShoulder + by, kWrist + by, 4.5f), V::Segment(kWrist + by, kThumb + by, 3)};
    for (Vec2 f : kFingers) bones.push_back(V::Segment(kWrist + by, f + by, 2.2f));
    return V::Union(std::move(bones));
}

// The hind leg with its thigh and foot, then the front leg and its foot; `by` moves both together.
Shape Legs(Vec2 by) {
    auto at = [by](Vec2 p) { return p + by; };
    return V::Union({V::Ellipse(at({150, 80}), {30, 34}), Tube(at({150, 62}), at({172, 36}), at({160, 14}), 14, 9),
                     V::Box(at({172, 11}), {18, 7}, 6), Tube(at({252, 96}), at({262, 58}), at({266, 18}), 14, 9),
                     V::Box(at({278, 11}), {16, 6.5f}, 6)});
}

Parts Build() {
    Parts p;
    // The membrane and its bones need the same offset, or the bones would lie beside the fingers
    // they follow.
    p.farWing = Wing({40, -6});
    p.wing = Wing({0, 0});
    p.wingBones = WingBones({0, 0});
    p.farWingBones = WingBones({40, -6});
    p.tail = Tube({130, 96}, {50, 40}, {22, 112}, 26, 5, 16);
    Shape tip = V::Polygon({{30, 104}, {4, 142}, {10, 108}, {-2, 96}});
    p.tail = V::Union(p.tail, tip);
    p.body = V::Union({V::Ellipse({188, 104}, {80, 44}), V::Circle({252, 116}, 40)});
    // Not yet trimmed to the body; DrawBelly and DrawDetails intersect it with p.body.
    p.belly = V::Intersect(V::Ellipse({205, 86}, {74, 30}), V::Box({205, 60}, {90, 30}));
    p.neck = Tube({256, 128}, {306, 150}, {318, 192}, 26, 17, 14);
    p.head = V::Union({V::Ellipse({328, 200}, {26, 19}), V::Box({356, 196}, {26, 11}, 9, -6)});
    p.jaw = V::Box({350, 178}, {23, 6}, 5, -18);
    p.horns = V::Union(V::Polygon({{312, 210}, {280, 236}, {322, 218}}), V::Polygon({{322, 214}, {300, 248}, {334, 218}}));
    std::vector<Shape> spikes;
    for (int i = 0; i < 7; ++i) {
        // Dividing by 6 puts the first of the seven spikes at the curve's start and the last at
        // its end. The fourth, at t = 0.5, stands at {225, 159}.
        Vec2 base = Bezier({300, 168}, {240, 168}, {120, 132}, static_cast<float>(i) / 6.0f);
        spikes.push_back(V::Polygon({base + Vec2{-8, -2}, base + Vec2{-4, 14}, base + Vec2{6, -2}}));
    }
    p.spikes = V::Union(std::move(spikes));
    p.nearLegs = Legs({0, 0});
    p.farLegs = Legs({18, 6});
    return p;
}

// Grey shading lit from the top; the rim gets a dark edge as a drawn line would.
void Layer(VectorPicture& pic, const Shape& s, float top, float bottom, float y0, float y1) {
    // The grown shape has to go first: the shading then covers all of it but the rim.
    pic.Fill(V::Grow(s, 2.2f), Color{0.22f, 0.22f, 0.22f, 1});
    pic.Fill(s, V::Vertical(y0, {bottom, bottom, bottom, 1}, y1, {top, top, top, 1}));
}

VectorPicture Blank() { return VectorPicture(DragonPicture::kBodyWidth, DragonPicture::kBodyHeight, kDesign); }

const auto kBoneShade = [](Vec2) { return Color{0.55f, 0.55f, 0.55f, 1}; };

std::shared_ptr<Texture> DrawFarWing() {
    Parts p = Build();
    VectorPicture pic = Blank();
    // Darker greys than DrawWing's 0.95 to 0.66, so this wing falls back behind the body.
    Layer(pic, p.farWing, 0.55f, 0.42f, 130, 260);
    pic.Shade(p.farWingBones, kBoneShade);
    return pic.ToTexture("dragon_canvas_ala_lejana");
}

std::shared_ptr<Texture> DrawBody() {
    Parts p = Build();
    VectorPicture pic = Blank();
    // Back to front, since a later layer paints over the earlier ones: the body hides the root of
    // the tail, the head the roots of the horns, and the near legs come last.
    Layer(pic, p.farLegs, 0.5f, 0.4f, 0, 110);
    Layer(pic, p.tail, 0.9f, 0.62f, 60, 140);
    Layer(pic, p.spikes, 0.75f, 0.6f, 120, 190);
    Layer(pic, p.body, 1.0f, 0.66f, 60, 156);
    Layer(pic, p.neck, 1.0f, 0.75f, 110, 210);
    Layer(pic, p.horns, 0.8f, 0.6f, 205, 250);
    Layer(pic, p.jaw, 0.8f, 0.6f, 168, 190);
    Layer(pic, p.head, 1.0f, 0.78f, 180, 220);
    Layer(pic, p.nearLegs, 0.92f, 0.62f, 0, 114);
    return pic.ToTexture("dragon_canvas_cuerpo");
}

std::shared_ptr<Texture> DrawBelly() {
    Parts p = Build();
    VectorPicture pic = Blank();
    // Lit from the front, darker under the body; within the body's outline.
    pic.Fill(V::Intersect(p.belly, p.body), V::Vertical(56, {0.72f, 0.72f, 0.72f, 1}, 116, {1, 1, 1, 1}));
    return pic.ToTexture("dragon_canvas_vientre");
}

std::shared_ptr<Texture> DrawWing() {
    Parts p = Build();
    VectorPicture pic = Blank();
    Layer(pic, p.wing, 0.95f, 0.66f, 128, 256);
    pic.Shade(p.wingBones, kBoneShade);
    return pic.ToTexture("dragon_canvas_ala");
}

std::shared_ptr<Texture> DrawDetails() {
    Parts p = Build();
    VectorPicture pic = Blank();
    // The seams between the belly plates.
    std::vector<Shape> seams;
    for (int i = 0; i < 8; ++i) {
        // The seams start at 148 and end at 267, and are cut below to the part of the belly inside
        // the body.
        float x = 148 + 17.0f * static_cast<float>(i);
        seams.push_back(V::Box({x, 70}, {1.1f, 40}, 1, -8));
    }
    pic.Fill(V::Intersect(V::Union(std::move(seams)), V::Intersect(p.belly, p.body)), Color{0.2f, 0.1f, 0.05f, 0.35f});
    // Horn tips and claws in ivory.
    Color ivory{0.98f, 0.94f, 0.82f, 1};
    pic.Fill(V::Polygon({{286, 231}, {280, 236}, {290, 232}}), ivory);
    pic.Fill(V::Intersect(p.horns, V::Box({292, 240}, {18, 14})), Color{0.98f, 0.94f, 0.82f, 0.85f});
    // Two claws for the near feet, then two for the far ones, moved by about the {18, 6} that
    // Build gives farLegs.
    for (Vec2 c : {Vec2{186, 8}, Vec2{292, 8}, Vec2{204, 14}, Vec2{310, 13}})
        pic.Fill(V::Polygon({c + Vec2{-5, 0}, c + Vec2{6, -4}, c + Vec2{0, 6}}), ivory);
    // Teeth along the open mouth.
    for (int i = 0; i < 4; ++i) {
        float x = 342 + 8.0f * static_cast<float>(i);
        // The first upper corner drops by 0.4 per tooth, from 187 to 185.8, while the tips stay at
        // 180.
        pic.Fill(V::Polygon({{x, 187 - 0.4f * static_cast<float>(i)}, {x + 5, 187}, {x + 2.5f, 180}}), ivory);
    }
    // The eye: a gold iris with a slit.
    pic.Fill(V::Ellipse({336, 207}, {7, 5}), Color{0.12f, 0.06f, 0.02f, 1});
    pic.Fill(V::Ellipse({336, 207}, {5.5f, 3.8f}), Color{1.0f, 0.82f, 0.18f, 1});
    pic.Fill(V::Box({337, 207}, {1.2f, 3.6f}, 1), Color{0.05f, 0.02f, 0.0f, 1});
    pic.Fill(V::Circle({334, 209}, 1.3f), Color{1, 1, 1, 0.9f});
    pic.Fill(V::Circle({376, 203}, 2), Color{0.1f, 0.05f, 0.02f, 0.8f});  // nostril
    return pic.ToTexture("dragon_canvas_detalles");
}

std::shared_ptr<Texture> DrawBreath() {
    // A plume widening from the mouth, solid in its heart and fading at the rim and far end.
    constexpr Vec2 design{200, 100};
    VectorPicture pic(DragonPicture::kBreathWidth, DragonPicture::kBreathHeight, design);
    Shape plume = V::Union({V::Polygon({{0, 46}, {0, 54}, {150, 92}, {150, 8}}), V::Circle({150, 50}, 42),
                            V::Circle({104, 70}, 22), V::Circle({120, 30}, 20)});
    auto fade = [](Vec2 q) {
        float along = Mathf::Clamp01(q.x / 195.0f);
        // Opacity climbs from 0 over the first tenth, holds, then falls to a quarter from 0.55
        // onwards. At x = 156, along is 0.8 and a about 0.58, so the alpha is about 0.47.
        float a = along < 0.1f ? along / 0.1f : 1.0f - 0.75f * Mathf::Clamp01((along - 0.55f) / 0.45f);
        return Color{1, 1, 1, 0.8f * a};
    };
    pic.Fill(plume, fade);
    // A hotter heart along the middle, soft on both sides.
    pic.Fill(V::Union(V::Polygon({{0, 48}, {0, 52}, {140, 70}, {140, 30}}), V::Circle({140, 50}, 20)), [](Vec2 q) {
        // Full on the middle line and gone 22 units from it: at y = 61 it is 0.5, an alpha of
        // 0.275 once x has passed 30.
        float across = 1 - Mathf::Clamp01(std::fabs(q.y - 50) / 22.0f);
        return Color{1, 1, 1, 0.55f * across * Mathf::Clamp01(q.x / 30.0f)};
    });
    return pic.ToTexture("fuego_canvas_silueta");
}

template <typename F>
std::shared_ptr<Texture> Once(std::shared_ptr<Texture>& slot, F&& draw) {
    // The Draw functions share one type, so they share this instance and its lock: a thread asking
    // for one picture waits while another is drawn. A draw function must not call Once with that
    // same type, as the lock is not recursive. A null result is not kept, and the next call draws
    // again.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (!slot) slot = draw();
    return slot;
}
}  // namespace

std::shared_ptr<Texture> DragonPicture::FarWingMask() {
    // The static slot holds a reference of its own, so the texture outlives its callers and is not
    // drawn twice.
    static std::shared_ptr<Texture> made;
    return Once(made, DrawFarWing);
}

std::shared_ptr<Texture> DragonPicture::BodyMask() {
    static std::shared_ptr<Texture> made;
    return Once(made, DrawBody);
}

std::shared_ptr<Texture> DragonPicture::BellyMask() {
    static std::shared_ptr<Texture> made;
    return Once(made, DrawBelly);
}

std::shared_ptr<Texture> DragonPicture::WingMask() {
    static std::shared_ptr<Texture> made;
    return Once(made, DrawWing);
}

std::shared_ptr<Texture> DragonPicture::Details() {
    static std::shared_ptr<Texture> made;
    return Once(made, DrawDetails);
}

std::shared_ptr<Texture> DragonPicture::BreathMask() {
    static std::shared_ptr<Texture> made;
    return Once(made, DrawBreath);
}

namespace {
// An area of the skin's picture in pixels, kept clear of its edges.
DragonPicture::Dress DressOf(const DragonAtlas::Area& a, Vec2 tiling) {
    // An area must be wider and taller than twice kIn, or its two corners would change places.
    constexpr float kSize = DragonAtlas::kSize, kIn = DragonAtlas::kInset;
    return {{(static_cast<float>(a.x0) + kIn) / kSize, (static_cast<float>(a.y0) + kIn) / kSize},
            {(static_cast<float>(a.x1) - kIn) / kSize, (static_cast<float>(a.y1) - kIn) / kSize},
            tiling};
}
}  // namespace

DragonPicture::Dress DragonPicture::ScalesDress() { return DressOf(DragonAtlas::kScales, {4, 3}); }
DragonPicture::Dress DragonPicture::WingDress() { return DressOf(DragonAtlas::kMembrane, {1, 1}); }
// The far wing lies in the body's shadow, where the membrane's glowing
// pattern stretched over the whole wing blurs into muddy smudges: it wears
// the pattern at the scale the body wears its own.
DragonPicture::Dress DragonPicture::FarWingDress() { return DressOf(DragonAtlas::kMembrane, {4, 3}); }

DragonPicture::Dress DragonPicture::BellyDress() {
    // One band across the plates: the layer's own seams mark the plates.
    const DragonAtlas::Area& b = DragonAtlas::kBelly;
    int middle = (b.y0 + b.y1) / 2;
    // The band is ten pixels tall and DressOf takes kInset off both top and bottom, so kInset has
    // to stay below 5.
    return DressOf({b.x0, middle - 5, b.x1, middle + 5}, {1, 1});
}
