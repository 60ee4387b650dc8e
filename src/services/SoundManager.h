#pragma once
#include <memory>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Component.h"

enum class Sounds { aleteo = 0, atacar, boton, dañoDragon, cristal, muerde, quemar, roncar, rugido, superado };
enum class Sound_fuego { electrico = 0, sonico = 1, fuego = 2 };

// Every sound of the game: the ambient loop, the breath while it lasts, and
// notices fired and forgotten. The switch "volumen" is read at every call,
// so the sound button takes effect everywhere at once.
class SoundManager : public Component {
public:
    static inline SoundManager* Instance = nullptr;
    static void ResetClassState() { Instance = nullptr; }

    AudioSource* audioSource_LanzarFuego = nullptr;
    std::shared_ptr<const AudioClip> electrico_MP3, sonico_MP3, fuegoDragon_MP3;
    AudioSource* audioSource = nullptr;
    std::shared_ptr<const AudioClip> boton_mp3, dañoDragon_mp3, quemar_mp3, superado_mp3, rugidoDragon_MP3,
        muerdeDragon_MP3, atackCamaraDragon_MP3, aleteoDragon_MP3, roncarDragon_MP3, cristal_mp3;
    // Where one-shot notices are placed: the main camera.
    Transform* mainCamera = nullptr;

    void SoundAmbiente();
    void PausarSoundAmbiente();
    void VolumenSoundAmbiente(float value);
    void VolumenSoundAvisos(float value);
    void PlaySound(Sounds clip);
    // A notice clip of the scene's own, played as PlaySound plays the named ones.
    void PlayNotice(const AudioClip& clip);
    void PlaySoundFuego(Sound_fuego clip);
    void StopSoundFuego();

    void Awake() override;
    void Start() override;

    static const char* Name(Sounds s);
    static const char* Name(Sound_fuego s);

private:
    bool SwitchOn() const;
    std::shared_ptr<const AudioClip> ClipOf(Sounds s) const;
};
