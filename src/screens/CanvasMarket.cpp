/*
 * Runs a carousel of games in which puntero is the centre item and the slots say how an item looks
 * at each position. An arrow click starts Animar_Right or Animar_Left, which locks the buttons,
 * brings in the entering item and hands four moves to Deslizar. Deslizar eases them frame by
 * frame, and EndSlide then makes the new centre current and unlocks the buttons. Since closing the
 * panel can cut a slide off, deslizando_ and punteroDestino_ remember it for OnEnable to finish.
 */
#include "screens/CanvasMarket.h"

#include "game/GameControl.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "scene/BuildSettings.h"
#include "services/Idiomas.h"
#include "services/SoundManager.h"

CanvasMarket::SlotLook CanvasMarket::LookOf(Slot slot) {
    switch (slot) {
        case Slot::FarLeft: return {-1000, 0, 0.5f, false};
        case Slot::Left: return {-500, 0.5f, 0.5f, false};
        case Slot::Centre: return {0, 1, 1, true};
        case Slot::Right: return {500, 0.5f, 0.5f, false};
        case Slot::FarRight: return {1000, 0, 0.5f, false};
    }
    return {0, 0, 0.5f, false};
}

std::string CanvasMarket::StorePageOf(const std::string& title) {
    std::string page(BuildSettings::kStorePagePrefix);
    for (const BuildSettings::Game& g : BuildSettings::kGames)
        if (g.title == title) return page + std::string(g.package);
    return page;
}

// The neighbours wrap round: with five items, Left(0) is 4 and Right(4) is 0.
int CanvasMarket::Left(int i) const { return i - 1 < 0 ? N() - 1 : i - 1; }
int CanvasMarket::Right(int i) const { return i + 1 >= N() ? 0 : i + 1; }

void CanvasMarket::Place(int item, Slot slot) {
    SlotLook look = LookOf(slot);
    GameObject& g = Botones[item]->gameObject();
    if (auto* rect = g.GetComponent<RectTransform>()) rect->SetAnchoredPosition({look.x, kItemY});
    g.transform.SetLocalScale({look.scale, look.scale, 0});
    if (auto* image = g.GetComponent<Image>()) image->color = {1, 1, 1, look.alpha};
    Botones[item]->interactable = look.interactable;
}

void CanvasMarket::SetInteractable(int item, bool on) { Botones[item]->interactable = on; }

void CanvasMarket::MostrarCentro() {
    // The object's name serves as the title shown, the key of the description text and, in
    // OnClickOpenURL, the title looked up for the store page.
    const std::string& nombre = Botones[puntero]->gameObject().name;
    TMP_nombre_juego->text = nombre;
    TMP_descripcion->text = Idiomas::GetString(nombre);
}

void CanvasMarket::Start() {
    TMP_titulo->text = Idiomas::GetString("market_titulo");
    // A slide moves four items at once, so with fewer than four the same item would be asked to go
    // to two slots.
    if (N() >= 4 && puntero >= 0 && puntero < N()) {
        MostrarCentro();
        Place(Left(puntero), Slot::Left);
        Place(puntero, Slot::Centre);
        Place(Right(puntero), Slot::Right);
        // With the default puntero of 1, items 0, 1 and 2 hold the visible slots, so the rest
        // begin at 3.
        for (int i = 3; i < N(); ++i) Place(i, Slot::FarRight);
    }
    gameObject().SetActive(false);
}

void CanvasMarket::OnEnable() {
    if (!deslizando_) return;
    // The panel closed in the middle of a slide and its routine went with it:
    // finish the slide now, so the arrows and the centre item answer again.
    Place(Left(punteroDestino_), Slot::Left);
    Place(punteroDestino_, Slot::Centre);
    Place(Right(punteroDestino_), Slot::Right);
    for (int i = 0; i < N(); ++i)
        if (i != punteroDestino_ && i != Left(punteroDestino_) && i != Right(punteroDestino_)) Place(i, Slot::FarRight);
    // Comes last, as it clears deslizando_ and moves puntero on; the next showing then has nothing
    // left to finish.
    EndSlide(punteroDestino_);
}

void CanvasMarket::BtNextClick(Transform& pos) {
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(pos));
    StartRoutine(Animar_Right());
    TMP_nombre_juego->text.clear();
}

void CanvasMarket::BtBackClick(Transform& pos) {
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(pos));
    StartRoutine(Animar_Left());
    TMP_nombre_juego->text.clear();
}

