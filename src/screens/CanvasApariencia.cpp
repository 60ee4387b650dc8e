#include "screens/CanvasApariencia.h"

#include "game/GameControl.h"
#include "platform/KeyValueStore.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"
#include "services/SoundManager.h"

// The row number is the skin number: it is what the store keeps and what indexes both texture
// lists. OnClick_OK's switch also counts on rows 2 and 4, so a reordering has to change all of
// them together.
const CanvasApariencia::Piel CanvasApariencia::kPieles[Prefs::kSkins] = {
    {"fuego", ""},
    {"acido", "dragon_acido"},
    {"sonico", "dragon_sonico"},
    {"hielo", "dragon_hielo"},
    {"electrico", "dragon_electrico"},
};

namespace {
std::shared_ptr<Material> MaterialNamed(GameObject& root, const std::string& name) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (MeshRenderer* r : renderers)
        if (r->material && r->material->name == name) return r->material;
    return nullptr;
}
}  // namespace

void CanvasApariencia::Awake() {
    Instance = this;
    // These names must match the strings that OnEnable passes to Invoke.
    RegisterMessage("PielDragon", [this] { PielDragon(); });
    RegisterMessage("PonerFuego", [this] { PonerFuego(); });
    BuscarMaterialesReales();
}

void CanvasApariencia::BuscarMaterialesReales() {
    // The dragon of play is built after the panels, so its materials are
    // found here, once everything stands, rather than handed over by the scene.
    auto dragons = scene().FindAll("Dragon");
    // With no dragon, or with two or more, none is picked and the fields keep what they had.
    GameObject* dragon = dragons.size() == 1 ? dragons.front() : nullptr;
    if (!Dragon_Real && dragon) Dragon_Real = MaterialNamed(*dragon, kDragonRealName);
    if (!Fuego_MaterialReal && dragon) Fuego_MaterialReal = MaterialNamed(*dragon, kFuegoRealName);
    // The breath always ends up with a material, if need be one that no renderer shows.
    // Dragon_Real may stay null, which PonerTextura skips.
    if (!Fuego_MaterialReal) {
        Fuego_MaterialReal = std::make_shared<Material>();
        Fuego_MaterialReal->name = kFuegoRealName;
    }
}

void CanvasApariencia::Start() {
    // Players expect the skin they chose to fly in play from the very start.
    PielDragonReal();
    gameObject().SetActive(false);
}

void CanvasApariencia::OnEnable() {
    // As stored, even a number that names no skin or a locked one: the
    // preview keeps what it showed until the player browses to a skin.
    puntero = store().GetInt(Prefs::dragon_selected);
    Invoke("PielDragon", 0.1f);
    Invoke("PonerFuego", 0.1f);
}

void CanvasApariencia::PonerTextura(Material* material, const std::shared_ptr<Texture>& texture) {
    if (!material) return;
    material->EnableKeyword("_NORMALMAP");
    material->SetTexture("_MainTex", texture);
}

void CanvasApariencia::PielDragon() {
    if (puntero < 0 || puntero >= Pieles()) return;
    PonerTextura(Dragon_Canvas.get(), Dragon_Texturas[puntero]);
    const Piel& piel = kPieles[puntero];
    tx_nombre_dragon->text = Idiomas::GetString(piel.nombre);
    bool disponible = puntero == 0 || store().GetInt(piel.bandera) != 0;
    if (disponible) {
        tx_bloqueo->text.clear();
        GObtCambiar->SetActive(store().GetInt(Prefs::dragon_selected) != puntero);
    } else {
        tx_bloqueo->text = Idiomas::GetString(piel.bandera);
        GObtCambiar->SetActive(false);
    }
}

void CanvasApariencia::PonerFuego() {
    if (puntero < 0 || puntero >= static_cast<int>(Fuego_Texturas.size())) return;
    PonerTextura(Fuego_MaterialCanvas.get(), Fuego_Texturas[puntero]);
}

void CanvasApariencia::BtNextClick(Transform& pos) {
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(pos));
    BotonOnClick(1);
}

void CanvasApariencia::BtBackClick(Transform& pos) {
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(pos));
    BotonOnClick(-1);
}

void CanvasApariencia::BotonOnClick(int valor) {
    SoundManager::Instance->PlaySound(Sounds::boton);
    // Wide enough that a stored number at the end of the range steps without overflow.
    const long long paso = static_cast<long long>(puntero) + valor;
    puntero = paso >= Pieles() ? 0 : paso < 0 ? Pieles() - 1 : static_cast<int>(paso);
    SoundManager::Instance->StopSoundFuego();
    PielDragon();
    PonerFuego();
}

void CanvasApariencia::OnClick_OK(Transform& pos) {
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(pos));
    SoundManager::Instance->PlaySound(Sounds::boton);
    store().SetInt(Prefs::dragon_selected, puntero);
    PielDragonReal();
    switch (store().GetInt(Prefs::dragon_selected)) {
        case 2: GameControl::DragonFuego = Sound_fuego::sonico; break;
        case 4: GameControl::DragonFuego = Sound_fuego::electrico; break;
        default: GameControl::DragonFuego = Sound_fuego::fuego; break;
    }
    GObtCambiar->SetActive(false);
}

void CanvasApariencia::PielDragonReal() {
    // A stored number that names no skin flies as the fire skin, whose breath it has.
    int s = store().GetInt(Prefs::dragon_selected);
    if (s < 0 || s >= Pieles()) s = 0;
    if (s >= Pieles() || s >= static_cast<int>(Fuego_Texturas.size())) return;
    PonerTextura(Dragon_Real.get(), Dragon_Texturas[s]);
    PonerTextura(Fuego_MaterialReal.get(), Fuego_Texturas[s]);
}
