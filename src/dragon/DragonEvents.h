#pragma once
#include "platform/Component.h"
#include "services/SoundManager.h"

class Image;
class ParticleSystem;

// The moments of the dragon's animations, called by name from their events:
// the sounds of wing beats, bites, roars, snores and the strike at the
// viewer, the short breath of fire of the opening, and the flash of the
// glass overlay as the strike hits the screen. The attacks keep quiet while
// a menu screen is open, the wing beats while the game is paused.
class DragonEvents : public Component {
public:
    DragonEvents();

    ParticleSystem* Fuego = nullptr;  // the breath the animation lights
    Image* Cristal = nullptr;         // the glass over the screen

    void Start() override;

    void PlaySoundAtackBasic();
    void PlaySoundRugido();
    void PlaySoundAtackCamara();
    void PlaySoundAleteo();
    void PlaySoundRoncar();
    void PlaySoundFuego();
    Routine Cristal_Animation();

    // How long the animated breath lasts, and the glass flash.
    static constexpr float kDuracionFuego = 2;
    static constexpr float kDuracionCristal = 0.7f;
    static constexpr float kDesvanecer = 4;  // fraction of the opacity lost per second

private:
    void StopFuego();
    static bool PanelAbierto();
    static void Sonar(Sounds sonido);
};