void CanvasMarket::BeginSlide() {
    // With both arrows off, a second slide can't start from a puntero that is about to change.
    bt_next->interactable = false;
    bt_back->interactable = false;
    SetInteractable(puntero, false);
    TMP_descripcion->text.clear();
}

void CanvasMarket::EndSlide(int nuevoPuntero) {
    deslizando_ = false;
    // Must be set before the two calls below, which work on the new centre item.
    puntero = nuevoPuntero;
    MostrarCentro();
    SetInteractable(puntero, true);
    bt_next->interactable = true;
    bt_back->interactable = true;
}

void CanvasMarket::Ease(const Move& m, float t) {
    SlotLook look = LookOf(m.to);
    GameObject& g = Botones[m.item]->gameObject();
    if (auto* rect = g.GetComponent<RectTransform>()) {
        Vec2 p = rect->anchoredPosition();
        // Covers the fraction t of what is left, so items slow down as they arrive. With frames of
        // 0.02 s, t is 0.2, and an item going from 0 to 500 reaches 100, then 180.
        rect->SetAnchoredPosition(p + (Vec2{look.x, kItemY} - p) * t);
    }
    const Vec3 s = g.transform.localScale();
    g.transform.SetLocalScale(s + (Vec3{look.scale, look.scale, 0} - s) * t);
    if (!m.tint) return;
    if (auto* image = g.GetComponent<Image>()) {
        Color& c = image->color;
        c = {Mathf::Lerp(c.r, 1, t), Mathf::Lerp(c.g, 1, t), Mathf::Lerp(c.b, 1, t), Mathf::Lerp(c.a, look.alpha, t)};
    }
}

// The moves are taken by value so that the coroutine owns them across its waits; the caller's
// vector is gone by then.
Routine CanvasMarket::Deslizar(std::vector<Move> moves, int nuevoPuntero) {
    deslizando_ = true;
    punteroDestino_ = nuevoPuntero;
    float elapsed = 0;
    // The clamp makes a frame of 0.1 s or longer land exactly on the slot instead of overshooting
    // it.
    for (const Move& m : moves) Ease(m, Mathf::Clamp01(10 * Time::deltaTime));
    co_await NextFrame();
    for (;;) {
        elapsed += Time::deltaTime;
        if (elapsed > kSlideSeconds) break;
        for (const Move& m : moves) Ease(m, Mathf::Clamp01(10 * Time::deltaTime));
        co_await NextFrame();
    }
    // The items are left where the easing took them, close to their slots.
    EndSlide(nuevoPuntero);
}

Routine CanvasMarket::Animar_Right() {
    if (N() < 4) co_return;
    BeginSlide();
    // With five items and puntero 1, L is 0, L2 is 4 and R is 2: item 4 enters on the left, 0
    // becomes the centre, 1 goes right and 2 leaves.
    int L = Left(puntero), L2 = Left(L), R = Right(puntero);
    SlotLook farLeft = LookOf(Slot::FarLeft);
    // The entering item may have been parked on the far right, so it is first put on the far left
    // at scale zero and grows in from there.
    Botones[L2]->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({farLeft.x, kItemY});
    Botones[L2]->gameObject().transform.SetLocalScale({0, 0, 0});
    std::vector<Move> moves = {
        {L2, Slot::Left, false}, {L, Slot::Centre, true}, {puntero, Slot::Right, true}, {R, Slot::FarRight, false}};
    StartRoutine(Deslizar(std::move(moves), L));
}

Routine CanvasMarket::Animar_Left() {
    if (N() < 4) co_return;
    BeginSlide();
    // The mirror of Animar_Right: with five items and puntero 1, item 3 enters on the right, 2
    // becomes the centre, 1 goes left and 0 leaves.
    int L = Left(puntero), R = Right(puntero), R2 = Right(R);
    SlotLook farRight = LookOf(Slot::FarRight);
    Botones[R2]->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({farRight.x, kItemY});
    Botones[R2]->gameObject().transform.SetLocalScale({0, 0, 0});
    std::vector<Move> moves = {
        {L, Slot::FarLeft, false}, {puntero, Slot::Left, true}, {R, Slot::Centre, true}, {R2, Slot::Right, false}};
    StartRoutine(Deslizar(std::move(moves), R));
}

void CanvasMarket::OnClickOpenURL(GameObject& app) {
    if (GameControl::playEfectoClick) StartRoutine(GameControl::playEfectoClick(app.transform));
    SoundManager::Instance->PlaySound(Sounds::boton);
    if (services().device) services().device->OpenURL(StorePageOf(app.name));
}
