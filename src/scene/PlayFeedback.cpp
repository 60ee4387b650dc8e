#include "scene/PlayFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dragon/DragonFire.h"
#include "game/GameControl.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Texture.h"
#include "platform/Time.h"
#include "scene/ScreenPlace.h"
#include "scene/SoundBank.h"
#include "scene/UiKit.h"
#include "scene/models/FollowCamera.h"
#include "services/SoundManager.h"
#include "world/Particulas.h"

namespace {
using Estado = GameControl::Estado;

// White, opaque at one edge of the picture and clear at the other.
std::shared_ptr<Texture> Fade(bool alongY, bool fromEnd) {
    // The picture is one pixel thick and 32 long, to be stretched over a strip. Squaring k makes
    // the alpha drop fast near the opaque edge: 255 at step 0, 60 at step 16 and 0 at step 31.
    constexpr int kSteps = 32;
    auto t = std::make_shared<Texture>();
    t->name = std::string("destello_") + (alongY ? "y" : "x") + (fromEnd ? "1" : "0");
    t->width = alongY ? 1 : kSteps;
    t->height = alongY ? kSteps : 1;
    t->rgba.resize(kSteps * 4);
    for (int i = 0; i < kSteps; ++i) {
        float k = 1 - static_cast<float>(fromEnd ? kSteps - 1 - i : i) / (kSteps - 1);
        std::uint8_t* px = &t->rgba[static_cast<std::size_t>(i) * 4];
        px[0] = px[1] = px[2] = 255;
        px[3] = static_cast<std::uint8_t>(std::lround(255 * k * k));
    }
    return t;
}

// A name that occurs more than once counts as not found, so the effects never attach to an
// arbitrary one of several objects.
GameObject* One(Scene& scene, const std::string& name) {
    auto found = scene.FindAll(name);
    return found.size() == 1 ? found.front() : nullptr;
}

PlayFeedback::Riser MakeRiser(Scene& scene, GameObject* plate, const std::string& name, Vec2 anchor, Color colour) {
    Text* label = UiKit::Label(scene, plate, name, UiKit::At(anchor, {0, -34}, {200, 56}), "", 40, colour);
    label->bold = true;
    label->wrap = false;
    label->gameObject().SetActive(false);
    // The position is read back from the laid-out label, since Animate sets positions relative to
    // it; an age of -1 marks the riser as idle.
    return {label, label->gameObject().GetComponent<RectTransform>()->anchoredPosition(), -1};
}
}  // namespace

PlayFeedback* PlayFeedback::Attach(Scene& scene) {
    GameObject* panel = One(scene, "Canvas_Juego");
    GameObject* clockPlate = One(scene, "PlacaCrono");
    GameObject* scorePlate = One(scene, "PlacaPuntos");
    GameObject* clockLabel = One(scene, "tx_crono");
    if (!panel || !clockPlate || !scorePlate || !clockLabel) return nullptr;
    auto* fb = panel->AddComponent<PlayFeedback>();
    fb->clock = clockLabel->GetComponent<Text>();
    fb->clockPlate = clockPlate->GetComponent<Image>();

    // The edge flash: four strips, clear towards the middle of the screen,
    // over the whole canvas so that no panel's slide carries them.
    GameObject* canvas = panel->parent();
    if (!canvas) return nullptr;
    GameObject* flash = UiKit::Node(scene, canvas, "Destello", UiKit::Fill());
    constexpr float kDepth = 110;
    const UiKit::Place strips[4] = {{{0, 1}, {1, 1}, {0, -kDepth}, {0, 0}},
                                    {{0, 0}, {1, 0}, {0, 0}, {0, kDepth}},
                                    {{0, 0}, {0, 1}, {0, 0}, {kDepth, 0}},
                                    {{1, 0}, {1, 1}, {-kDepth, 0}, {0, 0}}};
    const char* names[4] = {"DestelloArriba", "DestelloAbajo", "DestelloIzquierda", "DestelloDerecha"};
    for (int i = 0; i < 4; ++i) {
        Image* strip = UiKit::Picture(scene, flash, names[i], strips[i], {kRed.r, kRed.g, kRed.b, 0});
        // Rows run from the top: the top strip is opaque in its first row, the bottom one in its last.
        strip->sprite = Fade(i < 2, i == 1 || i == 3);
        strip->raycastTarget = false;
        fb->edges[static_cast<std::size_t>(i)] = strip;
    }
    flash->SetActive(false);

    fb->lost = MakeRiser(scene, clockPlate, "tx_golpe", {0.3f, 0}, kRed);
    fb->gainedTime = MakeRiser(scene, clockPlate, "tx_tiempo_extra", {0.7f, 0}, {0.55f, 0.95f, 0.45f, 1});
    fb->gainedPoints = MakeRiser(scene, scorePlate, "tx_puntos_extra", {0.5f, 0}, UiKit::kGold);
    if (GameObject* cam = One(scene, "CamPlayer")) {
        fb->camera = cam->GetComponent<FollowCamera>();
        fb->view = cam;
    }
    fb->figure = One(scene, "Cuerpo");
    // The world's risers: over the whole canvas, as the flash, since they
    // follow the world and not a panel's slide; they go when the play panel does.
    GameObject* marks = UiKit::Node(scene, canvas, "MarcasMundo", UiKit::Fill());
    for (int i = 0; i < kWorldRisers; ++i) {
        // Waiting in the middle of the screen; shown, each follows its point.
        Text* label = UiKit::Label(scene, marks, "tx_marca" + std::to_string(i),
                                   UiKit::At({0, 0}, {640, 360}, {220, 60}), "", 42, Color::White());
        label->bold = true;
        label->wrap = false;
        label->gameObject().SetActive(false);
        fb->inWorld.push_back({label, {}, {}, -1});
    }
    fb->tick = SoundBank::Make("tick");
    return fb;
}

