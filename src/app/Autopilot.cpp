#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

#include "app/GameRun.h"
#include "dragon/DragonControl.h"
#include "app/StateDump.h"
#include "platform/Button.h"
#include "platform/KeyValueStore.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "platform/Time.h"
#include "world/Casa.h"
#include "world/Personaje.h"
#include "world/Terreno.h"

namespace {
constexpr int kBreathPointer = 8999;
constexpr float kCruise = 18;       // units per second: slow enough to turn onto a fleeing peasant
constexpr float kReach = 24;        // how far ahead of the mouth the flames still burn
constexpr float kConeHalf = 11;     // degrees around the breath's axis
constexpr float kLowFlight = 3;     // the lowest the dragon flies
constexpr float kRestPitch = 10;    // nose down a little: the glide the dragon settles into
constexpr float kDive = 20;         // as far down as the nose goes
constexpr int kVillagesPerGame = 2; // burnt in a game before the pilot lets the clock run out

float WrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

float Heading(Vec3 v) { return Mathf::Atan2(v.x, v.z) * Mathf::Rad2Deg; }
float Flat(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
// Degrees below the horizon of a direction.
float Dip(Vec3 v) { return Mathf::Atan2(-v.y, Flat(v)) * Mathf::Rad2Deg; }

bool Burnable(const Personaje& p) { return p.casa_quemada && !p.capturado; }

// Degrees per second at full stick: the dragon turns by a degree a frame.
float TurnRate() { return 1.0f / std::max(Time::deltaTime, 0.001f); }
// The circle the dragon flies at cruising speed with the stick held over.
float TurnRadius() { return kCruise / (TurnRate() * Mathf::Deg2Rad); }
}  // namespace

Autopilot::Autopilot(GameRun& run) : Autopilot(run, std::cout) {}
Autopilot::Autopilot(GameRun& run, std::ostream& out) : run_(run), out_(out) {}

Autopilot::~Autopilot() {
    // A run flown by the pilot closes with its tally.
    if (!acted_ || finished_) return;
    try {
        Dump();
    } catch (...) {
        // The scene is going away; the tally is not worth a crash.
    }
}

GameObject* Autopilot::Named(const char* name) const {
    auto it = named_.find(std::string_view(name));
    if (it == named_.end()) it = named_.emplace(name, ObjRef()).first;
    ObjRef& known = it->second;
    if (!known) {
        found_.clear();
        run_.scene().FindAll(name, found_);
        if (found_.size() == 1) known = found_.front();
    }
    return known.get();
}

GameControl* Autopilot::Controller() const {
    GameObject* host = Named("GameControl");
    return host ? host->GetComponent<GameControl>() : nullptr;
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
    Vec2 at;
    if (!g->activeInHierarchy() || !UiSystem::CentreOf(*g, at)) return;
    Pointer(pointer_, "down", at);
    Pointer(pointer_++, "up", at);
}

void Autopilot::Pointer(int pointer, const char* phase, Vec2 at) {
    // Through the run, as a finger's touch, so a recording of the run holds it.
    ScriptAction a;
    a.kind = ScriptAction::Kind::Pointer;
    a.pointer = pointer;
    a.name = phase;
    a.values[0] = at.x;
    a.values[1] = at.y;
    run_.Apply(a);
}

void Autopilot::Act() {
    acted_ = true;
    FollowTheGame();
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

void Autopilot::Finish() {
    if (finished_) return;
    acted_ = finished_ = true;
    FollowTheGame();
    Dump();
}

void Autopilot::FollowTheGame() {
    using Estado = GameControl::Estado;
    Estado now = GameControl::estado;
    if (now == lastEstado_) return;
    if (now == Estado::play && lastEstado_ != Estado::pausa) ++summary_.gamesStarted;
    if (now == Estado::gameover && lastEstado_ == Estado::play) {
        ++summary_.gamesFinished;
        summary_.villagesDestroyed += GameControl::aldeas_destruidas_partida;
        summary_.lastScore = GameControl::puntos;
        summary_.bestScore = std::max(summary_.bestScore, GameControl::puntos);
        lastEstado_ = now;
        Dump();
        return;
    }
    lastEstado_ = now;
}

void Autopilot::Dump() {
    std::string line = StateDump::Build(run_);
    if (line.empty() || line.back() != '}') return;
    bool inGame = GameControl::estado == GameControl::Estado::play || GameControl::estado == GameControl::Estado::pausa;
    int villages = summary_.villagesDestroyed + (inGame ? GameControl::aldeas_destruidas_partida : 0);
    line.pop_back();
    line += ",\"autopilot\":{\"games_started\":" + std::to_string(summary_.gamesStarted) +
            ",\"games_finished\":" + std::to_string(summary_.gamesFinished) +
            ",\"villages_destroyed\":" + std::to_string(villages) +
            ",\"best_score\":" + std::to_string(std::max(summary_.bestScore, inGame ? GameControl::puntos : 0)) +
            ",\"last_score\":" + std::to_string(summary_.lastScore) + "}}";
    out_ << line << "\n";
    out_.flush();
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

void Autopilot::KeepSpeed() {
    if (Time::time < nextSpeedCheck_) return;
    nextSpeedCheck_ = Time::time + 0.5;
    GameObject* sliderObj = Named("SliderSpeed");
    if (!sliderObj || !sliderObj->activeInHierarchy()) return;
    auto* slider = sliderObj->GetComponent<Slider>();
    auto* rect = sliderObj->GetComponent<RectTransform>();
    if (!slider || !rect) return;
    float perUnit = GameControl::speed_traslate > 0 ? GameControl::speed_traslate : 5;
    float want = Mathf::Clamp(std::round(kCruise / perUnit), 1, slider->maxValue);
    if (slider->value() == want) return;
    // A tap on the slider's track where that value lies.
    auto r = rect->DrawnRect();
    float fraction = (want - slider->minValue) / (slider->maxValue - slider->minValue);
    Vec2 at{r.x0 + fraction * r.width(), (r.y0 + r.y1) * 0.5f};
    Pointer(pointer_, "down", at);
    Pointer(pointer_++, "up", at);
}

void Autopilot::Fly() {
    GameObject* dragon = Named("Dragon");
    GameObject* mouthObj = Named("Fuego");
    if (!dragon || !mouthObj) return;
    KeepSpeed();
    const Vec3 mouth = mouthObj->transform.position();
    const Vec3 forward = dragon->transform.forward();
    // Once a village has fallen the pilot goes on to the nearest standing one,
    // as a player would. After kVillagesPerGame it only flies there, burning
    // nothing, so that the clock runs out and a run plays whole games one
    // after another rather than one game that every burn keeps alive.
    const bool burning = GameControl::aldeas_destruidas_partida < kVillagesPerGame;
    Target t = burning ? ChooseTarget(mouth, forward) : Target{};
    if (t.kind == Target::Kind::None)
        if (const Terreno* next = FocusVillage(mouth); next && Flat(next->centro - mouth) > 40)
            t = {Target::Kind::Village, nullptr, next->centro + Vec3{0, kLowFlight, 0}, 0};
    chosen_ = t.object;
    SteerTowards(t, *dragon, mouth);
    bool aimed = (t.kind == Target::Kind::House || t.kind == Target::Kind::Villager) &&
                 InFlames(t, mouth, mouthObj->transform.forward());
    GameControl* gc = Controller();
    float charge = gc && gc->slider_fuego ? gc->slider_fuego->value() : 0;
    if (!breathing_ && aimed && charge > 0.45f) Breath(true);
    if (breathing_ && (!aimed || charge <= 0.0f)) Breath(false);
}

void Autopilot::SteerTowards(const Target& t, GameObject& dragon, Vec3 mouth) {
    const Vec3 forward = dragon.transform.forward();
    // With nothing to burn and nowhere to go it keeps turning, circling where it is.
    Vec3 aim = t.kind != Target::Kind::None ? t.aim : mouth + Vec3{forward.z, 0, -forward.x} * 50.0f;
    Vec3 d = aim - mouth;
    float turn = WrapDegrees(Heading(d) - Heading(forward));
    float horizontal = Mathf::Clamp(turn / 12.0f, -1, 1);
    // Too close to turn onto: fly on and come back round, far enough out that
    // the way back is head-on rather than one more lap round it.
    if (t.kind == Target::Kind::None || t.object != openingFrom_.get()) openingFrom_ = ObjRef();
    if (Flat(d) < 1.6f * TurnRadius() && std::fabs(turn) > 75 && t.object) openingFrom_ = t.object;
    if (openingFrom_ && Flat(d) > 2.2f * TurnRadius()) openingFrom_ = ObjRef();
    if (openingFrom_ || (Flat(d) < 1.6f * TurnRadius() && std::fabs(turn) > 75)) horizontal = 0.08f;

    auto* dc = dragon.GetComponent<DragonControl>();
    float pitch = dc ? dc->camaraPitchX : 0;
    float vertical = Mathf::Clamp((WantedPitch(t, mouth) - pitch) / 3.0f, -1, 1) * static_cast<float>(GameControl::ejeY);
    Steer(horizontal, vertical);
}

float Autopilot::WantedPitch(const Target& t, Vec3 mouth) const {
    if (t.kind == Target::Kind::None) return kRestPitch;
    Vec3 d = t.aim - mouth;
    // On the way, down to the lowest height; near, the flames' axis onto the target.
    if (Flat(d) > 35) return mouth.y > kLowFlight + 6 ? kDive : kRestPitch;
    // Measured rather than known: how far the jaw points below the nose.
    GameObject* dragon = Named("Dragon");
    GameObject* mouthObj = Named("Fuego");
    float tilt = dragon && mouthObj ? Dip(mouthObj->transform.forward()) - Dip(dragon->transform.forward()) : 0;
    return Mathf::Clamp(Dip(d) - tilt, -35.0f, kDive);
}

bool Autopilot::InFlames(const Target& t, Vec3 mouth, Vec3 breath) const {
    Vec3 d = t.aim - mouth;
    float distance = d.Magnitude();
    if (distance > kReach || distance < 1) return false;
    float cosine = Vec3::Dot(d / distance, breath.Normalized());
    return cosine > Mathf::Cos(kConeHalf * Mathf::Deg2Rad);
}

const Terreno* Autopilot::FocusVillage(Vec3 from) const {
    // The village already under fire comes first, then the nearest standing one.
    const Terreno* best = nullptr;
    float bestCost = 0;
    GameControl* gc = Controller();
    if (!gc) return nullptr;
    for (GameObject* tile : gc->Terrenos) {
        auto* t = tile->GetComponent<Terreno>();
        if (!t || t->aldea_destruida) continue;
        bool begun = t->elementos_destruidos < Terreno::kCampesinos + Terreno::kArqueros;
        for (const ObjRef& h : t->_Casas)
            if (h)
                if (auto* c = h->GetComponent<Casa>(); c && c->capturado) begun = true;
        float cost = Flat(t->centro - from) * (begun ? 0.3f : 1.0f);
        if (!best || cost < bestCost) {
            best = t;
            bestCost = cost;
        }
    }
    return best;
}

Autopilot::Target Autopilot::ChooseTarget(Vec3 mouth, Vec3 forward) const {
    Target best;
    const Terreno* focus = FocusVillage(mouth);
    const float turnRadius = TurnRadius();
    const float turnRate = TurnRate();
    const float heading = Heading(forward);
    const GameObject* chosen = chosen_.get();
    auto consider = [&](Target::Kind kind, GameObject* object, Vec3 aim, float weight) {
        Vec3 d = aim - mouth;
        float distance = Flat(d);
        // The way alone costs at least this much (what the turn adds cannot
        // lower it): a target already beaten on that is passed over.
        float way = distance / kCruise * weight;
        if (chosen == object) way *= 0.7f;
        if (best.kind != Target::Kind::None && way >= best.cost) return;
        float turn = std::fabs(WrapDegrees(Heading(d) - heading));
        // Seconds to get there: the way, the turn, and a loop for what is too close to turn onto.
        float cost = distance / kCruise + turn / turnRate;
        if (distance < 2.2f * turnRadius && turn > 50) cost += 4;
        cost *= weight;
        if (chosen == object) cost *= 0.7f;
        if (best.kind == Target::Kind::None || cost < best.cost) best = {kind, object, aim, cost};
    };
    GameControl* gc = Controller();
    if (!gc) return best;
    for (GameObject* tile : gc->Terrenos) {
        auto* terreno = tile->GetComponent<Terreno>();
        if (!terreno) continue;
        float away = terreno == focus ? 1.0f : 3.0f;
        for (const ObjRef& v : terreno->_Personajes) {
            auto* p = v ? v->GetComponent<Personaje>() : nullptr;
            if (p && Burnable(*p)) consider(Target::Kind::Villager, v.get(), v->transform.position() + Vec3{0, 1, 0}, away);
        }
        for (const ObjRef& h : terreno->_Casas) {
            auto* c = h ? h->GetComponent<Casa>() : nullptr;
            if (c && !c->capturado) consider(Target::Kind::House, h.get(), h->transform.position() + Vec3{0, 3, 0}, 1.3f * away);
        }
    }
    return best;
}

void Autopilot::Steer(float horizontal, float vertical) {
    if (run_.store().GetString("control") == "acelerometro") {
        // The tilt that reads as this steering, with the device held upright-ish.
        float c30 = Mathf::Cos(30 * Mathf::Deg2Rad);
        ScriptAction a;
        a.kind = ScriptAction::Kind::Accel;
        a.values[0] = horizontal / 1.5f;
        a.values[1] = vertical / (1.5f * c30);
        a.values[2] = 0;
        run_.Apply(a);
        return;
    }
    for (auto [axis, value] : {std::pair{"Horizontal", horizontal}, std::pair{"Vertical", vertical}}) {
        ScriptAction a;
        a.kind = ScriptAction::Kind::Axis;
        a.name = axis;
        a.values[0] = value;
        run_.Apply(a);
    }
}

void Autopilot::Breath(bool on) {
    if (on == breathing_) return;
    GameObject* button = Named("BtFuego");
    if (!button) return;
    if (on && !button->activeInHierarchy()) return;
    breathing_ = on;
    Vec2 at;
    if (UiSystem::CentreOf(*button, at)) Pointer(kBreathPointer, on ? "down" : "up", at);
}
