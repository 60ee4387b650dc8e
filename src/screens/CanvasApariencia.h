#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "services/Prefs.h"

struct Material;
struct Texture;
class Text;

// Browse the five dragon skins on a preview dragon and choose an unlocked
// one for play.
class CanvasApariencia : public Component {
public:
    std::shared_ptr<Material> Dragon_Canvas;         // the preview dragon
    std::shared_ptr<Material> Fuego_MaterialCanvas;  // the preview's breath
    std::shared_ptr<Material> Fuego_MaterialReal;    // the breath in play
    std::vector<std::shared_ptr<Texture>> Fuego_Texturas;   // by skin
    std::vector<std::shared_ptr<Texture>> Dragon_Texturas;  // by skin; its length is the number of skins
    std::shared_ptr<Material> Dragon_Real;           // the dragon in play
    Text* tx_nombre_dragon = nullptr;
    GameObject* GObtCambiar = nullptr;               // the choose button
    Text* tx_bloqueo = nullptr;
    int puntero = 0;                                 // the skin on view

    static inline CanvasApariencia* Instance = nullptr;
    static void ResetClassState() { Instance = nullptr; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    void BtNextClick(Transform& pos);
    void BtBackClick(Transform& pos);
    void OnClick_OK(Transform& pos);
    void BotonOnClick(int valor);
    void PielDragon();
    void PonerFuego();
    void PielDragonReal();

    // Name text key, unlock flag (also the lock text key; empty for fire).
    struct Piel {
        const char* nombre;
        const char* bandera;
    };
    static const Piel kPieles[Prefs::kSkins];
    // The play materials' names on the dragon's renderers.
    static constexpr const char* kDragonRealName = "Dragon_Real";
    static constexpr const char* kFuegoRealName = "Fuego_MaterialReal";

private:
    static void PonerTextura(Material* material, const std::shared_ptr<Texture>& texture);
    int Pieles() const { return static_cast<int>(std::min<std::size_t>(Dragon_Texturas.size(), Prefs::kSkins)); }
    void BuscarMaterialesReales();
};
