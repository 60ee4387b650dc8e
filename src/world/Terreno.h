#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Template.h"

// One terrain tile: its ring of trees, its village and its bats travel with
// it; it jumps 600 units ahead when the dragon leaves it behind.
class Terreno : public Component {
public:
    GameObject* Dragon = nullptr;
    GameObject* Agua = nullptr;
    const Template* Murcielago = nullptr;
    std::vector<ObjRef> Murcielagos;
    const Template* Arbol = nullptr;
    std::vector<ObjRef> Arboles;
    std::vector<ObjRef> _Personajes;
    int index = 0;
    std::vector<ObjRef> _Casas;
    bool aldea_destruida = false;
    int elementos_destruidos = 0;
    Vec3 centro;
    Vec3 posInicio;
    float temporizdor = 1;

    void Start() override;
    void Update() override;

    void ReiniciarTerreno();
    void ComprobarSiAldeaDestruida();
    // The trees shown now, by their index in Arboles, in that order.
    const std::vector<int>& ArbolesVisibles() const { return arbolesVisibles_; }

    static constexpr int kCasas = 10;
    static constexpr int kCampesinos = 20;
    static constexpr int kArqueros = 4;
    static constexpr int kAnillosArboles = 4;
    static constexpr int kArbolesPorAnillo = 40;
    static constexpr int kMurcielagos = 20;

private:
    void DistanciaTerrenoDragon();
    void MoverTerreno(int x, int z);
    void NuevasCoordenadasCentroTerreno();
    void ActivarObjetos();
    void CrearAldea(bool nueva);
    void CrearArboles();
    void CrearMurcielagos();
    void ConfigurarPersonaje(GameObject* personaje, bool casa_quemada, float angle, int distancia, int speed);

    void NuevaAldea();
    void ColocarCasas();
    void ColocarArqueros();
    void ReiniciarMurcielagos();
    void MostrarArbolesCercanos();
    void Colocar(GameObject& objeto, float angle, float radius, float y) const;
    void MirarCentro(GameObject& objeto) const;
    bool Cerca(Vec3 posicion, Vec3 dragon) const;
    GameObject* Aldeano(int i) const;

    // Trees never move within their tile, so their place under it is kept
    // packed here for the every-frame test; the flag mirrors what was last
    // set on the tree, which only this tile changes. A tree well inside or
    // well outside the dragon's sight stays so until the dragon has flown
    // that far: `revisar` is the reading of `recorrido_` at which it is
    // looked at again.
    struct ArbolCercano {
        Vec3 local;
        bool visible = false;
        double revisar = 0;
    };
    std::vector<ArbolCercano> arbolesCercanos_;
    std::vector<int> arbolesVisibles_;  // indices in Arboles, in order
    // How far the dragon has flown, as this tile saw it, and where the tile
    // stood when it last looked: a moved tile, another sight or another
    // dragon looks at every tree again.
    double recorrido_ = 0;
    double proximaRevision_ = 0;
    bool visto_ = false;
    Vec3 dragonVisto_;
    const GameObject* dragonDeVista_ = nullptr;
    Vec3 origenVisto_, escalaVista_;
    Quat giroVisto_;
    int radioVisto_ = 0;
};
