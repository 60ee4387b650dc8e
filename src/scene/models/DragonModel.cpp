/*
 * Builds the dragon from separate meshes, each modelled in its own frame around the joint it turns
 * on, and hangs them in a hierarchy that shares one skin material. Within a mesh, the Uv rule set
 * last decides which atlas area colours the shapes that follow, so the order of calls matters. The
 * meshes are made on first use and then shared by every dragon. Build works from parent to child,
 * since each offset is relative to the parent, and then gives the moving parts the pose channels
 * that animation drives.
 */
#include "scene/models/DragonModel.h"

#include <cmath>
#include <string>

#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "scene/models/DragonAtlas.h"
#include "scene/models/ModelMesh.h"

namespace {
using Ring = ModelMesh::Ring;
using Area = DragonAtlas::Area;

// Where each part sits on its parent, at rest.
const Vec3 kNeckOnBody{0, 2.0f, 1.3f};
// The same point as the centre of the neck's last ring, so the head stays joined to it; change
// both together.
const Vec3 kHeadOnNeck{0, 0.72f, 1.3f};
const Vec3 kJawOnHead{0, -0.2f, 0.1f};
const Vec3 kWingOnBody{0.5f, 2.45f, 0.55f};
// The tail's first ring lies 0.1 ahead of this point, at z -1.45 on the body, which is inside the
// body's rear ring at -1.7 and hides the joint.
const Vec3 kTailOnBody{0, 1.55f, -1.55f};
// Applies to the jaw as well, which is a child of the head.
constexpr float kHeadScale = 1.15f;
// The front of the upper lip, in the head's own frame.
const Vec3 kLipOnHead{0, -0.21f, 1.15f};

struct Box3 {
    Vec3 lo, hi;
    // Gives how far v lies from lo_ to hi_, clamped so that points outside the box take the colour
    // of its edge. The two bounds must differ, since their gap is the divisor.
    float Along(float v, float lo_, float hi_) const { return Mathf::Clamp01((v - lo_) / (hi_ - lo_)); }
};

// Scales over the back and flanks, plates under the belly: a face that looks
// down takes the belly. `lengthAxisZ` runs the scales along z (else along y).
ModelMesh::UvRule SkinUv(Box3 b) {
    return [b](Vec3 p, Vec3 n) {
        float along = b.Along(p.z, b.lo.z, b.hi.z);
        // A normal with y below -0.5 points more than 30 degrees under the horizontal; anything
        // steeper than that is belly, the rest is flank.
        if (n.y < -0.5f) return DragonAtlas::Uv(DragonAtlas::kBelly, b.Along(p.x, b.lo.x, b.hi.x), along);
        // Height is turned round so that t grows downwards: on the body's box, y 2.6 gives 0 and y
        // 0 gives 1.
        return DragonAtlas::Uv(DragonAtlas::kScales, along, 1 - b.Along(p.y, b.lo.y, b.hi.y));
    };
}

// From root `a` to tip `b` along the area's t.
ModelMesh::UvRule AlongUv(const Area& area, Vec3 a, Vec3 b) {
    return [area, a, b](Vec3 p, Vec3) {
        Vec3 d = b - a;
        // Projects p onto the line from root to tip, so every point around a ring gets the same t.
        // A root equal to the tip would divide by zero and takes t 0 instead.
        float t = d.SqrMagnitude() > 0 ? Vec3::Dot(p - a, d) / d.SqrMagnitude() : 0;
        return DragonAtlas::Uv(area, 0.5f, t);
    };
}

// Lays the eye picture on from the side, using only z and y, so both eyes get the same picture
// with the same edge to the front. Here size is half the picture's width: a point that far ahead
// of the centre gets s 1.
ModelMesh::UvRule EyeUv(Vec3 centre, float size) {
    return [centre, size](Vec3 p, Vec3) {
        return DragonAtlas::Uv(DragonAtlas::kEye, 0.5f + (p.z - centre.z) / (2 * size),
                               0.5f - (p.y - centre.y) / (2 * size));
    };
}

// Leaves its own Uv rule in force, so skin shapes that come after a horn, claw or tooth need
// SkinUv set again. Spike does the same with the bone area.
void Horn(ModelMesh& m, Vec3 root, Vec3 tip, float radius, int sides) {
    m.Uv(AlongUv(DragonAtlas::kHorn, root, tip));
    m.Segment(root, tip, radius, 0, sides);
}

void Spike(ModelMesh& m, Vec3 root, Vec3 tip, float radius) {
    m.Uv(AlongUv(DragonAtlas::kBone, root, tip));
    m.Segment(root, tip, radius, 0, 4);
}

// ---- Body ----

const std::vector<Ring> kBodyRings = {{{0, 1.55f, -1.7f}, 0.8f, 0.7f},
                                      {{0, 1.62f, -1.0f}, 1.5f, 1.25f},
                                      {{0, 1.72f, -0.1f}, 1.85f, 1.5f},
                                      {{0, 1.85f, 0.8f}, 1.65f, 1.4f},
                                      {{0, 2.05f, 1.45f}, 1.05f, 1.0f}};

void Claws(ModelMesh& m, Vec3 toe, float side) {
    // The claws fan out: the outer ones start 0.11 from the middle and end 0.176 from it.
    for (float dx : {-0.11f, 0.0f, 0.11f})
        Horn(m, toe + Vec3{side * dx, 0, 0}, toe + Vec3{side * dx * 1.6f, -0.06f, 0.24f}, 0.06f, 3);
}

// All points are in the body's frame, and thickness scales the limbs but not the claws. The skin
// rule is set first because the claws of the previous leg leave the horn rule behind.
void Leg(ModelMesh& m, const Box3& skin, float side, Vec3 top, Vec3 knee, Vec3 ankle, Vec3 foot, float thickness) {
    m.Uv(SkinUv(skin));
    m.Segment(top, knee, 0.34f * thickness, 0.24f * thickness, 6);
    m.Segment(knee, ankle, 0.22f * thickness, 0.14f * thickness, 6);
    m.Place(foot).Block({0.34f * thickness + 0.06f, 0.5f}, {0.26f * thickness + 0.04f, 0.36f}, 0.2f, {0, -0.04f});
    // The claws are given in body coordinates, so the foot's placement must be cleared before they
    // are added.
    m.Place({});
    Claws(m, foot + Vec3{0, 0.08f, 0.24f}, side);
}

std::shared_ptr<Mesh> MakeBody() {
    ModelMesh m("dragon_cuerpo");
    // Reaches from the soles at y 0 to above the back, and serves the legs too, so the scales run
    // on from flank to leg without a jump.
    const Box3 skin{{-0.95f, 0, -1.8f}, {0.95f, 2.6f, 1.5f}};
    m.Uv(SkinUv(skin));
    m.Loft(kBodyRings, 10);
    for (float side : {-1.0f, 1.0f}) {
        // Hind legs carry the weight: thicker, with the knee forward.
        Leg(m, skin, side, {side * 0.62f, 1.45f, -0.85f}, {side * 0.82f, 0.85f, -0.45f}, {side * 0.8f, 0.2f, -0.9f},
            {side * 0.8f, 0, -0.72f}, 1.0f);
        // Front legs, at 0.78 of the hind legs' thickness.
        Leg(m, skin, side, {side * 0.6f, 1.55f, 0.95f}, {side * 0.72f, 0.95f, 0.7f}, {side * 0.68f, 0.18f, 1.05f},
            {side * 0.68f, 0, 1.16f}, 0.78f);
    }
    // The ridge along the spine, rising towards the shoulders.
    for (float z : {-1.3f, -0.7f, -0.1f, 0.5f, 1.1f}) {
        // A straight line that approximates the height of the back, from 2.34 at z -1.3 to about
        // 2.53 at z 1.1. It isn't read from kBodyRings, so a change to the rings needs a matching
        // change here.
        float top = 1.62f + 0.72f + 0.08f * (z + 1.3f);
        // Spikes lean back by 0.2 and grow from 0.3 to nearly 0.4 above the line towards the
        // shoulders.
        Spike(m, {0, top - 0.06f, z}, {0, top + 0.3f + 0.04f * (z + 1.3f), z - 0.2f}, 0.12f);
    }
    return m.Build();
}

// ---- Neck and head ----

std::shared_ptr<Mesh> MakeNeck() {
    ModelMesh m("dragon_cuello");
    m.Uv(SkinUv({{-0.5f, -0.5f, -0.2f}, {0.5f, 1.1f, 1.4f}}));
    m.Loft({{{0, 0, -0.1f}, 1.0f, 0.95f}, {{0, 0.3f, 0.45f}, 0.82f, 0.78f}, {{0, 0.6f, 0.95f}, 0.68f, 0.66f},
            {{0, 0.72f, 1.3f}, 0.62f, 0.6f}},
           8);
    Spike(m, {0, 0.66f, 0.45f}, {0, 0.95f, 0.25f}, 0.1f);
    Spike(m, {0, 0.9f, 0.95f}, {0, 1.15f, 0.78f}, 0.08f);
    return m.Build();
}

// Teeth run from y0 at the root to y1 at the tip, so y1 lies below y0 for the upper row and above
// it for the jaw.
void Teeth(ModelMesh& m, float y0, float y1, std::initializer_list<float> zs, float x) {
    for (float side : {-1.0f, 1.0f})
        for (float z : zs) Horn(m, {side * x, y0, z}, {side * x, y1, z + 0.02f}, 0.045f, 3);
}

std::shared_ptr<Mesh> MakeHead() {
    ModelMesh m("dragon_cabeza");
    m.Uv(SkinUv({{-0.45f, -0.25f, -0.3f}, {0.45f, 0.45f, 1.2f}}));
    m.Loft({{{0, 0.08f, -0.25f}, 0.62f, 0.6f},
            {{0, 0.1f, 0.2f}, 0.82f, 0.66f},
            {{0, 0.02f, 0.62f}, 0.62f, 0.46f},
            {{0, -0.06f, 0.98f}, 0.5f, 0.34f},
            {{0, -0.1f, 1.18f}, 0.36f, 0.22f}},
           8);
    for (float side : {-1.0f, 1.0f}) {
        // Set anew on each pass, because the horns of the first side have replaced the skin rule.
        m.Uv(SkinUv({{-0.45f, -0.25f, -0.3f}, {0.45f, 0.45f, 1.2f}}));
        m.Segment({side * 0.27f, 0.36f, 0.02f}, {side * 0.3f, 0.3f, 0.5f}, 0.09f, 0.06f, 5);  // brow
        m.Segment({side * 0.12f, 0.04f, 1.08f}, {side * 0.14f, 0.1f, 1.2f}, 0.05f, 0.03f, 4);   // nostril
        const Vec3 eye{side * 0.33f, 0.22f, 0.32f};
        // The ball's radius of 0.1 stretched by 1.3 gives 0.13 along z, the size passed here, so
        // the picture just spans the eye from back to front. A change to one needs the other.
        m.Uv(EyeUv(eye, 0.13f));
        m.Place(eye, Quat::Identity(), {0.6f, 1.0f, 1.3f}).Ball(6, 4, 0.1f);
        m.Place({});
        Horn(m, {side * 0.2f, 0.32f, -0.1f}, {side * 0.36f, 0.78f, -0.88f}, 0.11f, 5);
        Horn(m, {side * 0.36f, 0.1f, -0.05f}, {side * 0.62f, 0.2f, -0.56f}, 0.07f, 4);
    }
    Teeth(m, -0.16f, -0.32f, {0.55f, 0.78f}, 0.17f);
    Teeth(m, -0.17f, -0.38f, {1.08f}, 0.11f);  // fangs
    return m.Build();
}

std::shared_ptr<Mesh> MakeJaw() {
    ModelMesh m("dragon_mandibula");
    m.Uv(SkinUv({{-0.35f, -0.2f, -0.1f}, {0.35f, 0.1f, 1.0f}}));
    m.Loft({{{0, -0.02f, -0.08f}, 0.6f, 0.22f}, {{0, -0.06f, 0.45f}, 0.5f, 0.18f}, {{0, -0.06f, 0.95f}, 0.34f, 0.13f}},
           6);
    // The inside of the mouth shows when the jaw drops.
    m.Uv([](Vec3 p, Vec3) { return DragonAtlas::Uv(DragonAtlas::kMouth, 0.5f + p.x, p.z); });
    // With x from -0.2 to 0.2 the rule gives s from 0.3 to 0.7, the middle of the mouth's area,
    // and z serves directly as t.
    m.Quad({-0.2f, 0.036f, 0.0f}, {0.2f, 0.036f, 0.0f}, {0.13f, 0.03f, 0.86f}, {-0.13f, 0.03f, 0.86f}, {0, -0.1f, 0.4f});
    // Seen from the head these stand at z 0.52 and 0.8 with x 0.15, close to the upper teeth along
    // the mouth but slightly inside their 0.17.
    Teeth(m, 0.02f, 0.17f, {0.42f, 0.7f}, 0.15f);
    return m.Build();
}

// ---- Wings ----

Vec3 Side(Vec3 p, float side) { return {p.x * side, p.y, p.z}; }

// Between two finger tips the membrane's edge curves in towards `anchor`.
Vec3 Scallop(Vec3 a, Vec3 b, Vec3 anchor, float depth) {
    Vec3 mid = (a + b) * 0.5f;
    // Depth 0 keeps the edge straight and 1 would pull its middle all the way to the anchor.
    return mid + (anchor - mid) * depth;
}

// Both wings use the same points, written for the right and mirrored by Side, with the shoulder at
// the origin so that the wing turns about it.
std::shared_ptr<Mesh> MakeWing(bool right) {
    const float side = right ? 1.0f : -1.0f;
    ModelMesh m(right ? "dragon_ala_d" : "dragon_ala_i");
    const Vec3 s = {0, 0, 0}, e = Side({1.5f, 0.32f, 0.28f}, side), w = Side({2.75f, 0.5f, 0.05f}, side);
    const Vec3 f1 = Side({4.7f, 0.2f, -0.6f}, side), f2 = Side({3.75f, 0, -1.75f}, side),
               f3 = Side({2.5f, -0.05f, -2.2f}, side), f4 = Side({1.3f, -0.02f, -1.95f}, side),
               r = Side({0.1f, -0.05f, -1.2f}, side);
    // Each of these is the middle of a stretch of the trailing edge, drawn in towards the joint
    // that its panels fan out from.
    const Vec3 m12 = Scallop(f1, f2, w, 0.32f), m23 = Scallop(f2, f3, w, 0.3f), m34 = Scallop(f3, f4, e, 0.26f),
               m4r = Scallop(f4, r, s, 0.25f);
    m.Uv([](Vec3 p, Vec3) {
        return DragonAtlas::Uv(DragonAtlas::kMembrane, std::fabs(p.x) / 4.7f, (0.32f - p.z) / 2.5f);
    });
    // Panels that meet use the same corner points, so the membrane has no gaps. After moving a
    // point, check that each shared edge still appears in both of its panels.
    const Vec3 panels[][3] = {{w, f1, m12}, {w, m12, f2}, {w, f2, m23}, {w, m23, f3}, {e, w, f3},
                              {e, f3, m34}, {e, m34, f4}, {s, e, f4},   {s, f4, m4r}, {s, m4r, r}};
    for (const auto& p : panels) m.Sheet(p[0], p[1], p[2]);
    // The membrane rule maps by x and z alone and would paint the bones as skin, so the bones
    // switch to the bone area, with t running from shoulder to wrist.
    m.Uv(AlongUv(DragonAtlas::kBone, s, w));
    m.Segment(s, e, 0.14f, 0.1f, 5);
    m.Segment(e, w, 0.1f, 0.07f, 5);
    for (Vec3 tip : {f1, f2, f3}) m.Segment(w, tip, 0.06f, 0, 4);
    m.Segment(e, f4, 0.05f, 0, 4);
    Horn(m, w, w + Side({0.08f, 0.06f, 0.32f}, side), 0.05f, 3);  // thumb claw
    return m.Build();
}

// ---- Tail ----

const std::vector<Ring> kTailRings = {{{0, 0, 0.1f}, 0.8f, 0.72f},       {{0, -0.1f, -0.9f}, 0.62f, 0.55f},
                                      {{0, -0.18f, -1.9f}, 0.44f, 0.4f}, {{0, -0.1f, -2.9f}, 0.28f, 0.26f},
                                      {{0, 0.05f, -3.7f}, 0.14f, 0.13f}, {{0, 0.12f, -4.2f}, 0.05f, 0.05f}};

std::shared_ptr<Mesh> MakeTail() {
    ModelMesh m("dragon_cola");
    m.Uv(SkinUv({{-0.45f, -0.5f, -4.3f}, {0.45f, 0.45f, 0.2f}}));
    m.Loft(kTailRings, 8);
    for (std::size_t i = 1; i <= 3; ++i) {
        // Only the middle rings carry spikes, rooted 0.04 below the top of the ring so that they
        // don't float. Their height shrinks towards the tip, from 0.25 on ring 1 to 0.15 on ring
        // 3.
        const Ring& ring = kTailRings[i];
        Vec3 root = ring.centre + Vec3{0, ring.height * 0.5f - 0.04f, 0};
        Spike(m, root, root + Vec3{0, 0.3f - 0.05f * static_cast<float>(i), -0.16f}, 0.09f);
    }
    // The spade at the end.
    m.Uv([](Vec3 p, Vec3) { return DragonAtlas::Uv(DragonAtlas::kBone, 0.5f + p.x, (p.z + 4.2f) / -0.7f); });
    // A ball flattened to 0.08 in y makes the blade. Its texture runs from z -4.2 to -4.9, and the
    // ends beyond that are clamped to the area's edge.
    m.Place({0, 0.13f, -4.45f}, Quat::Identity(), {0.5f, 0.08f, 0.55f}).Ball(4, 2, 1);
    return m.Build();
}

GameObject* AddPart(Scene& scene, GameObject& parent, const char* name, Vec3 at, std::shared_ptr<Mesh> mesh,
                    const std::shared_ptr<Material>& skin) {
    GameObject* part = scene.CreateObject(name, &parent);
    part->transform.SetLocalPosition(at);
    auto* r = part->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = skin;
    return part;
}

// Expects a part made by AddPart, because the MeshRenderer is used without a check.
void Pose(GameObject* part, const char* channel, Vec3 axis, float degrees) {
    part->GetComponent<MeshRenderer>()->SetPose(channel, axis, degrees);
}
}  // namespace