// Flash and LastSeconds write to these same widgets, so the resting look has to be taken before
// the first Update.
void PlayFeedback::Start() {
    if (clockPlate) plateColour_ = clockPlate->color;
    if (clock) {
        clockColour_ = clock->color;
        clockSize_ = clock->fontSize;
    }
}

void PlayFeedback::OnDisable() {
    for (WorldRiser& r : inWorld) {
        r.age = -1;
        if (r.label) r.label->gameObject().SetActive(false);
    }
}

void PlayFeedback::Update() {
    const float dt = Time::deltaTime;
    Watch();
    for (Riser* r : {&lost, &gainedTime, &gainedPoints}) Animate(*r, dt);
    for (WorldRiser& r : inWorld) Animate(r, dt);
    Flash(dt);
    LastSeconds();
}

void PlayFeedback::Watch() {
    const bool inPlay = GameControl::estado == Estado::play;
    // Every frame, so that an effect switched off and on again between two
    // burns counts as new.
    const std::vector<Vec3>& fresh = NewBurns();
    if (inPlay && watching_) {
        // One clock step a frame takes the frame time off; what else moved
        // the clock came from burns and hits.
        const int burns = std::max(0, (GameControl::puntos - lastPoints_) / DragonFire::kPuntos);
        const float jump = GameControl::tiempo - lastClock_ + Time::deltaTime - burns * DragonFire::kTiempo;
        const int hits = jump < -GameControl::tiempo_daño / 2
                             ? static_cast<int>(std::lround(-jump / GameControl::tiempo_daño))
                             : 0;
        if (hits > 0) Hit(hits);
        if (burns > 0) Burn(burns, fresh);
    }
    watching_ = inPlay;
    lastClock_ = GameControl::tiempo;
    lastPoints_ = GameControl::puntos;
}

void PlayFeedback::Hit(int hits) {
    const std::string text = "-" + std::to_string(static_cast<int>(std::lround(hits * GameControl::tiempo_daño)));
    Show(lost, text);
    // Over the dragon's back, where the arrow struck.
    if (const GameObject* body = figure.get()) ShowAt(body->transform.position() + Vec3{0, 4.5f, 0}, {0, 30}, text, kRed);
    flash_ = 1;
    if (camera) camera->Shake(0.7f, 0.4f);
}

void PlayFeedback::Burn(int burns, const std::vector<Vec3>& where) {
    Show(gainedPoints, "+" + std::to_string(burns * DragonFire::kPuntos));
    Show(gainedTime, "+" + std::to_string(static_cast<int>(std::lround(burns * DragonFire::kTiempo))));
    // Each from its own flames: the points above, the seconds just under them.
    for (Vec3 at : where) {
        ShowAt(at, {0, 48}, "+" + std::to_string(DragonFire::kPuntos), UiKit::kGold);
        ShowAt(at, {0, 0}, "+" + std::to_string(static_cast<int>(std::lround(DragonFire::kTiempo))),
               {0.55f, 0.95f, 0.45f, 1});
    }
}

const std::vector<Vec3>& PlayFeedback::NewBurns() {
    std::vector<Vec3>& out = fresh_;
    std::vector<ObjRef>& now = burningNow_;
    out.clear();
    now.clear();
    if (Particulas* pools = Particulas::Instance)
        for (const auto* pool : {&pools->PoolQuemarPersonaje, &pools->PoolQuemarMurcielago})
            for (const ObjRef& effect : *pool)
                if (effect && effect->activeSelf()) {
                    now.push_back(effect);
                    if (std::find(burning_.begin(), burning_.end(), effect) == burning_.end())
                        out.push_back(effect->transform.position());
                }
    burning_.swap(now);
    return out;
}

