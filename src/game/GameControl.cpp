/*
 * Runs a game from the title to the result. The class-wide estado steers it: Presentacion sets
 * inicio, the camera turn that ends a new start sets play, and the pause and game-over steps set
 * their own values, which the play button reads to choose between resuming and starting afresh.
 * Slow steps are routines spread over frames, so estado can lag behind a press. Start binds the
 * class-wide functions to this object, so it must run before anything calls them.
 */
#include "game/GameControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Animator.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "services/Prefs.h"
#include "screens/CanvasGameover.h"
#include "world/Terreno.h"

// Class-wide fields outlive the object. The function references matter most: they capture a
// GameControl pointer, so one kept past its object would call into freed memory. Until Start binds
// them again they are empty, and calling an empty std::function throws.
void GameControl::ResetClassState() {
    estado = Estado::presentacion;
    speed_traslate = 5;
    ejeY = 1;
    tiempo = 0;
    puntos = 0;
    tiempo_daño = 20;
    animandoCanvas = false;
    CanvasActivado = nullptr;
    aldeas_destruidas_partida = 0;
    DragonFuego = Sound_fuego::fuego;
    radio = 10000;
    playEfectoClick = nullptr;
    aviso = nullptr;
    gameover = nullptr;
    crono = nullptr;
    Activar_BarraFuego = nullptr;
    Open_Records = nullptr;
    Open_CambiarNombre = nullptr;
    Open_Teclas = nullptr;
}

void GameControl::Awake() {
    if (services().device) services().device->KeepScreenOn(true);
    Prefs::WriteMissingDefaults(store());
}

void GameControl::Start() {
    playEfectoClick = [this](Transform& pos) { return EfectoClickBoton(pos); };
    aviso = [this](std::string tx) { return Aviso(std::move(tx)); };
    gameover = [this] { return GameOver(); };
    crono = [this] { return Crono(); };
    Activar_BarraFuego = [this] { ActivarBarraSliderFuego(); };
    Open_Records = [this] { OpenRecords(); };
    Open_CambiarNombre = [this] { OpenCambiarNombre(); };
    Open_Teclas = [this] { OpenTeclas(); };

    animatorDragon = Dragon->GetComponentInChildren<Animator>();

    for (GameObject* panel : {Canvas_Joystick, Canvas_Gameover, Canvas_Fondo, Canvas_BtBack, Canvas_BtPlay, Canvas_Juego,
                              Canvas_Menu, Canvas_Avisos})
        panel->SetActive(false);
    if (TMP_Cindervale) TMP_Cindervale->SetActive(false);
    SliderSpeed->SetActive(false);

    if (store().GetInt(Prefs::volumen) == 0) img_sonido->sprite = img_sonido_off;
    StartRoutine(Presentacion());
    SetDragonFuegoFromStore();
    InitAds();
}

void GameControl::SetDragonFuegoFromStore() {
    switch (store().GetInt(Prefs::dragon_selected)) {
        case 2: DragonFuego = Sound_fuego::sonico; break;
        case 4: DragonFuego = Sound_fuego::electrico; break;
        default: DragonFuego = Sound_fuego::fuego; break;
    }
}

Routine GameControl::Presentacion() {
    co_await Wait(10);
    estado = Estado::inicio;
    if (store().GetInt(Prefs::MostrarAlInicio) == 1) {
        // Cleared on use, so later launches open on the menu until something stores 1 again.
        store().SetInt(Prefs::MostrarAlInicio, 0);
        FadeFondoIn(0.8f);
        SlideIn(Canvas_BtBack, "left", 0);
        SlideIn(Canvas_ComoJugar, "top", 0);
        CanvasActivado = Canvas_ComoJugar;
    } else {
        SlideIn(Canvas_Menu, "left", 0);
        SlideIn(Canvas_Menu, "right", 0);
        SlideIn(Canvas_BtPlay, "botom", 0);
        StartRoutine(Animar_TMP3D(true));
    }
}

void GameControl::BtPlayOnClick(Transform& pos) {
    if (animandoCanvas) return;
    StartRoutine(playEfectoClick(pos));
    SoundManager::Instance->PlaySound(Sounds::boton);
    SoundManager::Instance->SoundAmbiente();
    SlideOut(Canvas_BtPlay, "botom", -300);
    if (estado == Estado::pausa)
        PlayPausar();
    else
        PlayNuevo();
}

