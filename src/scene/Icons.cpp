/*
 * Draws the game's icons from geometric shapes and hands them out as shared textures. A shape is a
 * function from a point to a signed distance, negative inside, so icons are composed by joining,
 * cutting and clipping simpler shapes. Icons::Get looks in a locked cache and calls Draw on the
 * first request for a kind. Draw fills the shape chosen by ShapeOf in white, except for the flame,
 * which has two coloured layers and its own routine. Name supplies the last part of each texture's
 * name.
 */
#include "scene/Icons.h"

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Texture.h"
#include "scene/VectorPicture.h"

namespace {
using V = VectorPicture;
using Shape = VectorPicture::Shape;

// Every icon is drawn on a 100 x 100 design square, y up.
constexpr Vec2 kCentre{50, 50};

// Angles run counterclockwise from the right, as y points up: centre (50, 50), radius 42 and 90
// degrees give (50, 92).
Vec2 OnCircle(Vec2 c, float r, float degrees) {
    return c + Vec2{Mathf::Cos(degrees * Mathf::Deg2Rad), Mathf::Sin(degrees * Mathf::Deg2Rad)} * r;
}

Shape RingAround() { return V::Ring(kCentre, 42, 5); }

Shape Info() {
    return V::Union({RingAround(), V::Circle({50, 71}, 7.5f), V::Box({50, 40}, {6.5f, 17}, 3)});
}

// The hook is an arc from -40 to 200 degrees. Its lower end, about (60.7, 52), is computed with
// the same centre, radius and angle, so the stroke down to the stem joins it without a gap; change
// these values together.
Shape Help() {
    Vec2 hookEnd = OnCircle({50, 61}, 14, -40);
    return V::Union({RingAround(), V::Arc({50, 61}, 14, 6.5f, -40, 200), V::Segment(hookEnd, {50, 44}, 6.5f),
                     V::Segment({50, 44}, {50, 38}, 6.5f), V::Circle({50, 24}, 6.5f)});
}

Shape Settings() {
    std::vector<Shape> parts{V::Circle(kCentre, 27)};
    // Eight teeth stand 45 degrees apart, each turned by its own angle to point outward. A tooth
    // spans radii 25 to 43, so its foot sinks into the disc of radius 27 and leaves no seam.
    for (int i = 0; i < 8; ++i) {
        float deg = 45.0f * static_cast<float>(i);
        parts.push_back(V::Box(OnCircle(kCentre, 34, deg), {9, 7.5f}, 2.5f, deg));
    }
    return V::Minus(V::Union(std::move(parts)), V::Circle(kCentre, 11));
}

Shape Dragon() {
    // A head in profile looking right: horns swept back, open jaw.
    Shape head = V::Polygon({{12, 14}, {20, 38}, {28, 54}, {40, 65}, {57, 67}, {72, 61}, {87, 55}, {95, 49},
                             {93, 43}, {74, 41}, {89, 34}, {85, 28}, {64, 27}, {48, 21}, {40, 8}});
    Shape horns = V::Union(V::Polygon({{34, 58}, {10, 86}, {46, 64}}), V::Polygon({{47, 65}, {32, 93}, {59, 67}}));
    Shape spikes = V::Union(V::Polygon({{20, 38}, {8, 40}, {18, 30}}), V::Polygon({{27, 52}, {14, 56}, {24, 45}}));
    Shape eye = V::Box({65, 54}, {6, 2.6f}, 2.5f, -12);
    Shape nostril = V::Circle({88, 50}, 2.2f);
    // The icon has a single colour, so eye and nostril can only show as holes. They are cut after
    // the union, otherwise another part could fill them again.
    return V::Minus(V::Union({head, horns, spikes}), V::Union(eye, nostril));
}

Shape Trophy() {
    Shape cup = V::Polygon({{27, 86}, {73, 86}, {71, 66}, {63, 53}, {50, 47}, {37, 53}, {29, 66}});
    // Each ring is centred on the side of the cup, and the box keeps only its outer half: the left
    // box covers x from 4 to 28, up to the ring's centre.
    Shape handles = V::Union(V::Intersect(V::Ring({28, 70}, 11, 4), V::Box({16, 70}, {12, 20})),
                             V::Intersect(V::Ring({72, 70}, 11, 4), V::Box({84, 70}, {12, 20})));
    Shape stem = V::Box({50, 39}, {5, 9});
    Shape base = V::Union(V::Box({50, 28}, {15, 4.5f}, 2), V::Box({50, 19}, {22, 5}, 2.5f));
    return V::Union({cup, handles, stem, base});
}

Shape Plus() { return V::Union(V::Box(kCentre, {9, 34}, 4), V::Box(kCentre, {34, 9}, 4)); }

// Shared by the on and off icons, so the speaker stays in the same place when one replaces the
// other.
Shape Speaker() {
    return V::Union(V::Box({20, 50}, {9, 13}, 2.5f), V::Polygon({{22, 37}, {46, 17}, {50, 20}, {50, 80}, {46, 83}, {22, 63}}));
}

Shape SoundOn() {
    return V::Union({Speaker(), V::Arc({50, 50}, 16, 5, -48, 48), V::Arc({50, 50}, 31, 5, -50, 50)});
}

Shape SoundOff() {
    return V::Union({Speaker(), V::Segment({63, 38}, {87, 62}, 5.5f), V::Segment({63, 62}, {87, 38}, 5.5f)});
}

// The arc starts at 122 degrees and ends at 58, so it goes the long way round through the bottom:
// 296 degrees drawn, with a 64 degree gap centred on the top.
Shape Exit() {
    // The power sign: a ring open at the top, a bar through the gap.
    return V::Union(V::Arc({50, 45}, 31, 6.5f, 122, 58), V::Segment({50, 52}, {50, 88}, 6.5f));
}

Shape Pause() { return V::Union(V::Box({35, 50}, {10, 31}, 4), V::Box({65, 50}, {10, 31}, 4)); }

Shape Back() {
    return V::Union({V::Segment({28, 50}, {80, 50}, 7.5f), V::Segment({28, 50}, {50, 72}, 7.5f),
                     V::Segment({28, 50}, {50, 28}, 7.5f)});
}

Shape Chevron(bool right) {
    // The left version mirrors the right one about x = 50: tip 68 becomes 32, and tail 38 becomes
    // 62.
    float tip = right ? 68 : 32, tail = right ? 38 : 62;
    return V::Union(V::Segment({tail, 82}, {tip, 50}, 8.5f), V::Segment({tip, 50}, {tail, 18}, 8.5f));
}

Shape Play() { return V::Grow(V::Polygon({{36, 25}, {36, 75}, {78, 50}}), 6); }

Shape Web() {
    // An ellipse outline with half axes 18 and 40. The length of q is 1 on the curve, and the
    // factor 18 turns the difference back into design units, exact only along the horizontal: at
    // (68, 50) the result is -4, and at (72, 50) it is 0, the edge of the stroke. Towards the
    // poles the line grows thicker.
    Shape meridian = [](Vec2 p) {
        Vec2 q{(p.x - 50) / 18, (p.y - 50) / 40};
        return std::fabs((std::sqrt(q.x * q.x + q.y * q.y) - 1) * 18) - 4;
    };
    Shape inside = V::Circle(kCentre, 40);
    Shape lines = V::Union({meridian, V::Segment({50, 10}, {50, 90}, 4), V::Segment({10, 50}, {90, 50}, 4),
                            V::Segment({10, 71}, {90, 71}, 4), V::Segment({10, 29}, {90, 29}, 4)});
    // The straight lines are longer than the globe is wide at their height, so they are clipped to
    // the disc: at y = 71 it reaches only from about x = 16 to 84.
    return V::Union(V::Ring(kCentre, 40, 5), V::Intersect(lines, inside));
}

Shape Email() {
    Shape frame = V::Minus(V::Box(kCentre, {40, 28}, 6), V::Box(kCentre, {32, 20}, 2));
    return V::Union({frame, V::Segment({16, 72}, {50, 46}, 5), V::Segment({50, 46}, {84, 72}, 5)});
}

Shape Star() {
    // Ten corners, 36 degrees apart, alternate between radius 42 for the tips and 18 for the
    // notches. Starting at 90 degrees puts the first tip straight up.
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i)
        points.push_back(OnCircle({50, 47}, i % 2 == 0 ? 42.0f : 18.0f, 90 + 36.0f * static_cast<float>(i)));
    return V::Grow(V::Polygon(points), 2.5f);
}

