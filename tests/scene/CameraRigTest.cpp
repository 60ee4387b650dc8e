#include <gtest/gtest.h>

#include <cmath>

#include "OnScreen.h"
#include "game/GameControl.h"
#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "scene/models/CameraRig.h"
#include "scene/models/DragonModel.h"
#include "scene/models/FollowCamera.h"

namespace {
class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        CameraRig::Build(scene);
        over = scene.FindAll("CamGameover").front();
        player = scene.FindAll("CamPlayer").front();
        // The dragon as the game over leaves it: on the landing place, facing the camera.
        dragon = scene.CreateObject("Dragon");
        dragon->transform.SetPosition({CameraRig::kLandingX, 0, CameraRig::kLandingZ});
        dragon->transform.SetRotation(Quat::Euler(0, 180, 0));
        DragonModel::Build(scene, *dragon, std::make_shared<Material>());
    }
    Scene scene;
    GameObject* over = nullptr;
    GameObject* player = nullptr;
    GameObject* dragon = nullptr;
};

TEST_F(Cameras, BothExistAndOnlyTheMenusIsOnAtStart) {
    ASSERT_NE(over->GetComponent<Camera>(), nullptr);
    ASSERT_NE(player->GetComponent<Camera>(), nullptr);
    EXPECT_TRUE(over->activeSelf());
    EXPECT_FALSE(player->activeSelf());
}

TEST_F(Cameras, TheMenuFramesTheLandedDragonUnderTheTitle) {
    EXPECT_LT(Vec3::Dot(over->transform.forward(), dragon->transform.forward()), -0.95f) << "it faces the camera";
    float top = 1, bottom = 0, left = 1, right = 0;
    std::vector<MeshRenderer*> parts;
    dragon->GetComponentsInChildren(parts);
    for (MeshRenderer* r : parts)
        for (Vec3 p : r->mesh->positions) {
            Vec3 s = OnScreen(*over, r->transform().TransformPoint(p));
            ASSERT_GT(s.z, 0);
            top = std::min(top, s.y), bottom = std::max(bottom, s.y);
            left = std::min(left, s.x), right = std::max(right, s.x);
        }
    // Big in the middle, clear of the bottom edge, where the play button sits.
    EXPECT_GT(top, 0.3f);
    EXPECT_LT(bottom, 0.76f);
    EXPECT_GT(bottom - top, 0.19f);  // as big as the title above it allows
    EXPECT_GT(left, 0.2f);
    EXPECT_LT(right, 0.8f);
    // The 3D title, lowered into view with the menu, hangs over it, whole.
    const float shownY = GameControl::kTitleHiddenY - 3;
    for (float dy : {-1.3f, 1.3f}) {
        Vec3 s = OnScreen(*over, {CameraRig::kLandingX, shownY + dy, 160});
        EXPECT_GT(s.y, 0.02f);
        EXPECT_LT(s.y, top);
    }
}

TEST_F(Cameras, ThePlayCameraFollowsTheDragonFromTheMenusView) {
    CameraRig::Follow(*player, *dragon, *over);
    auto* follow = player->GetComponent<FollowCamera>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target.get(), dragon);
    EXPECT_EQ(follow->startFrom.get(), over);
    // What the tiles show (within 100 units of the dragon) is in full fog before it appears.
    const auto* lens = player->GetComponent<Camera>();
    EXPECT_LE(lens->fogEnd, 100 + std::hypot(follow->distance, follow->height));
    EXPECT_GT(lens->farClip, lens->fogEnd);
}
}  // namespace
