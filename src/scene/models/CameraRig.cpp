#include "scene/models/CameraRig.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "scene/WorldBuilder.h"
#include "scene/models/FollowCamera.h"
#include "world/Terreno.h"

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
struct Box {
    Vec3 min, max;
};

// A mesh's own box, worked out once for each mesh: the world's meshes are
// made once and shared.
const Box& MeshBox(const Mesh& mesh) {
    static std::unordered_map<const Mesh*, Box> known;
    auto [it, fresh] = known.try_emplace(&mesh);
    if (fresh && !mesh.positions.empty()) {
        Box b{mesh.positions.front(), mesh.positions.front()};
        for (const Vec3& p : mesh.positions) {
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
        it->second = b;
    }
    return it->second;
}

// The world box of what the object draws, when it is shown and near.
void AddBlocker(GameObject* g, Vec3 near, float within, std::vector<FollowCamera::Blocker>& out) {
    if (!g || !g->activeInHierarchy()) return;
    auto* look = g->GetComponent<MeshRenderer>();
    if (!look || !look->mesh || look->mesh->positions.empty()) return;
    const Transform& t = g->transform;
    Vec3 p = t.position();
    float dx = p.x - near.x, dz = p.z - near.z;
    // Nothing the world puts down is wider than this.
    constexpr float kWidest = 12;
    if (dx * dx + dz * dz > (within + kWidest) * (within + kWidest)) return;
    const Box& local = MeshBox(*look->mesh);
    FollowCamera::Blocker b{t.TransformPoint(local.min), t.TransformPoint(local.min), look};
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 c{corner & 1 ? local.max.x : local.min.x, corner & 2 ? local.max.y : local.min.y,
               corner & 4 ? local.max.z : local.min.z};
        Vec3 w = t.TransformPoint(c);
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
    out.push_back(b);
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
    for (GameObject* g : camPlayer.scene().FindAll("Canvas"))
        if (auto* c = g->GetComponent<Canvas>()) follow->screen = c;
    // What the camera keeps out of: the tiles' houses, trees and ponds.
    std::vector<CompRef<Terreno>> tiles;
    for (int i = 0; i < WorldBuilder::kTerrenos; ++i)
        for (GameObject* g : camPlayer.scene().FindAll("Terreno" + std::to_string(i)))
            if (auto* t = g->GetComponent<Terreno>()) tiles.push_back(t);
    follow->blockers = [tiles](Vec3 near, float within, std::vector<FollowCamera::Blocker>& out) {
        for (const CompRef<Terreno>& ref : tiles) {
            Terreno* tile = ref.get();
            if (!tile) continue;
            for (const ObjRef& house : tile->_Casas) AddBlocker(house.get(), near, within, out);
            // Only the trees the tile shows can be in the way; the others are hidden.
            for (int tree : tile->ArbolesVisibles())
                AddBlocker(tile->Arboles[static_cast<std::size_t>(tree)].get(), near, within, out);
            AddBlocker(tile->Agua, near, within, out);
        }
    };
}