// estado keeps its old value, inicio or gameover, throughout this method; play comes after both
// animation waits and the camera turn of just over 3 s.
void GameControl::PlayNuevo() {
    ++partidasEmpezadas_;
    tiempo = 151;
    // Crono takes off a frame at once: 0.016 s leaves 150.984, shown as 02:30. It also writes the
    // last game's puntos to the label, so the score is zeroed after it.
    Crono();
    puntos = 0;
    tx_Puntos->text = "0";
    SlideOut(Canvas_Menu, "left", -200);
    SlideOut(Canvas_Menu, "right", 200);
    SlideOut(Canvas_Gameover, "top", 300);
    if (estado == Estado::inicio) {
        // The first game of the run: the title leaves for good.
        StartRoutine(Animar_TMP3D(false));
        scene().Destroy(TMP_Cindervale.get(), 0.51f);
    }
    // The flags are cleared once Idle01 is playing, and the camera turns once the animator has
    // left it.
    StartRoutine(CheckAnimationName("Idle01", [this] {
        animatorDragon->SetBool("gameover", false);
        animatorDragon->SetBool("inicio", false);
        StartRoutine(CheckAnimationCompleted("Idle01", [this] { StartRoutine(CamaraPosicionJugar()); }));
    }));
}

Routine GameControl::CamaraPosicionJugar() {
    Vec3 euler = Dragon->transform.eulerAngles();
    Quat target = Quat::Euler(euler.x, euler.y + 180, euler.z);
    CamGameover->SetActive(false);
    CamPlayer->SetActive(true);
    float elapsed = 0;
    do {
        Transform& t = Dragon->transform;
        // Each frame closes a share of the angle left, 0.025 at 60 frames a second, so about 1%
        // remains after 3 s and the exact rotation is set after the loop. The clamp stops a very
        // long frame from overshooting.
        t.SetRotation(Quat::Nlerp(t.rotation(), target, Mathf::Clamp01(1.5f * Time::deltaTime)));
        co_await NextFrame();
        elapsed += Time::deltaTime;
    } while (elapsed <= 3);
    Dragon->transform.SetRotation(target);
    if (store().GetString(Prefs::control) == "joystick") Canvas_Joystick->SetActive(true);
    SliderSpeed->SetActive(true);
    SlideIn(Canvas_Juego, "top", 0);
    SlideIn(Canvas_Juego, "botom", 0);
    estado = Estado::play;
}

// tiempo, puntos and the cameras stay untouched, so the game goes on where it stopped. The control
// scheme is read again because the settings can be opened from the paused menu.
void GameControl::PlayPausar() {
    if (store().GetString(Prefs::control) == "joystick") Canvas_Joystick->SetActive(true);
    SliderSpeed->SetActive(true);
    SlideIn(Canvas_Juego, "top", 0);
    SlideIn(Canvas_Juego, "botom", 0);
    SlideOut(Canvas_Menu, "left", -200);
    SlideOut(Canvas_Menu, "right", 200);
    estado = Estado::play;
}

void GameControl::BtPausaOnClick(Transform& pos) {
    if (animandoCanvas) return;
    StartRoutine(playEfectoClick(pos));
    estado = Estado::pausa;
    SoundManager::Instance->PlaySound(Sounds::boton);
    SoundManager::Instance->PausarSoundAmbiente();
    SlideOut(Canvas_Juego, "top", 200);
    SlideOut(Canvas_Juego, "botom", -300);
    Canvas_Joystick->SetActive(false);
    SliderSpeed->SetActive(false);
    SlideIn(Canvas_Menu, "left", 0);
    SlideIn(Canvas_Menu, "right", 0);
    SlideIn(Canvas_BtPlay, "botom", 0);
}

// Both parts are cut towards zero, not rounded: 125.7 gives 2 and 5, shown as 02:05. A negative
// time keeps its sign in each nonzero part, so -3.5 gives 00:-03. Either pointer may be null.
std::string GameControl::FormatCrono(float seconds, int* minutes, int* secs) {
    int m = static_cast<int>(std::trunc(seconds / 60.0f));
    int s = static_cast<int>(std::trunc(std::fmod(seconds, 60.0f)));
    if (minutes) *minutes = m;
    if (secs) *secs = s;
    // Each number at least two digits, a minus sign in front of a negative one.
    auto two = [](int v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, v < 0 ? "-%02d" : "%02d", v < 0 ? -v : v);
        return std::string(buf);
    };
    return two(m) + ":" + two(s);
}

