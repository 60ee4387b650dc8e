#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class Button;
class Text;

// The maker's games as a carousel: a large centre item with its title and
// description, a faded neighbour on each side; the centre item opens its
// store page.
class CanvasMarket : public Component {
public:
    Text* TMP_titulo = nullptr;
    Text* TMP_nombre_juego = nullptr;
    Text* TMP_descripcion = nullptr;
    std::vector<Button*> Botones;  // the items, in carousel order
    Button* bt_next = nullptr;
    Button* bt_back = nullptr;
    int puntero = 1;               // the centre item

    void Start() override;
    void OnEnable() override;

    void BtNextClick(Transform& pos);
    void BtBackClick(Transform& pos);
    Routine Animar_Right();
    Routine Animar_Left();
    void OnClickOpenURL(GameObject& app);

    enum class Slot { FarLeft, Left, Centre, Right, FarRight };
    struct SlotLook {
        float x;
        float scale;
        float alpha;
        bool interactable;
    };
    static SlotLook LookOf(Slot slot);
    static constexpr float kItemY = -500;
    static constexpr float kSlideSeconds = 0.5f;
    // The store page for a game title; an unknown title gets the bare prefix.
    static std::string StorePageOf(const std::string& title);

private:
    struct Move {
        int item;
        Slot to;
        bool tint;  // the tint eases too
    };
    int Left(int i) const;
    int Right(int i) const;
    int N() const { return static_cast<int>(Botones.size()); }
    void Place(int item, Slot slot);
    void Ease(const Move& m, float t);
    void SetInteractable(int item, bool on);
    void BeginSlide();
    void EndSlide(int nuevoPuntero);
    void MostrarCentro();
    Routine Deslizar(std::vector<Move> moves, int nuevoPuntero);

    // A slide the closing panel cut off, finished at the next showing.
    bool deslizando_ = false;
    int punteroDestino_ = 1;
};
