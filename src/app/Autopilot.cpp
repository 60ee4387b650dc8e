#include "app/Autopilot.h"

#include <cmath>

#include "app/GameSession.h"
#include "game/GameControl.h"
#include "platform/Button.h"
#include "platform/KeyValueStore.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "platform/Time.h"
#include "world/Casa.h"
#include "world/Murcielago.h"
#include "world/Personaje.h"
#include "world/Terreno.h"
#if __has_include("dragon/DragonControl.h")
#include "dragon/DragonControl.h"
#endif

namespace {
constexpr int kBreathPointer = 8999;
constexpr float kReach = 32;      // the breath's useful range
constexpr float kLook = 160;      // how far it looks for something to burn

float WrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}
}  // namespace

GameObject* Autopilot::Named(const char* name) const {
    auto found = session_.scene().FindAll(name);
    return found.size() == 1 ? found.front() : nullptr;
}

bool Autopilot::Tappable(GameObject* g) const {
    if (!g || !g->activeInHierarchy()) return false;
    auto* b = g->GetComponent<Button>();
    return b && b->interactable;
}

void Autopilot::Tap(GameObject* g) {
    // A player needs a moment between taps; so does the pilot.
    if (Time::time < nextTap_) return;
    nextTap_ = Time::time + 0.5;
    session_.scene().ui.Tap(*g, pointer_++);
}

void Autopilot::Act() {
    if (GameObject* ad = Named("Canvas_Publicidad"); ad && ad->activeInHierarchy()) {
        Breath(false);
        if (GameObject* close = Named("BtCerrarPublicidad"); Tappable(close)) Tap(close);
        return;
    }
    if (GameControl::estado == GameControl::Estado::play)
        Fly();
    else
        Menus();
}

void Autopilot::Menus() {
    Breath(false);
    if (GameControl::animandoCanvas) return;
    if (GameControl::CanvasActivado) {
        if (GameObject* back = Named("BtBack"); Tappable(back)) Tap(back);
        return;
    }
    if (GameObject* play = Named("BtPlay"); Tappable(play)) Tap(play);
}

void Autopilot::Fly() {
    GameObject* dragon = Named("Dragon");
    GameObject* sliderObj = Named("SliderSpeed");
    if (!dragon || !sliderObj) return;
    auto* slider = sliderObj->GetComponent<Slider>();
    if (slider && slider->value() < 5 && sliderObj->activeInHierarchy()) {
        // Drag the speed slider to the middle: slow enough to turn onto close targets.
        auto r = sliderObj->GetComponent<RectTransform>()->DrawnRect();
        Vec2 at{r.x0 + 0.55f * r.width(), (r.y0 + r.y1) * 0.5f};
        session_.scene().ui.PointerDown(pointer_, at);
        session_.scene().ui.PointerUp(pointer_++, at);
    }
    Vec3 pos = dragon->transform.position();
    Vec3 fwd = dragon->transform.forward();
    float heading = std::atan2(fwd.x, fwd.z) * Mathf::Rad2Deg;
    float pitch = 0;
#if __has_include("dragon/DragonControl.h")
    if (auto* dc = dragon->GetComponent<DragonControl>()) pitch = dc->camaraPitchX;
#endif
    Target t = ChooseTarget(pos);
    Vec3 aim = t.found ? t.position : pos + fwd * 50.0f;
    Vec3 d = aim - pos;
    float turn = WrapDegrees(std::atan2(d.x, d.z) * Mathf::Rad2Deg - heading);
    float distance = std::sqrt(d.x * d.x + d.z * d.z);
    float horizontal = Mathf::Clamp(turn / 15.0f, -1, 1);
    // A target inside the turning circle cannot be reached by turning: fly on
    // and come back round.
    if (distance < 28 && std::fabs(turn) > 70) horizontal = 0.05f;
    // Keep a little above the target: nose down (positive pitch) when too high.
    float altitude = t.found ? t.position.y + 5.0f : 12.0f;
    float wantPitch = Mathf::Clamp((pos.y - altitude) * 1.5f, -35.0f, 18.0f);
    float vertical = Mathf::Clamp((wantPitch - pitch) / 4.0f, -1, 1) * static_cast<float>(GameControl::ejeY);
    Steer(horizontal, vertical);

    GameControl& gc = *session_.scene().FindAll("GameControl").front()->GetComponent<GameControl>();
    float charge = gc.slider_fuego ? gc.slider_fuego->value() : 0;
    bool inReach = t.found && distance < kReach && std::fabs(turn) < 25;
    if (!breathing_ && inReach && charge > 0.6f) Breath(true);
    if (breathing_ && (!inReach || charge <= 0.02f)) Breath(false);
}

Autopilot::Target Autopilot::ChooseTarget(Vec3 from) const {
    Target best;
    float bestScore = kLook * kLook;
    auto consider = [&](Vec3 p, float weight) {
        float dx = p.x - from.x, dz = p.z - from.z;
        float score = (dx * dx + dz * dz) * weight;
        if (score < bestScore) {
            bestScore = score;
            best.position = p;
            best.found = true;
        }
    };
    for (GameObject* tile : session_.scene().FindAll("GameControl").front()->GetComponent<GameControl>()->Terrenos) {
        auto* terreno = tile->GetComponent<Terreno>();
        if (!terreno) continue;
        for (const ObjRef& v : terreno->_Personajes) {
            if (!v || !v->activeInHierarchy()) continue;
            auto* p = v->GetComponent<Personaje>();
            if (p && p->casa_quemada && !p->capturado) consider(v->transform.position(), 1.0f);
        }
        for (const ObjRef& b : terreno->Murcielagos) {
            if (!b || !b->activeInHierarchy()) continue;
            auto* m = b->GetComponent<Murcielago>();
            if (m && !m->capturado) consider(b->transform.position(), 1.2f);
        }
        for (const ObjRef& h : terreno->_Casas) {
            if (!h) continue;
            auto* c = h->GetComponent<Casa>();
            if (c && !c->capturado) consider(h->transform.position() + Vec3{0, 2, 0}, 1.6f);
        }
    }
    return best;
}

void Autopilot::Steer(float horizontal, float vertical) {
    if (session_.store().GetString("control") == "acelerometro") {
        // The tilt that reads as this steering, with the device held upright-ish.
        float c30 = std::cos(30 * Mathf::Deg2Rad);
        session_.device().acceleration = Vec3{horizontal / 1.5f, vertical / (1.5f * c30), 0};
        return;
    }
    session_.scene().input.SetAxis("Horizontal", horizontal);
    session_.scene().input.SetAxis("Vertical", vertical);
}

void Autopilot::Breath(bool on) {
    if (on == breathing_) return;
    GameObject* button = Named("BtFuego");
    if (!button) return;
    if (on && !button->activeInHierarchy()) return;
    breathing_ = on;
    if (on)
        session_.scene().ui.PressAt(*button, kBreathPointer);
    else
        session_.scene().ui.ReleaseAt(*button, kBreathPointer);
}
