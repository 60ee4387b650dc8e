/*
 * Assembles the game's whole object tree in one scene and then connects its parts. Build clears
 * the class-wide state, creates the controller's host object with its services, and lets each
 * builder add its own objects. Only then do the wiring steps run, because they find their targets
 * by name and need them to exist. One and OneComponent make those lookups strict: a wrong name or
 * component stops the build with a logic_error instead of leaving an empty pointer for play time.
 * WireGameControl comes last and fills the controller's fields, the hint and device helpers, and
 * the button handlers.
 */
#include "scene/GameSceneBuilder.h"

#include <stdexcept>

#include "game/GameControl.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "services/HouseAdverts.h"
#include "services/Idiomas.h"
#include "services/Publicidad.h"
#include "services/SoundManager.h"
#include "scene/AdvertBuilder.h"
#include "scene/Icons.h"
#include "scene/PlayFeedback.h"
#include "scene/VillageGuide.h"
#include "scene/SoundBank.h"
#include "scene/UiBuilder.h"
#include "screens/CanvasGameover.h"
#include "screens/HudDispositivo.h"
#include "screens/PistasJuego.h"
#include "scene/UiKit.h"
#include "scene/models/CameraRig.h"
#include "scene/models/GroundShadow.h"
#include "screens/CanvasApariencia.h"
#include "screens/CanvasRecords.h"
#include "world/Particulas.h"
#include "scene/DragonBuilder.h"
#include "scene/WorldBuilder.h"

