/*
 * Writes the state of the running game as one JSON object on a single line. Build walks the scene,
 * the static fields of GameControl, the preference store and the recorders in a fixed order, and
 * the helpers above it turn their part into a JSON fragment or a plain word that Build quotes.
 * Building a dump is not a pure read: the one-shot sounds, opened URLs and share requests are
 * taken out of their recorders, so each dump reports what came since the one before. The string
 * has no line end; the caller adds it.
 */
#include "app/StateDump.h"

#include <sstream>
#include <variant>

#include "app/GameRun.h"
#include "app/Json.h"
#include "app/UiJson.h"
#include "game/GameControl.h"
#include "platform/AdvertSdk.h"
#include "platform/AudioSource.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/ParticleSystem.h"
#include "platform/RecordingAndroidBridge.h"
#include "platform/Selectable.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "services/Prefs.h"
#include "services/SoundManager.h"
#include "world/Particulas.h"
#include "world/Terreno.h"
#include "dragon/DragonControl.h"

namespace {
// These words go into the dump as they stand, so renaming one changes the output. A value outside
// the enum gives "?".
const char* EstadoName(GameControl::Estado e) {
    switch (e) {
        case GameControl::Estado::presentacion: return "presentacion";
        case GameControl::Estado::inicio: return "inicio";
        case GameControl::Estado::play: return "play";
        case GameControl::Estado::pausa: return "pausa";
        case GameControl::Estado::gameover: return "gameover";
    }
    return "?";
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// Counts the object itself and everything below it: one with two childless children gives 3.
std::size_t TreeSize(Transform& t) {
    std::size_t n = 1;
    for (Transform* c : t.children()) n += TreeSize(*c);
    return n;
}

// The objects of the reusable pools: a pool grows to the most of its objects
// in use at once and keeps them, which the soak tells apart from a leak.
std::size_t Pooled() {
    // Without a Particulas instance there are no pools to count. Empty references in a pool are
    // passed over, and an entry counts with its whole subtree, not as one.
    Particulas* p = Particulas::Instance;
    if (!p) return 0;
    std::size_t n = 0;
    for (auto* pool : {&p->PoolQuemarPersonaje, &p->PoolQuemarMurcielago, &p->PoolFlechas, &p->PoolEfectosClick})
        for (const ObjRef& r : *pool)
            if (r) n += TreeSize(r->transform);
    return n;
}

// Lists a parent before its children and goes on below a match, so a panel inside a panel is
// listed too. An inactive object ends its branch. rfind with position 0 is a prefix test:
// "Canvas_A" matches, "MyCanvas_A" does not.
void CollectPanels(Transform& t, std::vector<std::string>& out) {
    GameObject& g = t.gameObject();
    if (!g.activeInHierarchy()) return;
    if (g.name.rfind("Canvas_", 0) == 0) out.push_back(g.name);
    for (Transform* c : t.children()) CollectPanels(*c, out);
}

std::string Panels(Scene& scene) {
    std::vector<std::string> names;
    for (Transform* r : scene.roots()) CollectPanels(*r, names);
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + Json::Quote(names[i]);
    return out + "]";
}

// The limit lies halfway along the 3 units of travel, 1.5 below the hidden height, so a title
// still sliding counts as shown from the middle on. An inactive title is hidden wherever it
// stands.
std::string Title(GameControl& gc) {
    if (!gc.TMP_Cindervale) return "destroyed";
    GameObject* t = gc.TMP_Cindervale.get();
    // The title's place in the scene is the hidden one, 3 units above where it shows.
    bool lowered = t->transform.position().y < GameControl::kTitleHiddenY - 1.5f;
    return t->activeInHierarchy() && lowered ? "shown" : "hidden";
}

// The type held by the variant decides the form: numbers bare, strings quoted. A string stored
// under clave_records is replaced by kSecretShown, so its real text stays out of the dump; keep
// that test ahead of the general string case.
std::string StoredPrefs(KeyValueStore& store) {
    std::string out = "{";
    bool first = true;
    for (auto& [key, value] : store.All()) {
        out += (first ? "" : ",") + Json::Quote(key) + ":";
        first = false;
        if (auto* i = std::get_if<int>(&value)) out += std::to_string(*i);
        else if (auto* f = std::get_if<float>(&value)) out += Json::Number(*f);
        else if (key == ::Prefs::clave_records) out += Json::Quote(::Prefs::kSecretShown);
        else out += Json::Quote(std::get<std::string>(value));
    }
    return out + "}";
}

std::string Tiles(GameControl& gc) {
    std::string out = "[";
    bool first = true;
    for (GameObject* tile : gc.Terrenos) {
        auto* t = tile->GetComponent<Terreno>();
        if (!t) continue;
        Vec3 p = tile->transform.position();
        // The std::string is needed because two character pointers cannot be added. `first` is
        // cleared only after a tile is written, so one skipped for lack of a Terreno leaves no
        // stray comma.
        out += std::string(first ? "" : ",") + "{\"x\":" + Json::Number(p.x) + ",\"z\":" + Json::Number(p.z) +
               ",\"index\":" + std::to_string(t->index) + ",\"aldea_destruida\":" + Bool(t->aldea_destruida) +
               ",\"elementos_destruidos\":" + std::to_string(t->elementos_destruidos) + "}";
        first = false;
    }
    return out + "]";
}

// The position comes from the object, the angles and speed from its DragonControl; without that
// component they are written as 0. gc.Dragon itself must exist.
std::string Dragon(GameControl& gc) {
    Vec3 p = gc.Dragon->transform.position();
    float pitch = 0, heading = 0, roll = 0, speed = 0;
    if (auto* dc = gc.Dragon->GetComponent<DragonControl>()) {
        pitch = dc->camaraPitchX;
        heading = dc->camaraPitchY;
        roll = dc->camaraPitchZ;
        speed = dc->TraslateSpeed;
    }
    return "{\"x\":" + Json::Number(p.x) + ",\"y\":" + Json::Number(p.y) + ",\"z\":" + Json::Number(p.z) +
           ",\"pitch\":" + Json::Number(pitch) + ",\"heading\":" + Json::Number(heading) +
           ",\"roll\":" + Json::Number(roll) + ",\"speed\":" + Json::Number(speed) + "}";
}

// A missing manager or source reads as "stopped", so the field holds one of three words.
std::string AmbientState(SoundManager* sm) {
    if (!sm || !sm->audioSource) return "stopped";
    switch (sm->audioSource->state()) {
        case AudioSource::State::Playing: return "playing";
        case AudioSource::State::Paused: return "paused";
        case AudioSource::State::Stopped: return "stopped";
    }
    return "stopped";
}

// Tests the alternatives in turn and takes what remains as a JavaObject, written by its id: id 5
// gives {"object":5}. A new alternative needs its own test before the last line, where std::get
// would throw.
std::string JavaJson(const JavaValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "null";
    if (auto* b = std::get_if<bool>(&v)) return Bool(*b);
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&v)) return Json::Quote(*s);
    return "{\"object\":" + std::to_string(std::get<JavaObject>(v).id) + "}";
}

