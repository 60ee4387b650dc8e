#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Texture.h"
#include "services/SoundManager.h"

class Animator;
class CanvasGameover;
class Image;
class ParticleSystem;
class Slider;
class Text;

// The spine of the game: its states, the shared state every component reads
// and writes, start-up, the clock, the start and end of a game, the panel
// slides, the menu navigation, the breath gauge and the skin unlocks.
class GameControl : public Component {
public:
    enum class Estado { presentacion = 0, inicio = 1, play = 2, pausa = 3, gameover = 4 };
    enum class TipoAvatar { arquero = 0, campesino = 1 };

    // ---- Shared class-wide state ----
    static inline Estado estado = Estado::presentacion;
    static inline float speed_traslate = 5;
    static inline int ejeY = 1;
    static inline float tiempo = 0;
    static inline int puntos = 0;
    static inline float tiempo_daño = 20;
    static inline bool animandoCanvas = false;
    static inline GameObject* CanvasActivado = nullptr;
    static inline int aldeas_destruidas_partida = 0;
    static inline Sound_fuego DragonFuego = Sound_fuego::fuego;
    static inline int radio = 10000;
    // The 3D title's place in the scene: the hidden one, 3 units above where it shows.
    static constexpr float kTitleHiddenY = 13.5f;

    // ---- Class-wide function references, bound on the first frame ----
    static inline std::function<Routine(Transform&)> playEfectoClick;
    static inline std::function<Routine(std::string)> aviso;
    static inline std::function<Routine()> gameover;
    static inline std::function<bool()> crono;
    static inline std::function<void()> Activar_BarraFuego;
    static inline std::function<void()> Open_Records;
    static inline std::function<void()> Open_CambiarNombre;
    static inline std::function<void()> Open_Teclas;

    // Puts every class-wide field back to its default (a new scene in the same process).
    static void ResetClassState();

    // ---- Scene references ----
    GameObject* Canvas_Joystick = nullptr;
    GameObject* Canvas_Fondo = nullptr;
    GameObject* Canvas_BtBack = nullptr;
    GameObject* Canvas_BtPlay = nullptr;
    GameObject* Canvas_Menu = nullptr;
    GameObject* Canvas_Creditos = nullptr;
    GameObject* Canvas_ComoJugar = nullptr;
    GameObject* Canvas_Configurar = nullptr;
    GameObject* Canvas_Apariencia = nullptr;
    GameObject* Canvas_Records = nullptr;
    GameObject* Canvas_Market = nullptr;
    GameObject* Canvas_Juego = nullptr;
    GameObject* Canvas_Nombre = nullptr;
    GameObject* Canvas_Teclas = nullptr;  // the controls: fullscreen and the keys, opened from the settings
    GameObject* Canvas_Avisos = nullptr;
    Text* TMP_aviso = nullptr;
    GameObject* SliderSpeed = nullptr;
    GameObject* Canvas_Gameover = nullptr;
    ObjRef TMP_Cindervale;
    GameObject* Dragon = nullptr;
    ParticleSystem* Fuego = nullptr;
    Animator* animatorDragon = nullptr;
    Text* tx_crono = nullptr;
    Text* tx_Puntos = nullptr;
    int minutos = 0, segundos = 0;
    GameObject* TerrenoBase = nullptr;
    std::vector<GameObject*> Terrenos;
    GameObject* CamGameover = nullptr;
    GameObject* CamPlayer = nullptr;
    Slider* slider_fuego = nullptr;
    std::vector<GameObject*> slider_bolas;
    bool fuego_activado = false;
    Image* img_sonido = nullptr;
    std::shared_ptr<Texture> img_sonido_on, img_sonido_off;
    // The game-over panel's result.
    CanvasGameover* resultado = nullptr;

    // ---- Hooks ----
    void Awake() override;
    void Start() override;

    // ---- Game flow (GameControl.cpp) ----
    void BtPlayOnClick(Transform& pos);
    void BtPausaOnClick(Transform& pos);
    Routine Presentacion();
    void PlayNuevo();
    void PlayPausar();
    Routine CamaraPosicionJugar();
    bool Crono();
    Routine GameOver();
    Routine CheckAnimationName(std::string CurrentAnim, std::function<void()> Oncomplete);
    Routine CheckAnimationCompleted(std::string CurrentAnim, std::function<void()> Oncomplete);
    // The clock's text for a time in seconds: "{0:00}:{1:00}" of minutes and seconds.
    static std::string FormatCrono(float seconds, int* minutes = nullptr, int* secs = nullptr);

    static Vec2 GetPosOnCircle(float angleDegrees, float radius);
    static float Distancia(Vec3 v1, Vec3 v2);
    static float DistanciaPow(Vec3 pos);

    // ---- Panel slides (PanelSlides.cpp) ----
    Routine Animar_Canvas(GameObject* canvas, std::string accion, float posicion, bool activar);
    Routine Animar_TMP3D(bool mostrar);
    void SlideIn(GameObject* canvas, const std::string& accion, float posicion);
    void SlideOut(GameObject* canvas, const std::string& accion, float posicion);
    void FadeFondoIn(float alpha);
    void FadeFondoOut();

    // ---- Menu navigation and notices (GameControlMenu.cpp) ----
    void MostrarCanvas(GameObject* Canvas, float fondo);
    void BtCreditosOnClick(Transform& pos);
    void BtComoJugarOnClick(Transform& pos);
    void BtConfigurarOnClick(Transform& pos);
    void BtAparienciaOnClick(Transform& pos);
    void BtRecordsOnClick(Transform& pos);
    void BtMarketOnClick(Transform& pos);
    void BtBackOnClick(Transform& pos);
    void BtSonidoOnClick(Transform& pos);
    void BtExitOnClick();
    Routine EfectoClickBoton(Transform& pos);
    Routine Aviso(std::string tx);
    void OpenRecords();
    void OpenCambiarNombre();
    void OpenTeclas();

    // ---- Breath gauge (GameControlBreath.cpp) ----
    void OnDownBtFuego();
    void OnUpBtFuego();
    void ActivarBarraSliderFuego();

    // ---- Scoring, unlocks and adverts (Unlocks.cpp) ----
    void Desbloqueos();
    void InitAds();
    // After a game (trasResultado), the advert comes only while the result still shows.
    Routine OpenAds(float delay_publicidad, bool trasResultado = false);
    // Seconds the game-over card stands whole before an advert may cover it:
    // its 0.8 s slide and time to read the score.
    static constexpr float kResultadoVisto = 3;

private:
    int partidasEmpezadas_ = 0;  // games started from the menu or the result
    void SetDragonFuegoFromStore();
    void UnlockSkin(const std::string& flagKey, const std::string& nameKey);
};
