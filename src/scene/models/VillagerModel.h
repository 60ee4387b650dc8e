#pragma once
#include <memory>

#include "platform/Math.h"

struct Mesh;

// A villager in low poly, about 2.1 units tall, standing on y = 0 and looking
// along +z: a body with head and hat, two legs that swing from the hips, and
// the arms each role brings: a peasant's lantern arm and free arm, an
// archer's bow arm, drawing arm and quiver. Big heads and bright clothes read
// from the air.
class VillagerModel {
public:
    enum class Hat { Hood, Cap, Straw, Bonnet };
    struct Style {
        Color tunic, hat, trousers;
        Hat hatKind;
    };

    static std::shared_ptr<Mesh> Body(const Style& style);
    // Hangs down from its hip, at the origin.
    static std::shared_ptr<Mesh> Leg(const Style& style);
    // Each arm hangs from its shoulder, at the origin.
    static std::shared_ptr<Mesh> LanternArm(const Style& style);  // right arm, forward, lantern hook at kLanternHook
    static std::shared_ptr<Mesh> FreeArm(const Style& style);     // left arm, down
    static std::shared_ptr<Mesh> BowArm(const Style& style);      // right arm, straight ahead, with the bow
    static std::shared_ptr<Mesh> StringArm(const Style& style);   // left arm, reaching to the bow's string
    static std::shared_ptr<Mesh> Quiver();
    static std::shared_ptr<Mesh> Lantern();  // the glass and flame: worn with a glowing material
    static std::shared_ptr<Mesh> LanternFrame();

    static constexpr Vec3 kHipLeft{-0.17f, 0.8f, 0}, kHipRight{0.17f, 0.8f, 0};
    static constexpr Vec3 kShoulderLeft{-0.38f, 1.42f, 0}, kShoulderRight{0.38f, 1.42f, 0};
    // Where the lantern hangs, from the right shoulder.
    static constexpr Vec3 kLanternHook{0.08f, -0.58f, 0.42f};
};
