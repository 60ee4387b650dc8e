/*
 * Builds a villager as separate meshes, so that limbs and gear can move on their own. Body and
 * quiver use heights measured from the ground, while legs and arms are built round their own joint
 * at the origin. Style supplies clothing colours and the hat; skin, hair, wood and iron are fixed
 * here. Face and PutHat share the head's measures, so changing those moves both together.
 */
#include "scene/models/VillagerModel.h"

#include <cmath>
#include <string>

#include "scene/models/ModelMesh.h"

namespace {
constexpr Color kSkin{0.96f, 0.78f, 0.62f};
constexpr Color kHair{0.36f, 0.22f, 0.12f};
constexpr Color kBelt{0.30f, 0.20f, 0.12f};
constexpr Color kShoe{0.22f, 0.15f, 0.10f};
constexpr Color kWood{0.55f, 0.36f, 0.18f};
constexpr Color kIron{0.25f, 0.25f, 0.28f};
constexpr Color kEyes{0.1f, 0.08f, 0.08f};

constexpr float kHeadY = 1.78f, kHeadR = 0.31f;

void PutHat(ModelMesh& m, const VillagerModel::Style& s) {
    // Where most hats sit: a little over half a head radius above the head's centre, about 1.95.
    const float crown = kHeadY + kHeadR * 0.55f;
    m.Colour(s.hat);
    switch (s.hatKind) {
        case VillagerModel::Hat::Hood:  // a pointed hood over the head and shoulders
            m.Place({0, kHeadY - 0.05f, -0.13f}).Prism(6, kHeadR + 0.05f, 0, 0.75f, 30);
            break;
        case VillagerModel::Hat::Cap:
            // Slightly wider than the head, so the skin does not poke through.
            m.Place({0, crown - 0.05f, 0}).Prism(6, kHeadR + 0.02f, kHeadR * 0.7f, 0.2f, 0, false);
            m.Place({0, crown - 0.02f, 0.25f}).Box({0.4f, 0.05f, 0.22f});  // peak
            break;
        case VillagerModel::Hat::Straw:
            m.Place({0, crown - 0.08f, 0}).Prism(6, kHeadR + 0.32f, kHeadR + 0.25f, 0.05f);
            m.Place({0, crown - 0.05f, 0}).Prism(6, kHeadR * 0.8f, kHeadR * 0.5f, 0.26f, 0, false);
            break;
        case VillagerModel::Hat::Bonnet:
            m.Place({0, kHeadY + 0.02f, -0.04f}).Prism(6, kHeadR + 0.06f, kHeadR * 0.55f, 0.36f, 0, false);
            break;
    }
    // Leaves the default placement for whatever the caller adds next.
    m.Place({});
}

void Face(ModelMesh& m) {
    m.Colour(kSkin).Place({0, kHeadY, 0}).Ball(6, 4, kHeadR);
    m.Place({});
    m.Segment({0, kHeadY - 0.03f, kHeadR - 0.06f}, {0, kHeadY - 0.06f, kHeadR + 0.09f}, 0.06f, 0, 4);  // nose
    m.Colour(kEyes);
    for (float x : {-0.11f, 0.11f}) {
        // The eyes are flat, so they sit at 0.93 of the head's radius, near the front of the
        // faceted ball. The last point given to Quad lies inside the head, behind the eye.
        const float z = kHeadR * 0.93f, y = kHeadY + 0.07f;
        m.Quad({x - 0.035f, y - 0.045f, z}, {x + 0.035f, y - 0.045f, z}, {x + 0.035f, y + 0.045f, z},
               {x - 0.035f, y + 0.045f, z}, {x, y, 0});
    }
    m.Colour(kHair).Place({0, kHeadY + 0.02f, -0.06f}).Block({0.6f, 0.5f}, {0.5f, 0.4f}, 0.25f, {0, -0.02f});
    m.Place({});
}

ModelMesh& Dressed(ModelMesh& m) {
    // A touch of light on the shoulders, shade towards the hem.
    return m.Shade([](Vec3 p, Vec3, Color base) {
        // From 0.85 at height 0.7 and below to full colour at 1.5 and above, which spans nearly
        // the whole tunic.
        float k = 0.85f + 0.15f * Mathf::Clamp01((p.y - 0.7f) / 0.8f);
        return Color{base.r * k, base.g * k, base.b * k, base.a};
    });
}

void Sleeve(ModelMesh& m, const VillagerModel::Style& s, Vec3 hand) {
    // The sleeve starts at the shoulder and stops at 85 percent of the way, leaving the hand
    // visible at its end.
    m.Colour(s.tunic).Segment({0, 0, 0}, hand * 0.85f, 0.11f, 0.09f, 4);
    m.Colour(kSkin).Place(hand).Box({0.14f, 0.14f, 0.14f});
    m.Place({});
}
}  // namespace