// Must run once per frame of play, since each call takes a whole frame off the clock. It returns
// true once tiempo is zero or below and leaves ending the game to its caller.
bool GameControl::Crono() {
    tiempo -= Time::deltaTime;
    tx_crono->text = FormatCrono(tiempo, &minutos, &segundos);
    tx_Puntos->text = std::to_string(puntos);
    return tiempo <= 0;
}

Routine GameControl::GameOver() {
    estado = Estado::gameover;
    SoundManager::Instance->PausarSoundAmbiente();
    // Read before the new score can overwrite it, as the panel is told whether the record fell. A
    // tie does not count: 40 scored against 40 stored writes nothing and passes false.
    const int mejorAntes = store().GetInt(Prefs::best_score);
    if (mejorAntes < puntos) store().SetInt(Prefs::best_score, puntos);
    // The result as the game ended, before the unlocks take the villages' count back to 0.
    if (resultado) resultado->Mostrar(puntos, std::max(mejorAntes, puntos), mejorAntes < puntos, aldeas_destruidas_partida);
    Canvas_Joystick->SetActive(false);
    SliderSpeed->SetActive(false);
    SlideOut(Canvas_Juego, "top", 200);
    SlideOut(Canvas_Juego, "botom", -300);
    animatorDragon->speed = 1;
    Fuego->Stop();
    animatorDragon->SetBool("gameover", true);
    FadeFondoIn(0.9f);
    TerrenoBase->transform.SetPosition({-350, -1, -350});
    for (GameObject* tile : Terrenos)
        if (auto* terreno = tile->GetComponent<Terreno>()) terreno->ReiniciarTerreno();
    Transform& dragon = Dragon->transform;
    dragon.SetPosition({151, dragon.position().y, 163});
    dragon.SetRotation(Quat::Euler(0, 180, 0));
    const Vec3 landing{151, 0, 164};
    FadeFondoOut();
    CamGameover->SetActive(true);
    CamPlayer->SetActive(false);
    float elapsed = 0;
    do {
        Vec3 p = dragon.position();
        // The glide slows as it nears the ground: at 60 frames a second, a drop of 30 units has
        // under 0.1 left after 3 s, which the assignment after the loop closes.
        dragon.SetPosition(p + (landing - p) * Mathf::Clamp01(2 * Time::deltaTime));
        co_await NextFrame();
        elapsed += Time::deltaTime;
    } while (elapsed <= 3);
    dragon.SetPosition(landing);
    SoundManager::Instance->PlaySound(Sounds::superado);
    SlideIn(Canvas_Menu, "left", 0);
    SlideIn(Canvas_Menu, "right", 0);
    SlideIn(Canvas_BtPlay, "botom", 0);
    SlideIn(Canvas_Gameover, "top", 0);
    Desbloqueos();
}

// Polls once per frame with no timeout, so Oncomplete waits for as long as the state is not
// entered. The arguments are taken by value because the routine can outlive the caller's own.
Routine GameControl::CheckAnimationName(std::string CurrentAnim, std::function<void()> Oncomplete) {
    while (animatorDragon->CurrentStateName() != CurrentAnim) co_await NextFrame();
    if (Oncomplete) Oncomplete();
}

// Waits for the state to be left, not for its clip to end. If CurrentAnim is not playing at the
// first check, Oncomplete runs without any wait, so PlayNuevo first waits for the state to begin.
Routine GameControl::CheckAnimationCompleted(std::string CurrentAnim, std::function<void()> Oncomplete) {
    while (animatorDragon->CurrentStateName() == CurrentAnim) co_await NextFrame();
    if (Oncomplete) Oncomplete();
}

// Angle 0 lies on the positive x axis and 90 on the positive y axis, so 90 degrees with radius 2
// gives about (0, 2).
Vec2 GameControl::GetPosOnCircle(float angleDegrees, float radius) {
    float theta = angleDegrees * 3.1415927f / 180.0f;
    return {radius * Mathf::Cos(theta), radius * Mathf::Sin(theta)};
}

// This is the squared distance, with no root taken: (0, 0, 0) and (3, 4, 0) give 25, to be
// compared with a squared range.
float GameControl::Distancia(Vec3 v1, Vec3 v2) {
    float dx = v1.x - v2.x, dy = v1.y - v2.y, dz = v1.z - v2.z;
    return dx * dx + dy * dy + dz * dz;
}

float GameControl::DistanciaPow(Vec3 pos) { return pos.x * pos.x + pos.y * pos.y + pos.z * pos.z; }
