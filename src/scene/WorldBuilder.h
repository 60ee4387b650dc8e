#pragma once
#include <memory>
#include <string>
#include <vector>

class GameObject;
class Particulas;
class Personaje;
class Scene;
class Template;
struct AnimatorController;

// The world's scene data: the base ground, the four terrain tiles with their
// water, the village registry and the villager factory with one house and one
// villager template per village, the tree and bat templates, the templates of
// the four pools, and the spinning display prop.
//
// The templates and animation controllers are made once per process and never
// change afterwards, so every scene of a process can point at them.
class WorldBuilder {
public:
    // The class-wide fields of the world's components back to their defaults.
    static void ResetClassState();

    // "TerrenoBase", "Terreno0".."Terreno3" (each with its "Agua"), "Aldeas",
    // "Personajes" and the prop "Exhibidor"; also "Particulas" when the scene
    // has none yet. Call inside the scene's construction block.
    static void Build(Scene& scene);
    // Points each tile at the dragon and gives "Particulas" its templates.
    static void Wire(Scene& scene);
    // An object "Particulas" with the pools' templates.
    static GameObject* BuildPools(Scene& scene);
    static void SetPoolTemplates(Particulas& pools);

    // The tiles form a two-by-two block of this side, the first at the origin.
    static constexpr float kLadoTerreno = 300;
    static constexpr int kTerrenos = 4;
    // Where the base ground starts (its corner); the dragon's flight keeps it
    // 500 units behind the dragon on both axes.
    static constexpr float kAlturaSuelo = -1;

    static int NumeroAldeas();
    static const Template& PlantillaCasa(int aldea);
    static const Template& PlantillaAldeano(int aldea);
    static const Template& PlantillaArbol();
    static const Template& PlantillaMurcielago();
    static const Template& PlantillaQuemarPersonaje();
    static const Template& PlantillaQuemarMurcielago();
    static const Template& PlantillaFlecha();
    static const Template& PlantillaEfectoClick();
    static std::shared_ptr<const AnimatorController> ControladorArquero();
    static std::shared_ptr<const AnimatorController> ControladorCampesino();
    static std::shared_ptr<const AnimatorController> ControladorExhibidor();

    // What a villager template sets on its villager: the bow, the lantern and
    // the nocked arrow, the last of which nothing else may set.
    static void ArmarAldeano(Personaje& personaje, GameObject* arco, GameObject* farol, GameObject* posFlecha);

private:
    static GameObject* BuildTerrenoBase(Scene& scene);
    static GameObject* BuildTerreno(Scene& scene, int i);
    static void BuildRegistro(Scene& scene);
    static GameObject* BuildExhibidor(Scene& scene);
};
