// What the player is shown when the clock and the score change in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestGame.h"
#include "dragon/DragonFire.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "scene/PlayFeedback.h"
#include "scene/ScreenPlace.h"
#include "scene/models/FollowCamera.h"
#include "world/Particulas.h"
#include "world/Personaje.h"
#include "world/Terreno.h"

namespace {
// Each test starts a game in play, makes the clock or the score change, steps the game and reads
// what the labels, plates and cameras then show. The change comes from a real arrow in flight,
// from the breath's collision handler, or from writing straight to the static totals in
// GameControl. Values wanted for comparison are read before the change, because the game goes on
// running while a test waits.
class Feedback : public ::testing::Test {
protected:
    void SetUp() override { game.StartGame(); }
    bool Shown(const std::string& name) const { return game.Find(name)->activeInHierarchy(); }
    std::string TextOf(const std::string& name) const { return game.Get<Text>(name)->text; }
    // The strongest alpha among the four edge pictures. A hidden edge counts for nothing, so the
    // result is 0 when none is shown.
    float EdgeAlpha() const {
        float a = 0;
        for (const char* n : {"DestelloArriba", "DestelloAbajo", "DestelloIzquierda", "DestelloDerecha"})
            if (Shown(n)) a = std::max(a, game.Get<Image>(n)->color.a);
        return a;
    }
    // Looses an archer's arrow from 20 units ahead of the dragon, as an archer does.
    void ShootAtDragon() {
        Transform& d = game.Find("Dragon")->transform;
        GameObject* arrow = Particulas::Instance->GetFlecha();
        // The 20 units follow the dragon's own heading, pitch included, while the 8 are along the
        // world's up axis.
        arrow->transform.SetPosition(d.position() + d.forward() * 20 + Vec3{0, 8, 0});
        arrow->SetActive(true);
    }
    TestGame game;
};

TEST_F(Feedback, AnArrowHitFlashesTheEdgesAndTheClockWithARisingMinusTwentyThenAllGoesAway) {
    const std::vector<std::string> feedback{"tx_golpe", "tx_tiempo_extra", "tx_puntos_extra", "Destello"};
    for (const std::string& n : feedback) EXPECT_FALSE(Shown(n)) << n;
    const Color calm = game.Get<Image>("PlacaCrono")->color;
    const float clock = GameControl::tiempo;
    ShootAtDragon();
    // The clock also runs down by itself, but by only about 2 in the 2 seconds allowed, so a fall
    // of more than 10 can only be the hit.
    ASSERT_TRUE(game.StepUntil([&] { return GameControl::tiempo < clock - 10; }, 2)) << "the arrow hit";
    // The wait ends as soon as the clock has fallen; one more frame lets the labels follow,
    // whichever of the two is updated first.
    game.Step();
    EXPECT_TRUE(Shown("tx_golpe"));
    EXPECT_EQ(TextOf("tx_golpe"), "-20");
    EXPECT_GT(EdgeAlpha(), 0.3f);
    EXPECT_GT(game.Get<Image>("PlacaCrono")->color.r, calm.r + 0.3f) << "the clock's plate turns red";
    EXPECT_FALSE(Shown("tx_puntos_extra")) << "a hit scores nothing";
    // The label rises as it fades.
    const float y0 = game.Get<RectTransform>("tx_golpe")->anchoredPosition().y;
    game.StepSeconds(0.4);
    EXPECT_GT(game.Get<RectTransform>("tx_golpe")->anchoredPosition().y, y0);
    // With the 0.4 seconds above, everything must be hidden about 1.6 seconds after the hit, and
    // the plate back to exactly the red it had, not merely near it.
    game.StepSeconds(1.2);
    for (const std::string& n : feedback) EXPECT_FALSE(Shown(n)) << n;
    EXPECT_EQ(game.Get<Image>("PlacaCrono")->color.r, calm.r);
}

TEST_F(Feedback, AnArrowHitShakesThePlayCamera) {
    // A second camera rides along exactly as the play camera does, and is
    // never shaken: the hit shows as the play camera leaving its twin's
    // place, and coming back to it as the shake dies away.
    GameObject* play = game.Find("CamPlayer");
    auto* follow = play->GetComponent<FollowCamera>();
    ASSERT_NE(follow, nullptr);
    GameObject* twin = game.scene->CreateObject("TwinCamera");
    auto* steady = twin->AddComponent<FollowCamera>();
    // The twin needs the same target, screen and blockers, or it would settle in another place and
    // the distance between the two would not measure the shake.
    steady->target = follow->target;
    steady->screen = follow->screen;
    steady->blockers = follow->blockers;
    auto apart = [&] { return (play->transform.position() - twin->transform.position()).Magnitude(); };
    // The twin starts away from the play camera's place, so it gets time to catch up before the
    // two are compared.
    game.StepSeconds(3);
    float before = 0;
    // The largest gap over 30 calm frames is the baseline: it shows that any later gap comes from
    // the hit.
    for (int i = 0; i < 30; ++i) {
        game.Step();
        before = std::max(before, apart());
    }
    ASSERT_LT(before, 0.05f) << "the twin does not ride where the play camera does";
    const float clock = GameControl::tiempo;
    ShootAtDragon();
    ASSERT_TRUE(game.StepUntil([&] { return GameControl::tiempo < clock - 10; }, 2)) << "the arrow hit";
    float during = 0;
    // The largest gap is kept because a shake swings to and fro, and a single frame could catch
    // the camera near its rest place.
    for (int i = 0; i < 20; ++i) {
        game.Step();
        during = std::max(during, apart());
    }
    EXPECT_GT(during, 0.2f) << "the hit did not shake the view";
    game.StepSeconds(1);
    EXPECT_LT(apart(), 0.05f) << "the shake did not die away";
}

TEST_F(Feedback, BurnsSendTheirPointsUpFromTheScoreAndTheirSecondsFromTheClock) {
    struct Case {
        int burns;
        const char* points;
        const char* seconds;
    };
    for (Case c : {Case{1, "+500", "+5"}, Case{2, "+1000", "+10"}}) {
        SCOPED_TRACE(c.burns);
        game.StepSeconds(2);  // what an earlier case showed has gone
        // What the breath's routines add for each villager or bat burnt.
        GameControl::puntos += 500 * c.burns;
        // The clock also runs down during the step that follows, yet the label must show the whole
        // gain: "+5" for one burn, "+10" for two.
        GameControl::tiempo += 5.0f * static_cast<float>(c.burns);
        game.Step();
        EXPECT_TRUE(Shown("tx_puntos_extra"));
        EXPECT_EQ(TextOf("tx_puntos_extra"), c.points);
        EXPECT_TRUE(Shown("tx_tiempo_extra"));
        EXPECT_EQ(TextOf("tx_tiempo_extra"), c.seconds);
        EXPECT_FALSE(Shown("tx_golpe"));
        EXPECT_FALSE(Shown("Destello"));
    }
}

// ---- Figures that rise where it happens ----

// The world labels shown now, with their texts and where they are drawn.
struct Mark {
    std::string text;
    Vec2 at;  // middle, canvas units
};
std::vector<Mark> Marks(const TestGame& g) {
    std::vector<Mark> out;
    // Hidden labels are skipped, so an empty result means that no figure is rising in the world.
    for (int i = 0; i < PlayFeedback::kWorldRisers; ++i) {
        GameObject* label = g.Find("tx_marca" + std::to_string(i));
        if (!label->activeInHierarchy()) continue;
        auto r = label->GetComponent<RectTransform>()->CanvasRect();
        out.push_back({label->GetComponent<Text>()->text, {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}});
    }
    return out;
}
// The first mark with this text, or null. The pointer is into the caller's vector, which must
// outlive it; hence the tests keep the marks in a local.
const Mark* Find(const std::vector<Mark>& marks, const std::string& text) {
    for (const Mark& m : marks)
        if (m.text == text) return &m;
    return nullptr;
}
// Gives canvas units with y upwards, so the result can be compared with a Mark's place. A point
// off the screen fails the test, though a place is still returned.
Vec2 OnScreen(const TestGame& g, Vec3 world) {
    const auto p = ScreenPlace::Of(*g.Get<Camera>("CamPlayer"), *g.scene->ui.canvases().front(), world);
    EXPECT_TRUE(p.onScreen);
    return p.at;
}

TEST_F(Feedback, ABurnSendsItsPointsAndSecondsUpFromWhereItBurntAndTheScoreKeepsItsOwn) {
    // A peasant out of its house, 25 units ahead of the dragon and a little to the right.
    auto* tile = game.Get<Terreno>("Terreno0");
    GameObject* villager = nullptr;
    for (const ObjRef& v : tile->_Personajes)
        if (v && v->GetComponent<Personaje>()->tipo_avatar == GameControl::TipoAvatar::campesino) villager = v.get();
    ASSERT_NE(villager, nullptr);
    villager->GetComponent<Personaje>()->casa_quemada = true;
    Transform& d = game.Find("Dragon")->transform;
    const Vec3 ground{d.position().x, 0, d.position().z};
    // Heading and right are flattened and normalized first, so the dragon's pitch or roll cannot
    // shorten the distances: 25 ahead and 4 aside put the villager about 25.3 units away on the
    // ground.
    villager->transform.SetPosition(ground + Vec3{d.forward().x, 0, d.forward().z}.Normalized() * 25 +
                                    Vec3{d.right().x, 0, d.right().z}.Normalized() * 4);
    villager->SetActive(true);
    game.Step();
    // Nothing may be rising yet, so the marks found after the burn belong to it.
    EXPECT_TRUE(Marks(game).empty());
    // The breath's collision handler is called directly, so the test does not depend on aiming the
    // flames.
    game.Get<DragonFire>("Fuego")->OnParticleCollision(*villager);
    game.Step();
    const auto marks = Marks(game);
    const Mark* points = Find(marks, "+500");
    const Mark* seconds = Find(marks, "+5");
    ASSERT_NE(points, nullptr);
    ASSERT_NE(seconds, nullptr);
    EXPECT_TRUE(Shown("tx_puntos_extra")) << "the score's own rises as before";
    // Over the flames, the points above the seconds.
    GameObject* flames = nullptr;
    for (const ObjRef& e : Particulas::Instance->PoolQuemarPersonaje)
        if (e && e->activeSelf()) flames = e.get();
    ASSERT_NE(flames, nullptr);
    // Projected in the same frame as the marks were read, since the camera moves on with each
    // step.
    const Vec2 burnt = OnScreen(game, flames->transform.position());
    EXPECT_NEAR(points->at.x, burnt.x, 5);
    EXPECT_NEAR(seconds->at.x, burnt.x, 5);
    EXPECT_GT(points->at.y, seconds->at.y);
    EXPECT_GE(seconds->at.y, burnt.y - 5);
    EXPECT_LT(points->at.y, burnt.y + 120) << "beside what burnt, not at the top";
    // They rise as they fade, and go.
    game.StepSeconds(0.4);
    const auto risen = Marks(game);
    const Mark* later = Find(risen, "+500");
    ASSERT_NE(later, nullptr);
    // The flames are projected again because the view has moved meanwhile. Comparing heights above
    // them, then and now, leaves only the label's own rise.
    EXPECT_GT(later->at.y - OnScreen(game, flames->transform.position()).y, points->at.y - burnt.y);
    game.StepSeconds(1);
    EXPECT_TRUE(Marks(game).empty());
}

TEST_F(Feedback, AnArrowHitSendsMinusTwentyUpFromTheDragon) {
    const float clock = GameControl::tiempo;
    ShootAtDragon();
    ASSERT_TRUE(game.StepUntil([&] { return GameControl::tiempo < clock - 10; }, 2)) << "the arrow hit";
    game.Step();
    const auto marks = Marks(game);
    const Mark* lost = Find(marks, "-20");
    ASSERT_NE(lost, nullptr);
    const Vec2 dragon = OnScreen(game, game.Find("Cuerpo")->transform.position());
    EXPECT_NEAR(lost->at.x, dragon.x, 5);
    EXPECT_GT(lost->at.y, dragon.y) << "over its back";
    EXPECT_LT(lost->at.y, dragon.y + 160);
    EXPECT_TRUE(Shown("tx_golpe")) << "and under the clock as before";
}

TEST_F(Feedback, TheLastTenSecondsTurnTheClockRedWithATickEachSecond) {
    const Color calm = game.Get<Text>("tx_crono")->color;
    // Two seconds on, the clock stands near 11.5, still above the last ten.
    GameControl::tiempo = 13.5f;
    game.StepSeconds(2);
    EXPECT_EQ(game.Get<Text>("tx_crono")->color.r, calm.r) << "not yet";
    // The result is dropped on purpose: what has sounded so far is taken away, so the count below
    // covers only the next stretch.
    game.Sounds();
    // Three seconds take the clock from 10.25 to about 7.25, past 10, 9 and 8. The odd quarter
    // keeps each crossing clear of the start and end of the stretch.
    GameControl::tiempo = 10.25f;
    game.StepSeconds(3);
    Text& clock = *game.Get<Text>("tx_crono");
    EXPECT_GT(clock.color.r, 0.8f);
    EXPECT_LT(clock.color.g, 0.3f);
    auto heard = game.Sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "tick"), 3) << "at 10, 9 and 8";
    // Back to calm when time is added again.
    GameControl::tiempo = 30;
    // A single frame must be enough to bring back the calm colour; there is no time here for a
    // slow fade.
    game.Step();
    EXPECT_EQ(clock.color.r, calm.r);
}
}  // namespace
