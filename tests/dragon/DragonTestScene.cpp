/*
 * Builds a small scene around the real dragon, wires it to a hand-made controller and UI, and
 * gives tests short calls to drive and inspect it. The constructor resets the class-wide state,
 * creates the controller, the widgets and the dragon, connects them, binds the controller's static
 * functions and runs one frame. A test then usually calls Play, sets steering or breath, and
 * advances with Step before reading results. The raw pointers it keeps all refer to objects of the
 * scene, so they are of use only while that scene exists.
 */
#include "DragonTestScene.h"

#include "dragon/DragonControl.h"
#include "game/GameControl.h"
#include "platform/Animator.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "scene/DragonBuilder.h"
#include "scene/GameSceneBuilder.h"
#include "services/SoundManager.h"

namespace {
// Every clip is the same run of silent samples, so tests can tell them apart only by name.
std::shared_ptr<const AudioClip> Clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(44100, 0);
    return c;
}
}  // namespace

DragonTestScene::DragonTestScene() {
    // Other tests in this process may have left a whole game's class-wide state behind.
    GameSceneBuilder::ResetClassState();
    // The scene is given addresses of this object's own members. They are declared before the
    // scene in the class, so they also outlive it.
    Services services;
    services.store = &store;
    services.device = &device;
    services.audio = &audio;
    scene = std::make_unique<Scene>(services);

    // Objects are created and connected between the Begin and End calls, so the controller's
    // fields are filled before the first frame runs the Start hooks. BuildController comes first
    // because BuildUi writes through gc.
    scene->BeginConstruction();
    BuildController();
    BuildUi();
    for (const char* name : {"CamPlayer", "CamGameover"}) Panel(name)->AddComponent<Camera>();
    base = Panel("TerrenoBase");
    base->transform.SetPosition({-350, -1, -350});
    dragon = DragonBuilder::Build(*scene);
    control = dragon->GetComponent<DragonControl>();
    animator = dragon->GetComponent<Animator>();
    fuego = dragon->FindChild("Fuego")->GetComponent<ParticleSystem>();

    // The breath and the animator are found on the dragon just built, so these assignments have to
    // follow Build.
    gc->Dragon = dragon;
    gc->Fuego = fuego;
    gc->animatorDragon = animator;
    gc->TerrenoBase = base;
    gc->CamPlayer = scene->FindAll("CamPlayer").front();
    gc->CamGameover = scene->FindAll("CamGameover").front();
    DragonBuilder::Wire(*scene);
    scene->EndConstruction();

    // These static functions capture this fixture, so they must not be called once it is gone.
    // Only one such scene can be in use at a time, since a second would rebind them to itself.
    GameControl::Activar_BarraFuego = [this] { gc->ActivarBarraSliderFuego(); };
    GameControl::crono = [this] { return gc->Crono(); };
    GameControl::gameover = [this] { return gc->GameOver(); };
    Step(1);  // first frame: Start hooks
}

DragonTestScene::~DragonTestScene() {
    // The scene goes first, so its objects are destroyed while the class-wide state is still in
    // place; the reset then leaves a clean start for the next test.
    scene.reset();
    GameSceneBuilder::ResetClassState();
}

GameObject* DragonTestScene::Panel(const std::string& name) { return scene->CreateObject(name); }

void DragonTestScene::BuildController() {
    GameObject* host = Panel("GameControl");
    gc = host->AddComponent<GameControl>();
    gc->enabled = false;  // its first frame would start the presentation
    sound = host->AddComponent<SoundManager>();
    sound->audioSource = Panel("AudioAmbiente")->AddComponent<AudioSource>();
    sound->audioSource_LanzarFuego = Panel("AudioFuego")->AddComponent<AudioSource>();
    sound->fuegoDragon_MP3 = Clip("fuego");
    sound->sonico_MP3 = Clip("sonico");
    sound->electrico_MP3 = Clip("electrico");
    sound->superado_mp3 = Clip("superado");
    sound->boton_mp3 = Clip("boton");
}