Shape Share() {
    return V::Union({V::Circle({72, 76}, 12), V::Circle({27, 50}, 12), V::Circle({72, 24}, 12),
                     V::Segment({27, 50}, {72, 76}, 5), V::Segment({27, 50}, {72, 24}, 5)});
}

// Box sizes are half extents. The body, 30 long each way at 45 degrees, ends near (36.8, 36.8),
// the middle of the tip's base, so the two meet. The notch reaches 12 across a body of half width
// 10 and so cuts right through it.
Shape Edit() {
    Shape body = V::Box({58, 58}, {30, 10}, 2, 45);
    Shape tip = V::Polygon({{29.5f, 44}, {44, 29.5f}, {17, 17}});
    Shape notch = V::Box({73, 73}, {2, 12}, 0, 45);
    return V::Minus(V::Union(body, tip), notch);
}

Shape Check() { return V::Union(V::Segment({20, 52}, {41, 30}, 9), V::Segment({41, 30}, {81, 72}, 9)); }

// The shackle's legs run down to y = 48 while the body's top is at 56, so they overlap. The
// keyhole is cut from the body alone, before the two are joined.
Shape Lock() {
    Shape shackle = V::Union({V::Arc({50, 62}, 18, 6, 0, 180), V::Segment({32, 62}, {32, 48}, 6),
                              V::Segment({68, 62}, {68, 48}, 6)});
    Shape body = V::Box({50, 34}, {29, 22}, 6);
    Shape keyhole = V::Union(V::Circle({50, 38}, 6), V::Box({50, 28}, {3, 8}));
    return V::Union(shackle, V::Minus(body, keyhole));
}

