/*
 * Animates panels by easing one value each frame and setting it exactly at the end. The action's
 * name selects the value: a corner of the rectangle or the opacity of an image. SlideIn and
 * SlideOut differ only in whether the panel is activated before the movement or deactivated after
 * it. While panels move, animandoCanvas is raised and the button handlers that test it ignore
 * presses; the title's own slide does not touch it.
 */
#include "game/GameControl.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {
// The value a slide action eases, read and written in one place.
struct SlideTarget {
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    enum class What { None, UpperRight, LowerLeft, Alpha } what = What::None;
    Vec2 target;

    static SlideTarget For(GameObject* canvas, const std::string& accion, float posicion) {
        // "left" and "botom" move the lower left corner, "right" and "top" the upper right. A pair
        // such as "left" and "right" can therefore run on one panel together without writing the
        // same value.
        SlideTarget s;
        s.rect = canvas->GetComponent<RectTransform>();
        if (accion == "top") s.what = What::UpperRight, s.target = {0, posicion};
        else if (accion == "botom") s.what = What::LowerLeft, s.target = {0, posicion};
        else if (accion == "left") s.what = What::LowerLeft, s.target = {posicion, 0};
        else if (accion == "right") s.what = What::UpperRight, s.target = {posicion, 0};
        else if (accion == "imagen") {
            s.what = What::Alpha;
            s.image = canvas->GetComponent<Image>();
            s.target = {posicion, 0};
        }
        // A panel lacking the needed component turns into a slide that moves nothing, yet it still
        // runs its time and switches the panel on or off.
        if ((s.what == What::Alpha && !s.image) || (s.what != What::Alpha && !s.rect)) s.what = What::None;
        return s;
    }
    void Ease(float t) const {
        // At 0.02 s a frame t is 0.16, so an edge at -200 bound for 0 goes to -168 and then
        // -141.12: fast at first, then slowing.
        auto ease = [t](Vec2& v, Vec2 to) { v = v + (to - v) * t; };
        switch (what) {
            case What::UpperRight: ease(rect->offsetMax, target); break;
            case What::LowerLeft: ease(rect->offsetMin, target); break;
            case What::Alpha: image->color = {0, 0, 0, image->color.a + (target.x - image->color.a) * t}; break;
            case What::None: break;
        }
    }
    void Finish() const {
        switch (what) {
            case What::UpperRight: rect->offsetMax = target; break;
            case What::LowerLeft: rect->offsetMin = target; break;
            case What::Alpha: image->color = {0, 0, 0, target.x}; break;
            case What::None: break;
        }
    }
};
}  // namespace

Routine GameControl::Animar_Canvas(GameObject* canvas, std::string accion, float posicion, bool activar) {
    // The screen to slide can be none (the player has just left it): such a slide
    // is skipped whole, moving nothing and holding no button back.
    if (!canvas) co_return;
    animandoCanvas = true;
    if (activar) canvas->SetActive(true);
    const SlideTarget slide = SlideTarget::For(canvas, accion, posicion);
    float elapsed = 0;
    do {
        slide.Ease(Mathf::Clamp01(Time::deltaTime * 8));
        co_await NextFrame();
        elapsed += Time::deltaTime;
    } while (elapsed <= 0.8f);
    // Easing stops just short of the goal. Setting it exactly, before the panel is hidden, lets
    // the next slide start from a known place.
    slide.Finish();
    if (!activar) canvas->SetActive(false);
    animandoCanvas = false;
}

Routine GameControl::Animar_TMP3D(bool mostrar) {
    ObjRef title = TMP_Cindervale;
    if (!title) co_return;
    title->SetActive(true);
    // The goal is relative to where the title is now, so showing and hiding must alternate or it
    // drifts 3 units each time. At 10 units per second the trip takes 0.3 s, well within the loop.
    Vec3 target = title->transform.position() + Vec3{0, mostrar ? -3.0f : 3.0f, 0};
    float elapsed = 0;
    do {
        if (!title) co_return;  // destroyed at the first game
        Transform& t = title->transform;
        t.SetPosition(Vec3::MoveTowards(t.position(), target, 10 * Time::deltaTime));
        co_await NextFrame();
        elapsed += Time::deltaTime;
    } while (elapsed <= 0.5f);
}

void GameControl::SlideIn(GameObject* canvas, const std::string& accion, float posicion) {
    StartRoutine(Animar_Canvas(canvas, accion, posicion, true));
}

void GameControl::SlideOut(GameObject* canvas, const std::string& accion, float posicion) {
    StartRoutine(Animar_Canvas(canvas, accion, posicion, false));
}

// For "imagen" the position argument carries the opacity, from 0 to 1, of a black backdrop.
void GameControl::FadeFondoIn(float alpha) { SlideIn(Canvas_Fondo, "imagen", alpha); }

void GameControl::FadeFondoOut() { SlideOut(Canvas_Fondo, "imagen", 0); }