std::shared_ptr<Mesh> DragonModel::BodyMesh() {
    // A local static is initialised on the first call only, so later dragons share this mesh and a
    // change to it would show on all of them.
    static const auto m = MakeBody();
    return m;
}
std::shared_ptr<Mesh> DragonModel::NeckMesh() {
    static const auto m = MakeNeck();
    return m;
}
std::shared_ptr<Mesh> DragonModel::HeadMesh() {
    static const auto m = MakeHead();
    return m;
}
std::shared_ptr<Mesh> DragonModel::JawMesh() {
    static const auto m = MakeJaw();
    return m;
}
std::shared_ptr<Mesh> DragonModel::WingMesh(bool right) {
    // The first call makes both wings, whichever side it asks for.
    static const auto r = MakeWing(true), l = MakeWing(false);
    return right ? r : l;
}
std::shared_ptr<Mesh> DragonModel::TailMesh() {
    static const auto m = MakeTail();
    return m;
}

// Adds up the offsets in the root's frame for the rest pose, about (0, 2.48, 3.92); it doesn't
// follow the neck or head when they turn. Only the lip is scaled, because the head's scale acts on
// points inside the head and not on its own position.
Vec3 DragonModel::Mouth() { return kNeckOnBody + kHeadOnNeck + kLipOnHead * kHeadScale; }