namespace {
// The one object of this name; the scene's names are unique where the game refers to them.
GameObject* One(Scene& scene, const std::string& name) {
    // Zero matches and duplicates both throw, so a caller can dereference the result without a
    // check. Giving a second object a name that is looked up here therefore breaks the build of
    // the scene.
    auto found = scene.FindAll(name);
    if (found.size() != 1) throw std::logic_error("scene: expected one object named " + name);
    return found.front();
}

// Two failures are told apart: One throws when the name is missing or repeated, and this throws
// when the object exists without a T. The result is never null.
template <typename T>
T* OneComponent(Scene& scene, const std::string& name) {
    T* c = One(scene, name)->GetComponent<T>();
    if (!c) throw std::logic_error("scene: " + name + " lacks its component");
    return c;
}

// The two looping sources sit on child objects of the host. Only the ambient one gets its clip
// here; the breath source starts without one, and the remaining clips are just stored in the
// manager's fields.
void BuildSound(Scene& scene, GameObject* host) {
    auto* sm = host->AddComponent<SoundManager>();
    GameObject* ambient = scene.CreateObject("AudioAmbiente", host);
    sm->audioSource = ambient->AddComponent<AudioSource>();
    sm->audioSource->loop = true;
    sm->audioSource->SetClip(SoundBank::Make("ambiente"));
    GameObject* breath = scene.CreateObject("AudioFuego", host);
    sm->audioSource_LanzarFuego = breath->AddComponent<AudioSource>();
    sm->audioSource_LanzarFuego->loop = true;
    sm->electrico_MP3 = SoundBank::Make("electrico");
    sm->sonico_MP3 = SoundBank::Make("sonico");
    sm->fuegoDragon_MP3 = SoundBank::Make("fuego");
    sm->boton_mp3 = SoundBank::Make("boton");
    sm->dañoDragon_mp3 = SoundBank::Make("dañoDragon");
    sm->quemar_mp3 = SoundBank::Make("quemar");
    sm->superado_mp3 = SoundBank::Make("superado");
    sm->rugidoDragon_MP3 = SoundBank::Make("rugido");
    sm->muerdeDragon_MP3 = SoundBank::Make("muerde");
    sm->atackCamaraDragon_MP3 = SoundBank::Make("atacar");
    sm->aleteoDragon_MP3 = SoundBank::Make("aleteo");
    sm->roncarDragon_MP3 = SoundBank::Make("roncar");
    sm->cristal_mp3 = SoundBank::Make("cristal");
}

void BuildCameras(Scene& scene) { CameraRig::Build(scene); }

void BuildTitle(Scene& scene) {
    // The 3D title stands 3 units above where it shows; the menu lowers it into view.
    GameObject* title = scene.CreateObject("TMP_Cindervale");
    auto* text = title->AddComponent<TextMesh>();
    text->text = "Emberkeep";
    text->size = 2.5f;
    // Molten gold with a deep ember rim, as the breath's own glow.
    text->color = {1.0f, 0.76f, 0.22f, 1};
    text->outline = {0.36f, 0.06f, 0.02f, 1};
    // The hidden height comes from GameControl's own constant, so the start position set here and
    // the controller's idea of "hidden" cannot drift apart.
    title->transform.SetPosition({151, GameControl::kTitleHiddenY, 160});
    title->transform.SetRotation(Quat::Euler(0, 180, 0));
}

// Needs the panels, cameras, dragon, terrain and title in place, since nearly every line is a
// strict lookup that throws when its object is absent.
void WireGameControl(Scene& scene, GameControl& gc) {
    gc.Canvas_Joystick = One(scene, "Canvas_Joystick");
    gc.Canvas_Fondo = One(scene, "Canvas_Fondo");
    gc.Canvas_BtBack = One(scene, "Canvas_BtBack");
    gc.Canvas_BtPlay = One(scene, "Canvas_BtPlay");
    gc.Canvas_Menu = One(scene, "Canvas_Menu");
    gc.Canvas_Creditos = One(scene, "Canvas_Creditos");
    gc.Canvas_ComoJugar = One(scene, "Canvas_ComoJugar");
    gc.Canvas_Configurar = One(scene, "Canvas_Configurar");
    gc.Canvas_Apariencia = One(scene, "Canvas_Apariencia");
    gc.Canvas_Records = One(scene, "Canvas_Records");
    gc.Canvas_Market = One(scene, "Canvas_Market");
    gc.Canvas_Juego = One(scene, "Canvas_Juego");
    gc.Canvas_Nombre = One(scene, "Canvas_Nombre");
    gc.Canvas_Teclas = One(scene, "Canvas_Teclas");
    gc.Canvas_Avisos = One(scene, "Canvas_Avisos");
    gc.TMP_aviso = OneComponent<Text>(scene, "TMP_aviso");
    gc.SliderSpeed = One(scene, "SliderSpeed");
    gc.Canvas_Gameover = One(scene, "Canvas_Gameover");
    gc.TMP_Cindervale = One(scene, "TMP_Cindervale");
    gc.Dragon = One(scene, "Dragon");
    // The emitter hangs below the dragon rather than on it, so the search goes down through its
    // children.
    gc.Fuego = gc.Dragon->GetComponentInChildren<ParticleSystem>();
    gc.tx_crono = OneComponent<Text>(scene, "tx_crono");
    gc.tx_Puntos = OneComponent<Text>(scene, "tx_Puntos");
    gc.TerrenoBase = One(scene, "TerrenoBase");
    // Terrain tiles are the lenient case: a missing number is skipped and the first of several
    // matches is taken. The list can thus hold fewer than four entries, and if "Terreno1" were
    // absent, index 1 would hold "Terreno2".
    for (int i = 0; i < 4; ++i) {
        auto tiles = scene.FindAll("Terreno" + std::to_string(i));
        if (!tiles.empty()) gc.Terrenos.push_back(tiles.front());
    }
    gc.CamGameover = One(scene, "CamGameover");
    gc.CamPlayer = One(scene, "CamPlayer");
    gc.slider_fuego = OneComponent<Slider>(scene, "slider_fuego");
    // All ten must exist, so here the index in the list equals the number in the name.
    for (int i = 0; i < 10; ++i) gc.slider_bolas.push_back(One(scene, "slider_bolas" + std::to_string(i)));
    gc.img_sonido = OneComponent<Image>(scene, "img_sonido");
    gc.img_sonido_on = Icons::Get(Icons::Kind::SoundOn);
    gc.img_sonido_off = Icons::Get(Icons::Kind::SoundOff);

    // Adds a handler that passes the button's own transform to the controller. The stored lambda
    // copies target, handler and b because it outlives this function; the scene reference is used
    // only during the lookup. Handlers are appended, so wiring the same button twice would run its
    // action twice per click.
    auto click = [&scene](const std::string& name, void (GameControl::*handler)(Transform&), GameControl* target) {
        auto* b = OneComponent<Button>(scene, name);
        b->onClick.push_back([target, handler, b] { (target->*handler)(b->transform()); });
    };
    click("BtPlay", &GameControl::BtPlayOnClick, &gc);
    click("BtPausa", &GameControl::BtPausaOnClick, &gc);
    // The paused sign resumes as the play button does.
    click("BtReanudar", &GameControl::BtPlayOnClick, &gc);
    click("BtCreditos", &GameControl::BtCreditosOnClick, &gc);
    click("BtComoJugar", &GameControl::BtComoJugarOnClick, &gc);
    click("BtConfigurar", &GameControl::BtConfigurarOnClick, &gc);
    click("BtApariencia", &GameControl::BtAparienciaOnClick, &gc);
    click("BtRecords", &GameControl::BtRecordsOnClick, &gc);
    click("BtMarket", &GameControl::BtMarketOnClick, &gc);
    click("BtBack", &GameControl::BtBackOnClick, &gc);
    click("BtSonido", &GameControl::BtSonidoOnClick, &gc);
    gc.resultado = OneComponent<CanvasGameover>(scene, "Canvas_Gameover");
    // The hint and device components live on the controller's own object, so they share its
    // lifetime. Both receive the speed slider, one as a Slider component and the other as the
    // whole object.
    auto* pistas = gc.gameObject().AddComponent<PistasJuego>();
    pistas->pista_velocidad = One(scene, "PistaVelocidad");
    pistas->tx_pista_velocidad = OneComponent<Text>(scene, "TxPistaVelocidad");
    pistas->pausa = One(scene, "BtReanudar");
    pistas->tx_pausa = OneComponent<Text>(scene, "TxPausa");
    pistas->SliderSpeed = OneComponent<Slider>(scene, "SliderSpeed");
    auto* hud = gc.gameObject().AddComponent<HudDispositivo>();
    hud->Canvas_Joystick = One(scene, "Canvas_Joystick");
    hud->BtFuego = One(scene, "BtFuego");
    hud->SliderSpeed = One(scene, "SliderSpeed");
    hud->tecla_fuego = One(scene, "PlacaTeclaFuego");
    hud->tx_tecla_fuego = OneComponent<Text>(scene, "TxTeclaFuego");
    hud->teclas_vuelo = One(scene, "PlacaTeclasVuelo");
    hud->tx_teclas_vuelo = OneComponent<Text>(scene, "TxTeclasVuelo");
    GameControl* target = &gc;
    // Wired by hand because BtExitOnClick takes no Transform and so does not fit the member
    // pointer type that click expects.
    OneComponent<Button>(scene, "BtExit")->onClick.push_back([target] { target->BtExitOnClick(); });
}
}  // namespace