// The keys depend on the operation: a class for New, CallStatic and GetStatic, a target object for
// Call. "args" is left out for GetStatic and Activity, and is an empty list for other calls
// without arguments.
std::string CallJson(const RecordingAndroidBridge::Call& c) {
    using Op = RecordingAndroidBridge::Call::Op;
    std::string out = "{\"op\":" + Json::Quote(RecordingAndroidBridge::Call::OpName(c.op));
    if (c.op == Op::New || c.op == Op::CallStatic || c.op == Op::GetStatic)
        out += ",\"class\":" + Json::Quote(c.className);
    if (c.op == Op::Call) out += ",\"object\":" + std::to_string(c.target.id);
    if (!c.name.empty()) out += ",\"name\":" + Json::Quote(c.name);
    if (c.op != Op::GetStatic && c.op != Op::Activity) {
        out += ",\"args\":[";
        for (std::size_t i = 0; i < c.args.size(); ++i) out += (i ? "," : "") + JavaJson(c.args[i]);
        out += "]";
    }
    return out + ",\"result\":" + JavaJson(c.result) + "}";
}

// Each share request since the previous dump, as its list of bridge calls.
std::string Share(RecordingAndroidBridge* bridge) {
    // Nested lists, one per request: a request of two calls and one of a single call give
    // [[a,b],[c]]. A null bridge gives an empty list.
    std::string out = "[";
    if (bridge) {
        auto requests = bridge->TakeRequests();
        for (std::size_t r = 0; r < requests.size(); ++r) {
            out += r ? ",[" : "[";
            for (std::size_t i = 0; i < requests[r].size(); ++i) out += (i ? "," : "") + CallJson(requests[r][i]);
            out += "]";
        }
    }
    return out + "]";
}
bool IsNotice(const std::string& clip) {
    // Walks the enum by number, so it relies on the notices lying without gaps between aleteo and
    // superado. A sound added outside that range would be listed as feedback.
    for (int s = static_cast<int>(Sounds::aleteo); s <= static_cast<int>(Sounds::superado); ++s)
        if (clip == SoundManager::Name(static_cast<Sounds>(s))) return true;
    return false;
}
}  // namespace

