/*
 * Moves the player between the menu and its panels, and shows notices and click effects.
 * MostrarCanvas swaps the menu for one panel and records it in CanvasActivado; BtBackOnClick reads
 * that field to put the menu back. The Open methods replace one open panel with another, leaving
 * the background and back button in place, and first check CanvasActivado because the player may
 * have moved on since.
 */
#include "game/GameControl.h"
#include "platform/AudioBackend.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"
#include "screens/CanvasRecords.h"
#include "world/Particulas.h"

// A call during a slide changes nothing, and the caller is not told, so whatever the caller does
// afterwards still happens. What leaves with the menu depends on estado: the 3D title before the
// first game, the game-over panel otherwise.
void GameControl::MostrarCanvas(GameObject* Canvas, float fondo) {
    if (animandoCanvas) return;
    SoundManager::Instance->PlaySound(Sounds::boton);
    SoundManager::Instance->PausarSoundAmbiente();
    CanvasActivado = Canvas;
    SlideOut(Canvas_Menu, "left", -200);
    SlideOut(Canvas_Menu, "right", 200);
    SlideOut(Canvas_BtPlay, "botom", -300);
    if (estado == Estado::inicio)
        StartRoutine(Animar_TMP3D(false));
    else
        SlideOut(Canvas_Gameover, "top", 300);
    FadeFondoIn(fondo);
    SlideIn(Canvas_BtBack, "left", 0);
    SlideIn(Canvas, "top", 0);
}

void GameControl::BtCreditosOnClick(Transform& pos) {
    StartRoutine(playEfectoClick(pos));
    MostrarCanvas(Canvas_Creditos, 0.98f);
}

void GameControl::BtComoJugarOnClick(Transform& pos) {
    StartRoutine(playEfectoClick(pos));
    MostrarCanvas(Canvas_ComoJugar, 0.98f);
}

void GameControl::BtConfigurarOnClick(Transform& pos) {
    StartRoutine(playEfectoClick(pos));
    MostrarCanvas(Canvas_Configurar, 0.98f);
}

void GameControl::BtAparienciaOnClick(Transform& pos) {
    StartRoutine(playEfectoClick(pos));
    MostrarCanvas(Canvas_Apariencia, 0.98f);
    // The advert comes even when a slide refused the opening.
    StartRoutine(OpenAds(0));
}

void GameControl::BtMarketOnClick(Transform& pos) {
    StartRoutine(playEfectoClick(pos));
    MostrarCanvas(Canvas_Market, 0.98f);
}

void GameControl::BtRecordsOnClick(Transform& pos) {
    StartRoutine(playEfectoClick(pos));
    // Without a stored name the name panel opens instead and no records are requested.
    if (store().GetString(Prefs::nombre).empty()) {
        MostrarCanvas(Canvas_Nombre, 0.98f);
        return;
    }
    TMP_aviso->text = Idiomas::GetString("cargando");
    // This makes Canvas_Avisos the active panel, which is what OpenRecords later looks for before
    // it shows the records.
    MostrarCanvas(Canvas_Avisos, 0.98f);
    // The request goes out even when a running slide refused the notice.
    Canvas_Records->SetActive(true);
    if (CanvasRecords::Instance) StartRoutine(CanvasRecords::Instance->GetDatos());
}

void GameControl::OpenRecords() {
    TMP_aviso->text = "";
    if (CanvasActivado != Canvas_Avisos) {
        // The player left the loading notice meanwhile.
        Canvas_Records->SetActive(false);
        return;
    }
    SlideOut(Canvas_Avisos, "top", -1000);
    // From here the back button closes the records and not the notice, which is already on its way
    // out.
    CanvasActivado = Canvas_Records;
    SlideIn(Canvas_Records, "top", 0);
}

void GameControl::OpenCambiarNombre() {
    // The edit button can be pressed while the settings screen slides away: after
    // back (the menu is coming, no back button would close the name panel) or
    // after a first press (the name panel is already coming).
    if (CanvasActivado != Canvas_Configurar) return;
    SlideOut(CanvasActivado, "top", -1000);
    CanvasActivado = Canvas_Nombre;
    SlideIn(Canvas_Nombre, "top", 0);
}

