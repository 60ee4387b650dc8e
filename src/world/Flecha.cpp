#include "world/Flecha.h"

#include "game/GameControl.h"
#include "platform/Collider.h"
#include "platform/Device.h"
#include "platform/KeyValueStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "services/Prefs.h"
#include "services/SoundManager.h"

void Flecha::OnEnable() {
    tiempo_vida = kVida;
    Dragon = scene().FindWithTag("Player");
    // Aimed once: the arrow does not follow the dragon after it leaves the bow.
    dir = Dragon ? Dragon->transform.position() + Vec3{0, kAlturaBlanco, 0} - transform().position() : Vec3{};
}

void Flecha::Update() {
    transform().Translate(dir.Normalized() * speed * Time::deltaTime);
    tiempo_vida -= Time::deltaTime;
    if (tiempo_vida <= 0) gameObject().SetActive(false);
}

void Flecha::OnTriggerEnter(Collider& colisionado) {
    if (GameControl::estado != GameControl::Estado::play) return;
    GameObject& tocado = colisionado.gameObject();
    if (tocado.tag != "Player") return;

    Services& s = services();
    if (s.device && s.store && s.store->GetInt(Prefs::vibracion) == 1) s.device->Vibrate(kVibracionMs);
    GameControl::tiempo -= GameControl::tiempo_daño;
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(Sounds::dañoDragon);
    // DragonControl answers this message by starting its blink from the first
    // step (opaque, count 0); a message keeps the world free of the dragon's header.
    tocado.SendMessage("Parpadear");
    gameObject().SetActive(false);
}