std::string StateDump::Build(GameRun& run) {
    Scene& scene = run.scene();
    auto hosts = scene.FindAll("GameControl");
    // The scene must hold an object named GameControl with that component, since neither is
    // checked; the texts, the background image and the slider read below must exist too.
    GameControl& gc = *hosts.front()->GetComponent<GameControl>();
    SoundManager* sm = SoundManager::Instance;
    std::ostringstream o;
    o << "{\"t\":" << Json::Number(Time::time) << ",\"frame\":" << Time::frameCount;
    o << ",\"estado\":" << Json::Quote(EstadoName(GameControl::estado));
    o << ",\"tiempo\":" << Json::Number(GameControl::tiempo) << ",\"puntos\":" << GameControl::puntos;
    o << ",\"tx_crono\":" << Json::Quote(gc.tx_crono->text) << ",\"tx_Puntos\":" << Json::Quote(gc.tx_Puntos->text);
    o << ",\"panels\":" << Panels(scene);
    o << ",\"CanvasActivado\":" << (GameControl::CanvasActivado ? Json::Quote(GameControl::CanvasActivado->name) : "null");
    o << ",\"animandoCanvas\":" << Bool(GameControl::animandoCanvas);
    o << ",\"fondo_alpha\":" << Json::Number(gc.Canvas_Fondo->GetComponent<Image>()->color.a);
    o << ",\"TMP_aviso\":" << Json::Quote(gc.TMP_aviso->text);
    o << ",\"title\":" << Json::Quote(Title(gc));
    o << ",\"dragon\":" << Dragon(gc);
    o << ",\"slider_fuego\":" << Json::Number(gc.slider_fuego->value());
    o << ",\"fuego_activado\":" << Bool(gc.fuego_activado);
    // The fire effect may be missing, which counts as not breathing.
    o << ",\"breathing\":" << Bool(gc.Fuego && gc.Fuego->isEmitting());
    o << ",\"DragonFuego\":" << Json::Quote(SoundManager::Name(GameControl::DragonFuego));
    o << ",\"speed_traslate\":" << Json::Number(GameControl::speed_traslate) << ",\"ejeY\":" << GameControl::ejeY;
    o << ",\"aldeas_destruidas_partida\":" << GameControl::aldeas_destruidas_partida;
    o << ",\"tiles\":" << Tiles(gc);
    o << ",\"prefs\":" << StoredPrefs(run.store());
    // The game's notices by their `Sounds` names; the scene's own feedback
    // clips (the last seconds' tick) apart, so `sounds` holds no other name.
    std::string notices, feedback;
    for (const AudioRecorder::OneShot& shot : run.audio().TakeOneShots()) {
        std::string& list = IsNotice(shot.clip) ? notices : feedback;
        list += (list.empty() ? "" : ",") + Json::Quote(shot.clip);
    }
    o << ",\"sounds\":[" << notices << "],\"feedback_sounds\":[" << feedback << "]";
    // Named only while it is really playing and has a clip; in other cases, as without a manager,
    // the field is null.
    AudioSource* breath = sm ? sm->audioSource_LanzarFuego : nullptr;
    o << ",\"breath_sound\":"
      << (breath && breath->isPlaying() && breath->clip() ? Json::Quote(breath->clip()->name) : "null");
    o << ",\"ambient\":" << Json::Quote(AmbientState(sm));
    o << ",\"urls\":[";
    auto urls = run.device().TakeUrls();
    for (std::size_t i = 0; i < urls.size(); ++i) o << (i ? "," : "") << Json::Quote(urls[i]);
    o << "]";
    // The cast gives null when the scene's bridge is of another kind or absent, and Share then
    // writes an empty list.
    o << ",\"share\":" << Share(dynamic_cast<RecordingAndroidBridge*>(scene.services.bridge));
    AdvertSdk* ads = run.ads();
    o << ",\"ads\":{\"loaded\":" << Bool(ads && ads->AnyLoaded()) << ",\"shown\":" << (ads ? ads->ShownCount() : 0)
      << "}";
    o << ",\"ui\":" << UiJson::Widgets(scene);
    // The device the screen is laid out for, and the focus it shows.
    static const char* const kDevices[] = {"touch", "keyboard", "gamepad"};
    // The names above are picked by the number of the device value, so their order must follow
    // that enum. No focus is written as null.
    Selectable* focus = run.input().keyboardFocus();
    o << ",\"input\":{\"device\":" << Json::Quote(kDevices[static_cast<int>(scene.input.device())])
      << ",\"focus\":" << (focus ? Json::Quote(focus->gameObject().name) : "null") << "}";
    // Live scene objects, for the soak's check that nothing piles up from game to game.
    o << ",\"objects\":" << scene.ObjectCount() << ",\"pooled\":" << Pooled();
    o << "}";
    return o.str();
}
