// The arrow at the screen's edge that points the way to the nearest village
// still standing, when none is in view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestGame.h"
#include "dragon/DragonControl.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "scene/VillageGuide.h"
#include "world/Terreno.h"

namespace {
TEST(VillageGuideEdge, TheArrowStandsOnTheEdgeTheBearingMeets) {
    const Vec2 size{1280, 720};
    const float half = VillageGuide::kSize / 2;
    const float left = VillageGuide::kMargin + half, right = 1280 - left;
    const float bottom = VillageGuide::kBottomClear + half, top = 720 - VillageGuide::kTopClear - half;
    const float midX = 640, midY = (bottom + top) / 2;
    const struct {
        float bearing;
        Vec2 at;
    } cases[] = {
        {0, {midX, top}},                           // ahead: the top's middle
        {90, {right, midY}},                        // right
        {180, {midX, bottom}},                      // behind: the bottom
        {-90, {left, midY}},                        // left
        {270, {left, midY}},                        // left, the long way round
        {45, {midX + (top - midY), top}},           // the top, right of the middle on a wide screen
    };
    for (const auto& c : cases) {
        const Vec2 at = VillageGuide::EdgePoint(size, c.bearing);
        EXPECT_NEAR(at.x, c.at.x, 0.01f) << c.bearing;
        EXPECT_NEAR(at.y, c.at.y, 0.01f) << c.bearing;
    }
    // Clear of the play's widgets at the top and the bottom, and on the screen, at any bearing.
    for (float b = -180; b <= 180; b += 7.5f) {
        const Vec2 at = VillageGuide::EdgePoint(size, b);
        EXPECT_GE(at.y - half, VillageGuide::kBottomClear - 0.01f) << b;
        EXPECT_LE(at.y + half, 720 - VillageGuide::kTopClear + 0.01f) << b;
        EXPECT_GE(at.x - half, 0) << b;
        EXPECT_LE(at.x + half, 1280) << b;
        // Never over the stick or the breath button.
        const bool corner = (at.x - half < VillageGuide::kCornerClear || at.x + half > 1280 - VillageGuide::kCornerClear) &&
                            at.y - half < VillageGuide::kCornerClear;
        EXPECT_FALSE(corner) << b << ": " << at.x << "," << at.y;
    }
    // Each picture points where its bearing says: the pictures differ, and
    // bearings a full turn apart share one.
    EXPECT_NE(VillageGuide::ArrowPicture(0), VillageGuide::ArrowPicture(90));
    EXPECT_EQ(VillageGuide::ArrowPicture(10), VillageGuide::ArrowPicture(370));
    EXPECT_EQ(VillageGuide::ArrowPicture(-90), VillageGuide::ArrowPicture(270));
}

class Guide : public ::testing::Test {
protected:
    void SetUp() override { game.StartGame(); }
    bool Shown() const { return game.Find("FlechaAldea")->activeInHierarchy(); }
    Vec2 Where() const {
        auto r = game.Get<RectTransform>("FlechaAldea")->CanvasRect();
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    // The guide measures from where the player looks from.
    Vec3 Camera() const { return game.Find("CamPlayer")->transform.position(); }
    Vec2 Size() const { return game.scene->ui.canvases().front()->size; }
    // The dragon hovers at `at`, heading `heading`, long enough for the camera to come round.
    void FlyAt(Vec3 at, float heading) {
        auto* dc = game.Get<DragonControl>("Dragon");
        dc->TraslateSpeed = 0;  // hovering, so that it stays where it is put
        game.Find("Dragon")->transform.SetPosition(at);
        dc->camaraPitchX = 0;
        dc->camaraPitchY = heading;
        dc->camaraPitchZ = 0;
        game.StepSeconds(3);
    }
    const Terreno* Nearest(Vec3 from) const {
        const Terreno* best = nullptr;
        for (GameObject* tile : game.gc().Terrenos) {
            auto* t = tile->GetComponent<Terreno>();
            if (!t->aldea_destruida && (!best || (t->centro - from).SqrMagnitude() < (best->centro - from).SqrMagnitude()))
                best = t;
        }
        return best;
    }
    TestGame game;
    // The nearest standing village's bearing from the play camera's heading,
    // clockwise seen from above, and its distance.
    float Bearing(const Terreno& t) const {
        const Transform& cam = game.Find("CamPlayer")->transform;
        const Vec3 d = t.centro - cam.position(), f = cam.forward();
        float b = (std::atan2(d.x, d.z) - std::atan2(f.x, f.z)) * Mathf::Rad2Deg;
        while (b > 180) b -= 360;
        while (b < -180) b += 360;
        return b;
    }
    float Distance(const Terreno& t) const {
        return (t.centro - game.Find("CamPlayer")->transform.position()).Magnitude();
    }
    // 150 units out from the block's corner village, away from the others,
    // high: that village is the nearest by far, and out of sight in the fog.
    Vec3 FarOut() const {
        const Terreno* corner = nullptr;
        for (GameObject* tile : game.gc().Terrenos) {
            const auto* t = tile->GetComponent<Terreno>();
            if (!corner || t->centro.x + t->centro.z > corner->centro.x + corner->centro.z) corner = t;
        }
        return corner->centro + Vec3{106, 30, 106};
    }
    // Where on the screen's edge the arrow stands.
    struct Edge {
        bool top, bottom, left, right;
    };
    Edge EdgeOf(Vec2 at) const {
        const float half = VillageGuide::kSize / 2 + 1, side = VillageGuide::kMargin + half;
        return {at.y >= Size().y - VillageGuide::kTopClear - half, at.y <= VillageGuide::kBottomClear + half,
                at.x <= side, at.x >= Size().x - side};
    }
};

TEST_F(Guide, AmongAVillagesHousesThereIsNoArrow) {
    FlyAt(game.Get<Terreno>("Terreno0")->centro + Vec3{0, 20, 0}, 0);
    EXPECT_FALSE(Shown());
}

TEST_F(Guide, OutOfSightItPointsTheWayToTheNearestVillageAndTurnsWithTheDragon) {
    FlyAt(FarOut(), 0);
    const Terreno* nearest = Nearest(Camera());
    ASSERT_NE(nearest, nullptr);
    const float towards = game.Get<DragonControl>("Dragon")->camaraPitchY + Bearing(*nearest);
    // Facing it, beyond the fog: at the top. Turned away: at the bottom.
    // Turned a quarter to the right of it: on the left; to the left: on the right.
    const struct {
        float turn;
        Edge edge;
    } cases[] = {{0, {true, false, false, false}},
                 {180, {false, true, false, false}},
                 {90, {false, false, true, false}},
                 {-90, {false, false, false, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        FlyAt(game.Find("Dragon")->transform.position(), towards + c.turn);
        ASSERT_EQ(Nearest(Camera()), nearest);
        ASSERT_GT(Distance(*nearest), 100) << "out of sight";
        ASSERT_TRUE(Shown());
        const Vec2 at = Where();
        const Edge e = EdgeOf(at);
        EXPECT_EQ(e.top, c.edge.top) << at.x << "," << at.y << " bearing " << Bearing(*nearest);
        EXPECT_EQ(e.bottom, c.edge.bottom) << at.x << "," << at.y;
        EXPECT_EQ(e.left, c.edge.left) << at.x << "," << at.y;
        EXPECT_EQ(e.right, c.edge.right) << at.x << "," << at.y;
        EXPECT_EQ(game.Get<Image>("FlechaAldea")->sprite, VillageGuide::ArrowPicture(Bearing(*nearest)));
        const std::string distance = game.TextOf("tx_distancia_aldea");
        ASSERT_GE(distance.size(), 3u);
        EXPECT_EQ(distance.substr(distance.size() - 2), " m");
        EXPECT_NEAR(std::stof(distance), Distance(*nearest), 3);
    }
}

TEST_F(Guide, ABurntVillageIsNoLongerPointedAt) {
    FlyAt(FarOut(), 0);
    auto* first = const_cast<Terreno*>(Nearest(Camera()));
    ASSERT_NE(first, nullptr);
    // Facing it: the arrow at the top.
    FlyAt(game.Find("Dragon")->transform.position(), game.Get<DragonControl>("Dragon")->camaraPitchY + Bearing(*first));
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(EdgeOf(Where()).top);
    first->aldea_destruida = true;
    game.Step();
    const Terreno* next = Nearest(Camera());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, first);
    ASSERT_TRUE(Shown());
    // The way to the next one, which lies behind the block's corner: not ahead.
    EXPECT_FALSE(EdgeOf(Where()).top) << Where().x << "," << Where().y;
    EXPECT_NE(game.Get<Image>("FlechaAldea")->sprite, VillageGuide::ArrowPicture(Bearing(*first)));
    EXPECT_NEAR(std::stof(game.TextOf("tx_distancia_aldea")), Distance(*next), 3);
}

TEST_F(Guide, OutsidePlayThereIsNoArrow) {
    FlyAt(Vec3{5000, 30, 5000}, 0);
    ASSERT_TRUE(Shown());
    game.Click("BtPausa");
    game.Step();
    EXPECT_FALSE(Shown());
}
}  // namespace