std::shared_ptr<Mesh> VillagerModel::Body(const Style& s) {
    ModelMesh m("aldeano");
    // The tunic ends at 0.68 + 0.78 = 1.46, exactly where the shoulders begin.
    Dressed(m).Colour(s.tunic).Place({0, 0.68f, 0}).Block({0.82f, 0.6f}, {0.7f, 0.44f}, 0.78f);  // tunic
    m.Place({0, 1.46f, 0}).Block({0.7f, 0.44f}, {0.5f, 0.36f}, 0.1f);                         // shoulders
    // The cloth shading stops here; belt, face and hat keep their plain colours.
    m.Shade(nullptr);
    // At this height the tunic has narrowed to about 0.77 by 0.54, so a belt of 0.8 by 0.56 just
    // stands out from it.
    m.Colour(kBelt).Place({0, 0.98f, 0}).Box({0.8f, 0.1f, 0.56f});
    Face(m);
    PutHat(m, s);
    return m.Build();
}

std::shared_ptr<Mesh> VillagerModel::Leg(const Style& s) {
    ModelMesh m("pierna");
    // The top ends at 0.02, slightly above the hip joint. The shoe below overlaps the trouser leg
    // by 0.04, which hides the seam, and sits forward to form toes.
    m.Colour(s.trousers).Place({0, -0.7f, 0}).Block({0.2f, 0.22f}, {0.24f, 0.26f}, 0.72f);
    m.Colour(kShoe).Place({0, -0.8f, 0.05f}).Block({0.24f, 0.36f}, {0.22f, 0.3f}, 0.14f);
    return m.Build();
}

std::shared_ptr<Mesh> VillagerModel::LanternArm(const Style& s) {
    ModelMesh m("brazo_farol");
    Sleeve(m, s, {0.06f, -0.45f, 0.4f});
    // Starts at the same point as the hand passed to Sleeve; move both together.
    m.Colour(kIron).Segment({0.06f, -0.45f, 0.4f}, kLanternHook, 0.025f, 0.025f, 3);  // the handle
    return m.Build();
}

std::shared_ptr<Mesh> VillagerModel::FreeArm(const Style& s) {
    ModelMesh m("brazo_libre");
    Sleeve(m, s, {-0.05f, -0.62f, 0.05f});
    return m.Build();
}

std::shared_ptr<Mesh> VillagerModel::BowArm(const Style& s) {
    ModelMesh m("brazo_arco");
    const Vec3 hand{-0.08f, 0, 0.6f};
    Sleeve(m, s, hand);
    // The stave bends away from the archer; its tips come back to the string.
    const Vec3 stave[] = {{0, 0.78f, 0.42f}, {0, 0.42f, 0.6f}, {0, 0, 0.66f}, {0, -0.42f, 0.6f}, {0, -0.78f, 0.42f}};
    m.Colour(kWood);
    // Stave points are written with the grip's depth included, so 0.6 is taken off before adding
    // the hand. The middle then lies at z = 0.66, just ahead of the hand, and the tips at 0.42.
    for (int i = 0; i < 4; ++i) m.Segment(hand + stave[i] - Vec3{0, 0, 0.6f}, hand + stave[i + 1] - Vec3{0, 0, 0.6f}, 0.05f, 0.05f, 3);
    // The string runs at z = 0.6 - 0.2 = 0.4, close to the tips at 0.42, and spans the same
    // height.
    m.Colour({0.92f, 0.9f, 0.82f}).Segment(hand + Vec3{0, 0.78f, -0.2f}, hand + Vec3{0, -0.78f, -0.2f}, 0.012f, 0.012f, 3);
    return m.Build();
}

std::shared_ptr<Mesh> VillagerModel::StringArm(const Style& s) {
    ModelMesh m("brazo_cuerda");
    // The hand's depth of 0.38 is near the string's 0.4 in BowArm, though each arm is measured
    // from its own shoulder.
    Sleeve(m, s, {0.62f, 0, 0.38f});
    return m.Build();
}

std::shared_ptr<Mesh> VillagerModel::Quiver() {
    ModelMesh m("carcaj");
    m.Colour({0.45f, 0.26f, 0.14f}).Segment({-0.12f, 0.95f, -0.3f}, {0.14f, 1.6f, -0.36f}, 0.1f, 0.11f, 5);
    m.Colour({0.95f, 0.92f, 0.85f});
    // Two arrows stick out of the quiver's mouth, each tapering to a point.
    for (float dx : {-0.04f, 0.05f}) m.Segment({0.14f + dx, 1.6f, -0.36f}, {0.2f + dx, 1.78f, -0.38f}, 0.04f, 0, 3);
    return m.Build();
}

std::shared_ptr<Mesh> VillagerModel::LanternFrame() {
    ModelMesh m("farol_marco");
    // The cap starts at 0.02 and the base plate ends at -0.24. The glowing body in Lantern fills
    // -0.26 to 0.02, so both meshes need the same origin to fit.
    m.Colour(kIron).Place({0, 0.02f, 0}).Prism(4, 0.17f, 0.11f, 0.06f, 45);
    m.Place({0, -0.3f, 0}).Prism(4, 0.13f, 0.17f, 0.06f, 45);
    m.Place({0, 0.08f, 0}).Prism(4, 0.05f, 0, 0.08f);
    return m.Build();
}

std::shared_ptr<Mesh> VillagerModel::Lantern() {
    ModelMesh m("farol");
    // Kept apart from the frame, so the light can be drawn differently from the iron.
    m.Colour({1.0f, 0.86f, 0.45f}).Place({0, -0.26f, 0}).Prism(4, 0.14f, 0.14f, 0.28f, 45);
    return m.Build();
}
