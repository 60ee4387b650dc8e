#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Template.h"

// The village registry: one house template per village (its name is the
// village's name) and, from the stored marks, which villages the player has
// never destroyed, so that tiles are handed those first.
class Aldeas : public Component {
public:
    std::vector<const Template*> _Casas;
    std::vector<int> AldeasSinDestruir;
    std::vector<int> AldeasDestruidas;
    static inline Aldeas* Instance = nullptr;
    static void ResetClassState() { Instance = nullptr; }

    void Awake() override;

    int GetNumeroAldeas() const { return static_cast<int>(_Casas.size()); }
    int GetIndex();
    void GetCasas(int index, int size, std::vector<ObjRef>& lista);
    std::string DameNombre(int index) const;

private:
    void EmpezarColeccion();
    const Template* Plantilla(int index) const;
};