void GameSceneBuilder::ResetClassState() {
    GameControl::ResetClassState();
    Idiomas::ResetClassState();
    SoundManager::ResetClassState();
    Particulas::ResetClassState();
    Publicidad::ResetClassState();
    CanvasRecords::ResetClassState();
    CanvasApariencia::ResetClassState();
    WorldBuilder::ResetClassState();
}

void GameSceneBuilder::Build(Scene& scene) {
    // Static fields outlive a scene, so they are reset before any object is created; doing it
    // later could wipe what the new components have already registered.
    ResetClassState();
    scene.BeginConstruction();
    GameObject* host = scene.CreateObject("GameControl");
    auto* gc = host->AddComponent<GameControl>();
    host->AddComponent<Idiomas>();
    BuildSound(scene, host);
    GameObject* pools = scene.CreateObject("Particulas");
    pools->AddComponent<Particulas>();

    GameObject* canvas = UiBuilder::Build(scene);
    // The cast yields null when the advert service is absent or of another kind, and that null is
    // what the builder is handed in such a case.
    AdvertBuilder::Build(scene, canvas, dynamic_cast<HouseAdverts*>(scene.services.ads));
    BuildCameras(scene);
    BuildTitle(scene);
    DragonBuilder::Build(scene);
    WorldBuilder::Build(scene);
    // The play camera rides behind and above the dragon's drawn figure, taking over from the menu's.
    CameraRig::Follow(*One(scene, "CamPlayer"), *One(scene, DragonBuilder::kFigure), *One(scene, "CamGameover"));
    GroundShadow::Attach(scene, *One(scene, "Dragon"), 6, 4.5f);
    PlayFeedback::Attach(scene);
    VillageGuide::Attach(scene);
    // Set here and not in BuildSound, because the sound manager is created before the cameras are.
    host->GetComponent<SoundManager>()->mainCamera = &One(scene, "CamGameover")->transform;

    // Wiring starts only after the last object has been built. The controller comes last, once the
    // dragon and the world have made their own connections.
    DragonBuilder::Wire(scene);
    WorldBuilder::Wire(scene);
    WireGameControl(scene, *gc);
    scene.EndConstruction();
}
