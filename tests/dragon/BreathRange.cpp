/*
 * Sets up shots of the dragon's breath at chosen distances and holds the breath button for as long
 * as a test needs. The dragon is posed first, and points in the flames are then worked out from
 * where its mouth ended up, so those points hold only until the dragon moves. The button state is
 * remembered between calls, which lets pressing and releasing be repeated harmlessly.
 */
#include "BreathRange.h"

#include <cmath>

#include "dragon/DragonControl.h"
#include "platform/Collider.h"
#include "platform/ParticleSystem.h"
#include "platform/Slider.h"
#include "scene/models/FlightLift.h"
#include "world/Casa.h"
#include "world/Personaje.h"
#include "world/Terreno.h"

namespace {
// The pitch the dragon relaxes to: a dragon held there stays there.
constexpr float kRestPitch = 10;
}  // namespace

BreathRange::BreathRange(bool startGame) {
    if (startGame) game.StartGame();
}

GameObject& BreathRange::Dragon() const { return *game.Find("Dragon"); }
DragonControl& BreathRange::Control() const { return *game.Get<DragonControl>("Dragon"); }
ParticleSystem& BreathRange::Fuego() const { return *game.Get<ParticleSystem>("Fuego"); }
Terreno& BreathRange::Tile(int i) const { return *game.Get<Terreno>("Terreno" + std::to_string(i)); }
// Here and in the lookups below, at() throws on an index outside the tile's list.
GameObject& BreathRange::House(int i, int tile) const { return *Tile(tile)._Casas.at(static_cast<std::size_t>(i)); }
Casa& BreathRange::HouseRecord(int i, int tile) const { return *House(i, tile).GetComponent<Casa>(); }
GameObject& BreathRange::Villager(int i, int tile) const {
    return *Tile(tile)._Personajes.at(static_cast<std::size_t>(i));
}
Personaje& BreathRange::VillagerRecord(int i, int tile) const { return *Villager(i, tile).GetComponent<Personaje>(); }
GameObject& BreathRange::Bat(int i, int tile) const { return *Tile(tile).Murcielagos.at(static_cast<std::size_t>(i)); }

// The collider's centre in world space, or the object's own position if it has no collider.
Vec3 BreathRange::AimPoint(const GameObject& target) {
    const auto* c = target.GetComponent<Collider>();
    return c ? target.transform.TransformPoint(c->center) : target.transform.position();
}

// Shifts the object by the gap between its aim point and the goal, since the collider's centre may
// lie off the object's origin. With a centre 2 above the origin, a goal at height 25 puts the
// origin at 23.
void BreathRange::PlaceAt(GameObject& target, Vec3 at) {
    Vec3 now = AimPoint(target);
    target.transform.SetPosition(target.transform.position() + (at - now));
}

// Only the horizontal part of side counts: {1, 0, 0} gives a yaw of -90 degrees, so the dragon
// stands on the +x side facing -x.
void BreathRange::Aim(Vec3 target, float distance, Vec3 side) {
    // The dragon looks back along `side`, at the target.
    float yaw = std::atan2(-side.x, -side.z) * Mathf::Rad2Deg;
    DragonControl& dc = Control();
    dc.camaraPitchX = kRestPitch;
    dc.camaraPitchY = yaw;
    dc.camaraPitchZ = 0;
    Transform& dragon = Dragon().transform;
    dragon.SetRotation(Quat::Euler(kRestPitch, yaw, 0));
    // The figure, and the mouth with it, hangs by the dragon's attitude.
    if (auto* lift = Dragon().GetComponent<FlightLift>()) lift->Settle();
    const Transform& mouth = Fuego().transform();
    // Measured only after turning and settling, as both can move the mouth. Subtracting it below
    // places the mouth, not the dragon's origin, at the given distance from the target.
    Vec3 offset = mouth.position() - dragon.position();
    dragon.SetPosition(target - mouth.forward() * distance - offset);
}

// A negative right gives a point to the left of the flames' axis.
Vec3 BreathRange::InFlames(float distance, float right) const {
    const Transform& mouth = Fuego().transform();
    return mouth.position() + mouth.forward() * distance + mouth.right() * right;
}

void BreathRange::Press() {
    if (held_) return;
    game.Down("BtFuego");
    held_ = true;
}

void BreathRange::Release() {
    if (!held_) return;
    game.Up("BtFuego");
    held_ = false;
}

// Returns true as soon as done holds, with the button still down, so callers release it
// themselves. The limit is in game time and includes any pauses for refilling.
bool BreathRange::BreatheUntil(const std::function<bool()>& done, double seconds) {
    double end = Time::time + seconds;
    Slider& gauge = *game.gc().slider_fuego;
    Press();
    while (!done()) {
        if (Time::time >= end) return false;
        // The gauge ran dry or was too low for the press to light. Only letting go refills it;
        // from empty to 1.5 takes about 3 seconds at half a unit per second, within the 6 allowed.
        if (!Fuego().isEmitting()) {
            Release();
            if (!game.StepUntil([&] { return gauge.value() >= 1.5f; }, 6)) return false;
            Press();
            continue;
        }
        game.Step();
    }
    return true;
}