void PlayFeedback::ShowAt(Vec3 at, Vec2 offset, const std::string& text, Color colour) {
    // The free label, else the oldest.
    WorldRiser* pick = nullptr;
    for (WorldRiser& r : inWorld)
        if (!pick || r.age < 0 || (pick->age >= 0 && r.age > pick->age)) {
            pick = &r;
            if (r.age < 0) break;
        }
    if (!pick || !pick->label) return;
    pick->at = at;
    pick->offset = offset;
    pick->age = 0;
    pick->label->text = text;
    pick->label->color = colour;
    Animate(*pick, 0);
}

void PlayFeedback::Animate(WorldRiser& r, float dt) {
    if (!r.label || r.age < 0) return;
    r.age += dt;
    const float t = r.age / kRiseSeconds;
    const Camera* cam = view.get() ? view->GetComponent<Camera>() : nullptr;
    const Canvas* canvas = scene().ui.canvases().empty() ? nullptr : scene().ui.canvases().front();
    const ScreenPlace::Point p = cam && canvas ? ScreenPlace::Of(*cam, *canvas, r.at) : ScreenPlace::Point{};
    if (t >= 1) {
        r.age = -1;
        r.label->gameObject().SetActive(false);
        return;
    }
    // Behind the camera there is nowhere to show it; it waits out its time hidden.
    r.label->gameObject().SetActive(p.ahead);
    if (!p.ahead) return;
    const float up = 1 - (1 - t) * (1 - t);
    r.label->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition(p.at + r.offset +
                                                                            Vec2{0, 1.6f * kRise * up});
    r.label->color.a = 1 - t * t * t;
}

// Restarts a riser that is still showing: the new text replaces the old one instead of adding to
// it. The zero step puts the label back at its start, fully opaque.
void PlayFeedback::Show(Riser& r, const std::string& text) {
    if (!r.label) return;
    r.label->text = text;
    r.label->gameObject().SetActive(true);
    r.age = 0;
    Animate(r, 0);
}

void PlayFeedback::Animate(Riser& r, float dt) {
    if (!r.label || r.age < 0) return;
    r.age += dt;
    const float t = r.age / kRiseSeconds;
    if (t >= 1) {
        r.age = -1;
        r.label->gameObject().SetActive(false);
        return;
    }
    // Up quickly at first, then it hangs and fades.
    const float up = 1 - (1 - t) * (1 - t);
    // Halfway through, up is 0.75, so the label has risen 34.5 of its 46 units while its alpha is
    // still 0.875.
    r.label->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition(r.start + Vec2{0, kRise * up});
    r.label->color.a = 1 - t * t * t;
}

void PlayFeedback::Flash(float dt) {
    if (flash_ <= 0) return;
    // The clamp makes the last step land on exactly 0, so that pass gives the plate its resting
    // colour and hides the strips before the early return takes over.
    flash_ = std::max(0.0f, flash_ - dt / kFlashSeconds);
    // Full at once, then fading: the first frames of a hit read at a glance.
    const float a = std::min(1.0f, 1.6f * flash_);
    for (Image* e : edges)
        if (e) e->color.a = 0.85f * a;
    // The four strips share one parent, so switching it through the first strip shows or hides
    // them all.
    if (edges[0]) edges[0]->gameObject().parent()->SetActive(flash_ > 0);
    if (clockPlate)
        clockPlate->color = {Mathf::Lerp(plateColour_.r, kRed.r, a), Mathf::Lerp(plateColour_.g, kRed.g, a),
                             Mathf::Lerp(plateColour_.b, kRed.b, a), Mathf::Lerp(plateColour_.a, 0.9f, a)};
}

void PlayFeedback::LastSeconds() {
    if (!clock) return;
    const float t = GameControl::tiempo;
    const bool counting = GameControl::estado == Estado::play || GameControl::estado == Estado::pausa;
    const bool last = counting && t > 0 && t <= kLastSeconds;
    const int whole = static_cast<int>(std::ceil(t));
    if (last && GameControl::estado == Estado::play && whole < lastWhole_ && tick && SoundManager::Instance)
        SoundManager::Instance->PlayNotice(*tick);
    lastWhole_ = whole;
    if (!last) {
        clock->color = clockColour_;
        clock->fontSize = clockSize_;
        return;
    }
    // A beat at each second: the clock swells as a second begins and settles.
    const float into = t - std::floor(t);
    const float beat = Mathf::Pow(into, 6.0f);
    clock->color = kRed;
    clock->fontSize = clockSize_ * (1 + 0.22f * beat);
}
