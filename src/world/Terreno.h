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

private:
    void DistanciaTerrenoDragon();
    void MoverTerreno(int x, int z);
    void NuevasCoordenadasCentroTerreno();
    void ActivarObjetos();
    void CrearAldea(bool nueva);
    void CrearArboles();
    void CrearMurcielagos();
    void ConfigurarPersonaje(GameObject* personaje, bool casa_quemada, float angle, int distancia, int speed);
};
