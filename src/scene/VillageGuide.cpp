#include "scene/VillageGuide.h"

#include <array>
#include <cmath>
#include <string>

#include "game/GameControl.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Texture.h"
#include "scene/ScreenPlace.h"
#include "scene/UiKit.h"
#include "world/Terreno.h"

namespace {
constexpr int kPixels = 64;

// Whether a point lies in the arrow: a broad head and a short tail, pointing
// up, in a square from -1 to 1.
bool InArrow(float x, float y) {
    // The head: a triangle from the tip (0, 0.9) to (+-0.72, 0.05).
    if (y <= 0.9f && y >= 0.05f && std::fabs(x) <= 0.72f * (0.9f - y) / 0.85f) return true;
    // The tail: a bar under the head.
    return y < 0.05f && y >= -0.8f && std::fabs(x) <= 0.26f;
}

std::shared_ptr<Texture> Paint(float degrees) {
    auto t = std::make_shared<Texture>();
    t->name = "guia_" + std::to_string(static_cast<int>(std::lround(degrees)));
    t->width = t->height = kPixels;
    t->rgba.resize(static_cast<std::size_t>(kPixels * kPixels * 4));
    const float a = degrees * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    constexpr int kSub = 4;
    for (int py = 0; py < kPixels; ++py)
        for (int px = 0; px < kPixels; ++px) {
            int inside = 0, rim = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // From the picture's square to the arrow's, rows from the top.
                    const float x = ((px + (sx + 0.5f) / kSub) / kPixels) * 2 - 1;
                    const float y = 1 - ((py + (sy + 0.5f) / kSub) / kPixels) * 2;
                    // Turned back by the bearing: the arrow turns clockwise.
                    const float ux = c * x - s * y, uy = s * x + c * y;
                    if (InArrow(ux / 0.92f, uy / 0.92f)) ++inside;
                    else if (InArrow(ux / 1.08f, uy / 1.08f)) ++rim;
                }
            std::uint8_t* p = &t->rgba[static_cast<std::size_t>((py * kPixels + px) * 4)];
            const float fill = static_cast<float>(inside) / (kSub * kSub);
            const float edge = static_cast<float>(rim) / (kSub * kSub);
            // White inside a dark rim: tinted by its picture, it reads on sky and grass alike.
            const float lum = fill + edge > 0 ? fill / (fill + edge) : 0;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::lround(255 * (0.15f + 0.85f * lum)));
            p[3] = static_cast<std::uint8_t>(std::lround(255 * std::min(1.0f, fill + edge)));
        }
    return t;
}
}  // namespace

std::shared_ptr<Texture> VillageGuide::ArrowPicture(float degrees) {
    static std::array<std::shared_ptr<Texture>, kDirections> made;
    float turn = std::fmod(degrees, 360.0f);
    if (turn < 0) turn += 360;
    const int i = static_cast<int>(std::lround(turn / (360.0f / kDirections))) % kDirections;
    auto& picture = made[static_cast<std::size_t>(i)];
    if (!picture) picture = Paint(static_cast<float>(i) * 360.0f / kDirections);
    return picture;
}

Vec2 VillageGuide::EdgePoint(Vec2 size, float bearing) {
    const Vec2 centre = size * 0.5f;
    const float inset = kMargin + kSize * 0.5f;
    const Vec2 half{std::max(1.0f, centre.x - inset), std::max(1.0f, centre.y - inset)};
    const float a = bearing * Mathf::Deg2Rad;
    const Vec2 dir{std::sin(a), std::cos(a)};
    // Out from the middle along the bearing to the first edge it meets.
    const float kx = std::fabs(dir.x) > 1e-6f ? half.x / std::fabs(dir.x) : 1e9f;
    const float ky = std::fabs(dir.y) > 1e-6f ? half.y / std::fabs(dir.y) : 1e9f;
    return centre + dir * std::min(kx, ky);
}

void VillageGuide::Hide() {
    if (arrow && arrow->gameObject().activeSelf()) arrow->gameObject().SetActive(false);
}

void VillageGuide::Update() {
    GameControl* gc = game.get() ? game->GetComponent<GameControl>() : nullptr;
    if (GameControl::estado != GameControl::Estado::play || !gc || !arrow) return Hide();
    const Camera* camera = view.get() ? view->GetComponent<Camera>() : nullptr;
    const Canvas* canvas = scene().ui.canvases().empty() ? nullptr : scene().ui.canvases().front();
    if (!camera || !camera->isActiveAndEnabled() || !canvas) return Hide();
    const Terreno* nearest = nullptr;
    ScreenPlace::Point where;
    for (GameObject* tile : gc->Terrenos) {
        const auto* t = tile ? tile->GetComponent<Terreno>() : nullptr;
        if (!t || t->aldea_destruida) continue;
        const ScreenPlace::Point p = ScreenPlace::Of(*camera, *canvas, t->centro);
        // Ahead in sight, or all around: among its houses a village needs no pointing at.
        if ((p.onScreen && p.distance <= sightDistance) || p.distance <= kAmongHouses) return Hide();
        if (!nearest || p.distance < where.distance) {
            nearest = t;
            where = p;
        }
    }
    if (!nearest) return Hide();
    arrow->sprite = ArrowPicture(where.bearing);
    auto* rect = arrow->gameObject().GetComponent<RectTransform>();
    rect->SetAnchoredPosition(EdgePoint(canvas->size, where.bearing));
    if (distance) {
        distance->text = std::to_string(static_cast<int>(std::lround(where.distance))) + " m";
        // On the arrow's inner side, towards the middle of the screen, whichever edge it is on.
        const float a = where.bearing * Mathf::Deg2Rad;
        distance->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition(
            Vec2{std::sin(a), std::cos(a)} * -(kSize * 0.5f + 20));
    }
    if (!arrow->gameObject().activeSelf()) arrow->gameObject().SetActive(true);
}

VillageGuide* VillageGuide::Attach(Scene& scene) {
    auto panels = scene.FindAll("Canvas_Juego");
    if (panels.size() != 1) return nullptr;
    // The panel's parent is the screen's canvas.
    GameObject* canvas = panels.front()->parent();
    if (!canvas) return nullptr;
    // Over the whole canvas, as the edge flash, so that no slide carries it;
    // the guide itself watches from there, in every state, to hide outside play.
    GameObject* layer = UiKit::Node(scene, canvas, "GuiaAldea", UiKit::Fill());
    auto* guide = layer->AddComponent<VillageGuide>();
    if (auto hosts = scene.FindAll("GameControl"); hosts.size() == 1) guide->game = hosts.front();
    Image* arrow = UiKit::Picture(scene, layer, "FlechaAldea", UiKit::At({0, 0}, {0, 0}, {kSize, kSize}), UiKit::kGold);
    arrow->raycastTarget = false;
    arrow->sprite = ArrowPicture(0);
    guide->arrow = arrow;
    guide->distance = UiKit::Label(scene, &arrow->gameObject(), "tx_distancia_aldea",
                                   UiKit::At({0.5f, 0.5f}, {0, -kSize * 0.5f - 20}, {160, 30}), "", 24,
                                   UiKit::kGold);
    guide->distance->bold = true;
    guide->distance->wrap = false;
    arrow->gameObject().SetActive(false);
    if (auto cams = scene.FindAll("CamPlayer"); cams.size() == 1) {
        guide->view = cams.front();
        if (auto* cam = cams.front()->GetComponent<Camera>()) guide->sightDistance = cam->fogEnd;
    }
    return guide;
}
