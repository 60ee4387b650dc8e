// The play camera in the whole game: how it frames the dragon, and that it
// keeps out of the houses, trees, pond and ground it flies among, fading
// what would hide the dragon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "OnScreen.h"
#include "TestGame.h"
#include "dragon/DragonControl.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Slider.h"
#include "scene/models/FollowCamera.h"
#include "world/Terreno.h"

namespace {
struct Box {
    Vec3 min, max;
    bool Holds(Vec3 p) const {
        return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y && p.z > min.z && p.z < max.z;
    }
};

// The box round what an object draws, in the world.
Box Drawn(const GameObject& g) {
    const auto* r = g.GetComponent<MeshRenderer>();
    Box b{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (Vec3 v : r->mesh->positions) {
        Vec3 w = g.transform.TransformPoint(v);
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
    return b;
}

class PlayCamera : public ::testing::Test {
protected:
    void SetUp() override {
        game.StartGame();
        cam = game.Find("CamPlayer");
        dragon = game.Find("Dragon");
        control = game.Get<DragonControl>("Dragon");
    }
    // Everything shown that the camera must keep out of.
    std::vector<Box> Solids() const {
        std::vector<Box> out;
        for (int i = 0; i < 4; ++i) {
            auto* tile = game.Get<Terreno>("Terreno" + std::to_string(i));
            auto add = [&](GameObject* g) {
                if (g && g->activeInHierarchy()) out.push_back(Drawn(*g));
            };
            for (const ObjRef& h : tile->_Casas) add(h.get());
            for (const ObjRef& t : tile->Arboles) add(t.get());
            add(tile->Agua);
        }
        return out;
    }
    TestGame game;
    GameObject* cam = nullptr;
    GameObject* dragon = nullptr;
    DragonControl* control = nullptr;
};

TEST_F(PlayCamera, TheDragonTakesAboutAFifthOfTheViewBelowItsMiddleWithTheGroundAheadInView) {
    game.Get<Slider>("SliderSpeed")->SetValue(4);
    game.StepSeconds(4);
    // In screen fractions, y down from the top.
    float top = 1e9f, bottom = -1e9f;
    for (const char* part : {"Cuerpo", "Cabeza", "Cola", "AlaIzquierda", "AlaDerecha"}) {
        const GameObject* g = dragon->FindChild(part);
        for (Vec3 v : g->GetComponent<MeshRenderer>()->mesh->positions) {
            Vec3 p = OnScreen(*cam, g->transform.TransformPoint(v));
            ASSERT_GT(p.z, 0);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    const float share = bottom - top;
    EXPECT_GT(share, 0.12f);
    EXPECT_LT(share, 0.3f);
    EXPECT_GT((top + bottom) / 2, 0.55f) << "below the middle";
    // The ground 40 units ahead along the heading is in view, above the dragon.
    Vec3 f = dragon->transform.forward();
    Vec3 ahead = dragon->transform.position() + Vec3{f.x, 0, f.z}.Normalized() * 40;
    Vec3 ground = OnScreen(*cam, {ahead.x, 0, ahead.z});
    EXPECT_GT(ground.z, 0);
    EXPECT_GT(ground.x, 0);
    EXPECT_LT(ground.x, 1);
    EXPECT_GT(ground.y, 0);
    EXPECT_LT(ground.y, top) << "above the dragon";
}

TEST_F(PlayCamera, ALowFlightThroughTheVillageNeverTakesItIntoAHouseATreeThePondOrTheGround) {
    const Vec3 centre = game.Get<Terreno>("Terreno0")->centro;
    struct Pass {
        Vec3 from;
        float heading, turn;  // degrees, and stick held to the right (0..1)
    };
    // Across the village and round it at the lowest height, and a tight turn over the houses.
    for (Pass pass : {Pass{{-90, 3, 0}, 90, 0}, Pass{{0, 3, -90}, 0, 0}, Pass{{-60, 3, -60}, 45, 0},
                      Pass{{50, 3, 0}, 0, 0.6f}}) {
        SCOPED_TRACE(pass.heading);
        dragon->transform.SetPosition(centre + pass.from);
        control->camaraPitchY = pass.heading;
        control->camaraPitchX = 10;
        game.Get<Slider>("SliderSpeed")->SetValue(3);
        game.scene->input.SetAxis("Horizontal", pass.turn);
        int inside = 0, frames = 0;
        float worstStep = 0;
        Vec3 last = cam->transform.position();
        game.StepSeconds(1);  // the camera catches up with the jump to the start
        last = cam->transform.position();
        for (int i = 0; i < 64 * 9; ++i) {
            GameControl::tiempo = 100;  // the archers' arrows never end the flight
            game.Step();
            Vec3 eye = cam->transform.position();
            ++frames;
            if (eye.y < 1) ++inside;
            for (const Box& b : Solids())
                if (b.Holds(eye)) ++inside;
            worstStep = std::max(worstStep, (eye - last).Magnitude());
            last = eye;
        }
        EXPECT_EQ(inside, 0) << "of " << frames << " frames";
        // Rising over what it meets is eased, not a jump: the dragon flies 9 units a second.
        EXPECT_LT(worstStep, 1.0f);
        game.scene->input.SetAxis("Horizontal", 0);
    }
}

TEST_F(PlayCamera, AHouseBetweenTheCameraAndTheDragonFadesWhileItHidesItAndShowsAgainAfter) {
    game.StepSeconds(2);
    // Put a house right on the line of sight, half way between the two.
    auto* tile = game.Get<Terreno>("Terreno0");
    GameObject* house = tile->_Casas.front().get();
    ASSERT_NE(house, nullptr);
    house->SetActive(true);
    const Vec3 eye = cam->transform.position(), body = dragon->FindChild("Cuerpo")->transform.position();
    const Vec3 middle = (eye + body) * 0.5f;
    const Box drawn = Drawn(*house);
    house->transform.SetPosition(house->transform.position() + (middle - (drawn.min + drawn.max) * 0.5f));
    auto* look = house->GetComponent<MeshRenderer>();
    game.StepSeconds(1);
    EXPECT_LT(look->opacity, 0.5f);
    // Moved out of the way, it shows again.
    house->transform.SetPosition(house->transform.position() + Vec3{60, 0, 0});
    game.StepSeconds(2);
    EXPECT_EQ(look->opacity, 1);
}
}  // namespace