void DragonTestScene::BuildUi() {
    gc->Canvas_Joystick = Panel("Canvas_Joystick");
    gc->Canvas_Fondo = Panel("Canvas_Fondo");
    // Fully transparent, so the backdrop starts out invisible although its object exists.
    gc->Canvas_Fondo->AddComponent<Image>()->color = {0, 0, 0, 0};
    gc->Canvas_Juego = Panel("Canvas_Juego");
    gc->Canvas_Menu = Panel("Canvas_Menu");
    gc->Canvas_BtPlay = Panel("Canvas_BtPlay");
    gc->Canvas_Gameover = Panel("Canvas_Gameover");
    gc->Canvas_Avisos = Panel("Canvas_Avisos");
    gc->TMP_aviso = Panel("TMP_aviso")->AddComponent<Text>();
    gc->tx_crono = Panel("tx_crono")->AddComponent<Text>();
    gc->tx_Puntos = Panel("tx_Puntos")->AddComponent<Text>();
    for (GameObject* p : {gc->Canvas_Menu, gc->Canvas_BtPlay, gc->Canvas_Gameover}) p->SetActive(false);

    GameObject* speedObject = Panel("SliderSpeed");
    gc->SliderSpeed = speedObject;
    speed = speedObject->AddComponent<Slider>();
    speed->minValue = 0;
    speed->maxValue = 10;
    // With whole numbers from 0 to 10 the slider has eleven settings.
    speed->wholeNumbers = true;
    speedLabel = Panel("SliderTx")->AddComponent<Text>();

    breathButton = Panel("BtFuego")->AddComponent<Button>();
    gauge = Panel("slider_fuego")->AddComponent<Slider>();
    // A full gauge of 2 spread over the ten indicators below makes each stand for 0.2.
    gauge->minValue = 0;
    gauge->maxValue = 2;
    gauge->interactable = false;
    // Fills the gauge without running its change listeners.
    gauge->SetValueWithoutNotify(2);
    gc->slider_fuego = gauge;
    // The index in the name matches the position in the vector, from 0 to 9.
    for (int i = 0; i < 10; ++i) indicators.push_back(Panel("slider_bolas" + std::to_string(i)));
    gc->slider_bolas = indicators;
}

// Each frame is a separate scene step of dt; at the default 1/64 s, 64 frames make exactly one
// second.
void DragonTestScene::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) scene->Step(dt);
}

// Sets the static clock and state directly and steps nothing, so the caller's next Step is the
// first frame of play.
void DragonTestScene::Play() {
    // As at the end of the camera turn of a new game.
    GameControl::tiempo = 151;
    GameControl::estado = GameControl::Estado::play;
}

// The values stay in force for all later frames until set again; pass 0, 0 to let go.
void DragonTestScene::SetSteering(float horizontal, float vertical) {
    scene->input.SetAxis("Horizontal", horizontal);
    scene->input.SetAxis("Vertical", vertical);
}

// The event goes straight to the button, bypassing the search for a widget under the pointer.
// Press and release use the same pointer number, 0.
void DragonTestScene::PressBreath() { breathButton->PointerDown(0, {}); }
void DragonTestScene::ReleaseBreath() { breathButton->PointerUp(0, {}, true); }

AudioSource& DragonTestScene::BreathSource() const { return *sound->audioSource_LanzarFuego; }

// Counts each indicator's own active flag, whatever the state of its parents; true adds 1.
int DragonTestScene::LitIndicators() const {
    int lit = 0;
    for (GameObject* g : indicators) lit += g->activeSelf();
    return lit;
}

std::vector<MeshRenderer*> DragonTestScene::BodyRenderers() const {
    std::vector<MeshRenderer*> all, body;
    dragon->GetComponentsInChildren(all);
    const GameObject* breath = &fuego->gameObject();
    for (MeshRenderer* r : all) {
        bool ofBreath = false;
        // Climbs from the renderer's object through its parents until it meets the breath object
        // or runs out of parents. A renderer on a child of Fuego is left out at the second step,
        // one on Fuego itself at the first.
        for (const GameObject* g = &r->gameObject(); g && !ofBreath; g = g->parent()) ofBreath = g == breath;
        if (!ofBreath) body.push_back(r);
    }
    return body;
}
