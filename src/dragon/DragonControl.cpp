/*
 * Flies the dragon one frame at a time while the game's state is play, and does nothing in any
 * other state. Update reads the steering once, moves along the nose as the last rotation left it,
 * limits the height, and only then works the input into the angles. The three camaraPitch fields
 * are the real attitude: the rotation is rebuilt from them each play frame, so one set directly on
 * the transform is lost at the next. Speed arrives separately, through SliderSpeedOnChange. The
 * blink runs beside all this as a chain of routines that swap the material.
 */
#include "dragon/DragonControl.h"

#include <cmath>

#include "game/GameControl.h"
#include "platform/Animator.h"
#include "platform/Device.h"
#include "platform/FloatText.h"
#include "platform/KeyValueStore.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "services/Prefs.h"

namespace {
constexpr float kMinPitch = -40, kMaxPitch = 20;  // nose up 40, nose down 20
constexpr float kMaxRoll = 30;
constexpr float kRestPitch = 10;  // gliding slightly nose down
constexpr float kBaseOffset = 500;
constexpr float kTiltDegrees = 30, kTiltGain = 1.5f;
}  // namespace

DragonControl::DragonControl() {
    // An arrow that hits calls this by name.
    RegisterMessage("Parpadear", [this] { ActivarParpadeo(false, 0); });
}

void DragonControl::Update() {
    if (GameControl::estado != GameControl::Estado::play) return;
    Vec2 input = ReadSteering();
    int ejeY = GameControl::ejeY;
    MoveForward();
    ClampHeight();
    Steer(input, ejeY);
    Relax(input, ejeY);
    transform().SetRotation(Quat::Euler(camaraPitchX, camaraPitchY, camaraPitchZ));
    // Follows the move and the height limit, so the base is placed from the dragon's final
    // position in this frame.
    KeepBaseUnder();
    RunClockAndGauge();
}

Vec2 DragonControl::ReadSteering() const {
    KeyValueStore* prefs = services().store;
    if (prefs && prefs->GetString(Prefs::control) == "acelerometro") {
        Device* device = services().device;
        return SteeringFromAcceleration(device ? device->Acceleration() : Vec3{});
    }
    const Input& in = scene().input;
    return {in.GetAxis("Horizontal"), in.GetAxis("Vertical")};
}

Vec2 DragonControl::SteeringFromAcceleration(Vec3 a) {
    float rad = kTiltDegrees * Mathf::Deg2Rad;
    return {kTiltGain * a.x, kTiltGain * (a.y * Mathf::Cos(rad) - a.z * Mathf::Sin(rad))};
}

void DragonControl::MoveForward() {
    Transform& t = transform();
    t.SetPosition(t.position() + t.forward() * (Time::deltaTime * TraslateSpeed));
}

void DragonControl::ClampHeight() {
    Transform& t = transform();
    Vec3 p = t.position();
    float y = p.y;
    if (y < kMinHeight) y = kMinHeight;
    if (y > kMaxHeight) y = kMaxHeight;
    if (y != p.y) t.SetPosition({p.x, y, p.z});
}

void DragonControl::Steer(Vec2 input, int ejeY) {
    camaraPitchY += input.x * RotateSpeed;
    camaraPitchX = Mathf::Clamp(camaraPitchX + input.y * static_cast<float>(ejeY) * RotateSpeed, kMinPitch, kMaxPitch);
    // Roll runs against the turn and stops at 30 degrees, while the heading has no limit: full
    // input from level reaches -30 after 30 frames.
    camaraPitchZ = Mathf::Clamp(camaraPitchZ - input.x, -kMaxRoll, kMaxRoll);
}

void DragonControl::Relax(Vec2 input, int ejeY) {
    // Only a stick let go relaxes: a tilted phone never reads exactly 0.
    float t = Mathf::Clamp01(Time::deltaTime);
    // Closes a share of the gap equal to the frame time: at 0.02 s a pitch of 20 becomes 19.8. The
    // clamp on t keeps a frame longer than a second from overshooting the rest angle.
    if (input.y * static_cast<float>(ejeY) == 0) camaraPitchX += (kRestPitch - camaraPitchX) * t;
    if (input.x == 0) camaraPitchZ += (0 - camaraPitchZ) * t;
}

void DragonControl::KeepBaseUnder() {
    if (!TerrenoBase) return;
    Vec3 dragon = transform().position();
    Vec3 base = TerrenoBase->transform.position();
    TerrenoBase->transform.SetPosition({dragon.x - kBaseOffset, base.y, dragon.z - kBaseOffset});
}

void DragonControl::RunClockAndGauge() {
    if (GameControl::Activar_BarraFuego) GameControl::Activar_BarraFuego();
    if (!GameControl::crono || !GameControl::crono()) return;
    // Time is up: the dragon stops where it is and the landing takes over.
    if (SliderSpeed) SliderSpeed->SetValue(0);
    // This frame's rotation is already set, so the zeroed angles show only if Update rebuilds it
    // in a later play frame.
    camaraPitchX = camaraPitchY = camaraPitchZ = 0;
    if (GameControl::gameover) StartRoutine(GameControl::gameover());
}

// A slider value of 5 gives the animator a "speed" of 0.6 and a playback rate of 1.25. The label
// and animator may be missing; the flight speed is set regardless.
void DragonControl::SliderSpeedOnChange() {
    if (!SliderSpeed) return;
    float v = SliderSpeed->value();
    if (SliderTx) SliderTx->text = FormatNumber(v);
    if (animator) {
        animator->SetFloat("speed", v / 10 + 0.1f);
        animator->speed = (v / 10) * 0.5f + 1;
    }
    TraslateSpeed = v * GameControl::speed_traslate;
}

std::string DragonControl::FormatNumber(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    std::string s = FloatText::Shortest(v);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

void DragonControl::ActivarParpadeo(bool trasparente, int contador) { StartRoutine(Parpadear(trasparente, contador)); }

MeshRenderer* DragonControl::FirstRenderer() const { return gameObject().GetComponentInChildren<MeshRenderer>(); }

Routine DragonControl::Parpadear(bool trasparente, int contador) {
    if (trasparente && Trasparente && Opaco) {
        // The see-through dragon still wears the skin the player chose.
        Trasparente->textures = Opaco->textures;
        Trasparente->keywords = Opaco->keywords;
    }
    if (MeshRenderer* r = FirstRenderer()) r->material = trasparente ? Trasparente : Opaco;
    co_await Wait(0.1f);
    // Started with false and 0, the chain sets a material seven times, 0.1 s apart, for counts 0
    // to 6. Even counts are opaque, so it ends on Opaco; changing the limit by one would leave the
    // dragon see-through.
    if (contador <= 5) StartRoutine(Parpadear(!trasparente, contador + 1));
}