Shape Stick() {
    // The ground of the on-screen stick: a thin rim and an arrow each way.
    std::vector<Shape> parts{V::Ring(kCentre, 47, 1.6f)};
    // One arrowhead every 90 degrees: its point lies at radius 42 and its base corners at radius
    // 34, 9 degrees to either side.
    for (int i = 0; i < 4; ++i) {
        float deg = 90.0f * static_cast<float>(i);
        parts.push_back(V::Grow(V::Polygon({OnCircle(kCentre, 42, deg), OnCircle(kCentre, 34, deg + 9),
                                            OnCircle(kCentre, 34, deg - 9)}),
                                1));
    }
    return V::Union(std::move(parts));
}

Shape Close() { return V::Union(V::Segment({24, 24}, {76, 76}, 8.5f), V::Segment({24, 76}, {76, 24}, 8.5f)); }

// A new kind needs a case here and in Name. Flame has none of its own shape, because Draw sends it
// to DrawFlame.
Shape ShapeOf(Icons::Kind kind) {
    using K = Icons::Kind;
    switch (kind) {
        case K::Info: return Info();
        case K::Help: return Help();
        case K::Settings: return Settings();
        case K::Dragon: return Dragon();
        case K::Trophy: return Trophy();
        case K::Plus: return Plus();
        case K::SoundOn: return SoundOn();
        case K::SoundOff: return SoundOff();
        case K::Exit: return Exit();
        case K::Pause: return Pause();
        case K::Back: return Back();
        case K::Play: return Play();
        case K::Next: return Chevron(true);
        case K::Previous: return Chevron(false);
        case K::Web: return Web();
        case K::Email: return Email();
        case K::Star: return Star();
        case K::Share: return Share();
        case K::Edit: return Edit();
        case K::Check: return Check();
        case K::Lock: return Lock();
        case K::Stick: return Stick();
        case K::Close: return Close();
        case K::Flame: break;
    }
    // Every point counts as far outside, so filling this shape paints nothing.
    return [](Vec2) { return 1e9f; };
}

// The order of the fills matters: the yellow heart goes on second, over the orange body that would
// otherwise cover it.
void DrawFlame(VectorPicture& pic) {
    // Tongues of an orange flame around a yellow heart.
    Shape outer = V::Union({V::Circle({50, 36}, 26), V::Polygon({{25, 42}, {40, 66}, {50, 95}, {62, 68}, {75, 42}}),
                            V::Polygon({{27, 44}, {18, 68}, {38, 52}}), V::Polygon({{73, 44}, {84, 64}, {63, 54}})});
    Shape inner = V::Union(V::Circle({50, 31}, 13), V::Polygon({{38, 35}, {51, 66}, {62, 35}}));
    pic.Fill(outer, VectorPicture::Vertical(12, {1.0f, 0.36f, 0.06f, 1}, 92, {1.0f, 0.62f, 0.12f, 1}));
    pic.Fill(inner, VectorPicture::Vertical(18, {1.0f, 0.97f, 0.62f, 1}, 64, {1.0f, 0.84f, 0.25f, 1}));
}
}  // namespace

std::shared_ptr<Texture> Icons::Draw(Kind kind) {
    // The picture maps the 100 x 100 design square onto kSize pixels, so the resolution can change
    // without touching any shape.
    VectorPicture pic(kSize, kSize, {100, 100});
    if (kind == Kind::Flame)
        DrawFlame(pic);
    else
        pic.Fill(ShapeOf(kind), Color::White());
    return pic.ToTexture(std::string("icono_") + Name(kind));
}

// The lock is held while drawing too, so two threads asking for the same new kind cannot both make
// it. If Draw throws, the slot stays empty and the next call tries again. Callers share one
// texture per kind, so altering it would show wherever that icon is used.
std::shared_ptr<Texture> Icons::Get(Kind kind) {
    static std::mutex lock;
    static std::map<Kind, std::shared_ptr<Texture>> made;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = made[kind];
    if (!slot) slot = Draw(kind);
    return slot;
}

const char* Icons::Name(Kind kind) {
    using K = Kind;
    switch (kind) {
        case K::Info: return "info";
        case K::Help: return "ayuda";
        case K::Settings: return "configurar";
        case K::Dragon: return "dragon";
        case K::Trophy: return "records";
        case K::Plus: return "mas";
        case K::SoundOn: return "sonido_on";
        case K::SoundOff: return "sonido_off";
        case K::Exit: return "salir";
        case K::Pause: return "pausa";
        case K::Back: return "atras";
        case K::Flame: return "fuego";
        case K::Play: return "jugar";
        case K::Next: return "siguiente";
        case K::Previous: return "anterior";
        case K::Web: return "web";
        case K::Email: return "email";
        case K::Star: return "valorar";
        case K::Share: return "compartir";
        case K::Edit: return "editar";
        case K::Check: return "aceptar";
        case K::Lock: return "candado";
        case K::Stick: return "joystick";
        case K::Close: return "cerrar";
    }
    // Reached only by a value outside the listed kinds.
    return "?";
}
