#pragma once
#include <cmath>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ParticleSystem.h"
#include "world/Casa.h"
#include "world/Murcielago.h"
#include "world/Personaje.h"
#include "world/Terreno.h"

// Small readers of the world's state, shared by the world tests.
namespace probe {

inline Personaje& Villager(const Terreno& t, int i) { return *t._Personajes.at(i)->GetComponent<Personaje>(); }
inline GameObject& VillagerObject(const Terreno& t, int i) { return *t._Personajes.at(i).get(); }
inline Casa& House(const Terreno& t, int i) { return *t._Casas.at(i)->GetComponent<Casa>(); }
inline GameObject& HouseObject(const Terreno& t, int i) { return *t._Casas.at(i).get(); }
inline Murcielago& Bat(const Terreno& t, int i) { return *t.Murcielagos.at(i)->GetComponent<Murcielago>(); }
inline GameObject& BatObject(const Terreno& t, int i) { return *t.Murcielagos.at(i).get(); }
inline ParticleSystem& Fire(const Casa& c) { return *c.fuego->GetComponent<ParticleSystem>(); }

inline float Radius(Vec3 p, Vec3 centre) { return std::hypot(p.x - centre.x, p.z - centre.z); }

// The angle of `p` around `centre`, measured from +x towards +z, in [0, 360).
inline float Angle(Vec3 p, Vec3 centre) {
    float a = std::atan2(p.z - centre.z, p.x - centre.x) * Mathf::Rad2Deg;
    return a < 0 ? a + 360 : a;
}

// The difference a - b folded into (-180, 180].
inline float AngleDiff(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

// How well the object's forward axis points at `target` (1: exactly).
inline float Facing(const GameObject& g, Vec3 target) {
    return Vec3::Dot(g.transform.forward(), (target - g.transform.position()).Normalized());
}

// The point reached by turning `p` about the vertical through `centre`:
// a positive turn carries +z towards +x.
inline Vec3 TurnedAbout(Vec3 p, Vec3 centre, float degrees) {
    return centre + Quat::AngleAxis(degrees, Vec3::Up()) * (p - centre);
}

inline std::vector<bool> ActiveFlags(const std::vector<ObjRef>& objects) {
    std::vector<bool> out;
    for (const ObjRef& o : objects) out.push_back(o && o->activeSelf());
    return out;
}

}  // namespace probe