void GameControl::OpenTeclas() {
    // As the name panel: only from the settings screen standing still.
    if (CanvasActivado != Canvas_Configurar || !Canvas_Teclas || animandoCanvas) return;
    SoundManager::Instance->PlaySound(Sounds::boton);
    SlideOut(CanvasActivado, "top", -1000);
    CanvasActivado = Canvas_Teclas;
    SlideIn(Canvas_Teclas, "top", 0);
}

void GameControl::BtBackOnClick(Transform& pos) {
    if (animandoCanvas) return;
    StartRoutine(playEfectoClick(pos));
    SoundManager::Instance->StopSoundFuego();
    SoundManager::Instance->PlaySound(Sounds::boton);
    if (estado == Estado::inicio) SoundManager::Instance->SoundAmbiente();
    SlideIn(Canvas_Menu, "left", 0);
    SlideIn(Canvas_Menu, "right", 0);
    SlideIn(Canvas_BtPlay, "botom", 0);
    FadeFondoOut();
    SlideOut(Canvas_BtBack, "left", -200);
    if (CanvasActivado) SlideOut(CanvasActivado, "top", -1000);
    // Mirrors MostrarCanvas: the title returns before the first game and the result after one. In
    // a pause neither comes, because the menu and play button are enough to resume.
    if (estado == Estado::inicio)
        StartRoutine(Animar_TMP3D(true));
    else if (estado != Estado::pausa)
        SlideIn(Canvas_Gameover, "top", 0);
    // Cleared after its last use above. A null value also makes OpenRecords, OpenCambiarNombre and
    // OpenTeclas turn back if they are called once the menu is returning.
    CanvasActivado = nullptr;
}

void GameControl::BtSonidoOnClick(Transform& pos) {
    StartRoutine(playEfectoClick(pos));
    AudioBackend* audio = services().audio;
    // Any stored value other than 1 counts as muted here, so the press turns the sound on.
    if (store().GetInt(Prefs::volumen) == 1) {
        store().SetInt(Prefs::volumen, 0);
        img_sonido->sprite = img_sonido_off;
        if (audio) audio->SetPaused(true);
    } else {
        store().SetInt(Prefs::volumen, 1);
        SoundManager::Instance->PlaySound(Sounds::boton);
        img_sonido->sprite = img_sonido_on;
        if (audio) audio->SetPaused(false);
    }
    SoundManager::Instance->SoundAmbiente();
}

void GameControl::BtExitOnClick() {
    if (services().device) services().device->Quit();
}

// pos is a reference and is read before the wait, so the button need not outlast the effect. The
// effect itself is held by an ObjRef and tested again after the second, in case it was destroyed
// meanwhile.
Routine GameControl::EfectoClickBoton(Transform& pos) {
    if (!Particulas::Instance || !Particulas::Instance->EfectoClick) co_return;
    ObjRef efecto = Particulas::Instance->GetEfectoClick();
    Vec3 at = pos.position();
    efecto->transform.SetPosition({at.x, at.y, at.z - 1});
    efecto->transform.SetLocalScale({5, 5, 5});
    efecto->SetActive(true);
    if (auto* ps = efecto->GetComponent<ParticleSystem>()) ps->Play();
    co_await Wait(1);
    if (efecto) efecto->SetActive(false);
}

// The text is taken by value because callers such as UnlockSkin pass a local string that ends
// before the routine does. CanvasActivado is left alone, so the back button does not treat a
// notice as the open panel; it leaves by itself after 3 s.
Routine GameControl::Aviso(std::string tx) {
    TMP_aviso->text = tx;
    SlideIn(Canvas_Avisos, "top", 0);
    FadeFondoIn(0.6f);
    co_await Wait(3);
    SlideOut(Canvas_Avisos, "top", -1000);
    FadeFondoOut();
}
