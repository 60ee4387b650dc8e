/*
 * Plays sound along two paths: the ambient loop and the breath each own an audio source whose
 * volume is set directly, while notices go to the audio service as one-shots. Start needs both
 * sources assigned, because it sets the stored volumes on them before anything plays. The breath
 * and the notices share the volumenAvisos setting.
 */
#include "services/SoundManager.h"

#include "platform/AudioBackend.h"
#include "platform/KeyValueStore.h"
#include "platform/Scene.h"
#include "services/Prefs.h"

void SoundManager::Awake() { Instance = this; }

void SoundManager::Start() {
    audioSource->SetVolume(Prefs::Volume(store(), Prefs::volumenAmbiente));
    SoundAmbiente();
    audioSource_LanzarFuego->SetVolume(Prefs::Volume(store(), Prefs::volumenAvisos));
}

// Only a stored 1 counts as on; any other number means silence.
bool SoundManager::SwitchOn() const { return store().GetInt(Prefs::volumen) == 1; }

void SoundManager::SoundAmbiente() {
    if (SwitchOn())
        audioSource->Play();
    else
        audioSource->Stop();
}

void SoundManager::PausarSoundAmbiente() {
    if (SwitchOn()) audioSource->Pause();
}

void SoundManager::VolumenSoundAmbiente(float value) {
    store().SetFloat(Prefs::volumenAmbiente, value);
    audioSource->SetVolume(value);
}

// Only the breath's source needs the new value now, since PlayNotice reads the stored volume
// afresh for each notice.
void SoundManager::VolumenSoundAvisos(float value) {
    store().SetFloat(Prefs::volumenAvisos, value);
    audioSource_LanzarFuego->SetVolume(value);
}

std::shared_ptr<const AudioClip> SoundManager::ClipOf(Sounds s) const {
    switch (s) {
        case Sounds::aleteo: return aleteoDragon_MP3;
        case Sounds::atacar: return atackCamaraDragon_MP3;
        case Sounds::boton: return boton_mp3;
        case Sounds::dañoDragon: return dañoDragon_mp3;
        case Sounds::cristal: return cristal_mp3;
        case Sounds::muerde: return muerdeDragon_MP3;
        case Sounds::quemar: return quemar_mp3;
        case Sounds::roncar: return roncarDragon_MP3;
        case Sounds::rugido: return rugidoDragon_MP3;
        case Sounds::superado: return superado_mp3;
    }
    return nullptr;
}

void SoundManager::PlaySound(Sounds s) {
    // A clip that was never assigned gives null, so the notice is silently skipped.
    if (auto clip = ClipOf(s)) PlayNotice(*clip);
}

void SoundManager::PlayNotice(const AudioClip& clip) {
    if (!SwitchOn()) return;
    float volume = Prefs::Volume(store(), Prefs::volumenAvisos);
    Vec3 at = mainCamera ? mainCamera->position() : Vec3{};
    if (services().audio) services().audio->PlayOneShot(clip, at, volume);
}

void SoundManager::PlaySoundFuego(Sound_fuego s) {
    if (!SwitchOn()) return;
    // The clip is chosen before Play because one source serves all three breaths.
    switch (s) {
        case Sound_fuego::fuego: audioSource_LanzarFuego->SetClip(fuegoDragon_MP3); break;
        case Sound_fuego::sonico: audioSource_LanzarFuego->SetClip(sonico_MP3); break;
        case Sound_fuego::electrico: audioSource_LanzarFuego->SetClip(electrico_MP3); break;
    }
    if (SwitchOn()) audioSource_LanzarFuego->Play();
}

void SoundManager::StopSoundFuego() {
    if (SwitchOn()) audioSource_LanzarFuego->Stop();
}

const char* SoundManager::Name(Sounds s) {
    // The entries must stay in the order of the enum, because its value is the position: quemar is
    // 6 and picks the seventh name. There is no range check.
    static const char* names[] = {"aleteo", "atacar", "boton", "dañoDragon", "cristal",
                                  "muerde", "quemar", "roncar", "rugido", "superado"};
    return names[static_cast<int>(s)];
}

const char* SoundManager::Name(Sound_fuego s) {
    static const char* names[] = {"electrico", "sonico", "fuego"};
    return names[static_cast<int>(s)];
}
