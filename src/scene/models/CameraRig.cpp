#include "scene/models/CameraRig.h"

#include "platform/Camera.h"
#include "platform/Scene.h"
#include "scene/models/FollowCamera.h"

namespace {
// A clear sky, a little paler towards the horizon where the haze is.
constexpr Color kSky{0.50f, 0.74f, 0.98f, 1};
constexpr Color kHaze{0.70f, 0.83f, 0.95f, 1};

Camera* Lens(GameObject* g, float fogStart, float fogEnd) {
    auto* cam = g->AddComponent<Camera>();
    cam->background = kSky;
    cam->fogColor = kHaze;
    cam->fogStart = fogStart;
    cam->fogEnd = fogEnd;
    cam->farClip = fogEnd + 60;
    return cam;
}
}  // namespace

void CameraRig::Build(Scene& scene) {
    // Low and far in front of the landing place, looking a little up with a
    // long lens: the dragon stands large between the title above it and the
    // play button below, the village behind it.
    GameObject* over = scene.CreateObject("CamGameover");
    Lens(over, 70, 170)->fieldOfView = 42;
    over->transform.SetPosition({kLandingX, 3, kLandingZ - 25});
    over->transform.LookAt({kLandingX, 4.3f, kLandingZ});

    // Play: the tiles show what lies within 100 units of the dragon; the fog
    // closes in before that, so nothing is seen to appear.
    GameObject* player = scene.CreateObject("CamPlayer");
    Lens(player, 55, 112)->fieldOfView = 62;
    player->SetActive(false);
}

void CameraRig::Follow(GameObject& camPlayer, GameObject& dragon, GameObject& camGameover) {
    auto* follow = camPlayer.AddComponent<FollowCamera>();
    follow->target = &dragon;
    follow->startFrom = &camGameover;
}