DragonModel::Parts DragonModel::Build(Scene& scene, GameObject& root, const std::shared_ptr<Material>& skin) {
    Parts p;
    p.body = AddPart(scene, root, "Cuerpo", {}, BodyMesh(), skin);
    p.neck = AddPart(scene, *p.body, "Cuello", kNeckOnBody, NeckMesh(), skin);
    p.head = AddPart(scene, *p.neck, "Cabeza", kHeadOnNeck, HeadMesh(), skin);
    // A big head reads from behind and from afar.
    p.head->transform.SetLocalScale(Vec3::One() * kHeadScale);
    p.jaw = AddPart(scene, *p.head, "Mandibula", kJawOnHead, JawMesh(), skin);
    // The left shoulder is the right one mirrored in x, to match the mirrored mesh.
    p.wingLeft = AddPart(scene, *p.body, "AlaIzquierda", Side(kWingOnBody, -1), WingMesh(false), skin);
    p.wingRight = AddPart(scene, *p.body, "AlaDerecha", kWingOnBody, WingMesh(true), skin);
    p.tail = AddPart(scene, *p.body, "Cola", kTailOnBody, TailMesh(), skin);
    // A positive turn about z raises +x: the right wing turns by +40, the left by -40.
    Pose(p.wingRight, kWing, {0, 0, 1}, 40);
    Pose(p.wingLeft, kWing, {0, 0, 1}, -40);
    // A positive turn about x lowers the forward axis.
    Pose(p.neck, kNeck, {1, 0, 0}, 20);
    Pose(p.head, kHead, {1, 0, 0}, 30);
    Pose(p.jaw, kJaw, {1, 0, 0}, 28);
    // A turn about y swings the tail from side to side.
    Pose(p.tail, kTail, {0, 1, 0}, 18);
    return p;
}
