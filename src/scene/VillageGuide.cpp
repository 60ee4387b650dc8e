#include "scene/VillageGuide.h"

#include <algorithm>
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
    const float a = degrees * Mathf::Deg2Rad, c = Mathf::Cos(a), s = Mathf::Sin(a);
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
    const float half = kSize * 0.5f;
    const float x0 = kMargin + half, x1 = std::max(x0, size.x - kMargin - half);
    const float y0 = kBottomClear + half, y1 = std::max(y0, size.y - kTopClear - half);
    const Vec2 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    const Vec2 reach{std::max(1.0f, (x1 - x0) * 0.5f), std::max(1.0f, (y1 - y0) * 0.5f)};
    const float a = bearing * Mathf::Deg2Rad;
    const Vec2 dir{Mathf::Sin(a), Mathf::Cos(a)};
    // Out from the middle along the bearing to the first edge it meets.
    const float kx = std::fabs(dir.x) > 1e-6f ? reach.x / std::fabs(dir.x) : 1e9f;
    const float ky = std::fabs(dir.y) > 1e-6f ? reach.y / std::fabs(dir.y) : 1e9f;
    Vec2 at = centre + dir * std::min(kx, ky);
    // The lower corners hold the stick and the breath button: there the
    // arrow keeps to whichever is nearer, the bottom edge between them or
    // the sides above them.
    const float inner0 = std::min(centre.x, kCornerClear + half), inner1 = std::max(centre.x, size.x - kCornerClear - half);
    const float above = std::min(y1, kCornerClear + half);
    if (at.y < above && (at.x < inner0 || at.x > inner1)) {
        const Vec2 onBottom{std::clamp(at.x, inner0, inner1), y0};
        const Vec2 onSide{at.x < centre.x ? x0 : x1, above};
        auto far = [at](Vec2 p) { return (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y); };
        at = far(onBottom) <= far(onSide) ? onBottom : onSide;
    }
    return at;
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
        if ((p.onScreen && p.distance <= sightDistance + kNearerHouses) || p.distance <= kAmongHouses) return Hide();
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
        // Beside the arrow on the side of the screen's middle: inwards on the
        // sides, towards the middle along the top and the bottom, away from
        // the corners' buttons; never over the dragon.
        const float side = kSize * 0.5f + 56;
        const float dx = rect->anchoredPosition().x > canvas->size.x * 0.5f ? -side : side;
        distance->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({dx, 0});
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
                                   UiKit::At({0.5f, 0.5f}, {kSize * 0.5f + 56, 0}, {120, 30}), "", 24,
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
