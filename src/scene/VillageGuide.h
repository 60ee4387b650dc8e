#pragma once
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

class Image;
class Text;
struct Texture;

// Points the way to the next village. In play, when no standing village is
// in view, an arrow at the screen's edge points to the nearest one (its
// bearing on the ground: ahead at the top, behind at the bottom), with its
// distance under it; it is hidden while one is in view and outside play.
class VillageGuide : public Component {
public:
    ObjRef game;  // the object holding GameControl, whose tiles it reads
    ObjRef view;  // the play camera
    Image* arrow = nullptr;
    Text* distance = nullptr;
    // Farther than this a village is lost in the fog even when it is ahead.
    float sightDistance = 100;

    static constexpr int kDirections = 32;
    static constexpr float kSize = 84;    // canvas units, the arrow's square
    static constexpr float kMargin = 16;  // from the screen's sides
    // Kept clear at the top (the score, the clock, pause) and at the bottom
    // (the speed slider), canvas units from the edge.
    static constexpr float kTopClear = 110, kBottomClear = 100;
    // The stick's and the breath button's square in the lower corners.
    static constexpr float kCornerClear = 300;
    // Nearer than this (from the camera) the dragon is among a village's houses.
    static constexpr float kAmongHouses = 80;
    // A village ahead is in view this far beyond the fog's end: its nearer
    // houses show through before its middle does.
    static constexpr float kNearerHouses = 50;

    void Update() override;

    // The arrow pointing at `degrees` (0 up, clockwise): one picture of
    // kDirections, made once.
    static std::shared_ptr<Texture> ArrowPicture(float degrees);
    // Where on a screen of `size` (canvas units) the arrow for `bearing`
    // stands: on the edge of the screen less what the play's widgets take,
    // its whole picture inside.
    static Vec2 EdgePoint(Vec2 size, float bearing);
    // Adds the guide to the play panel; call once the panels and the cameras exist.
    static VillageGuide* Attach(Scene& scene);

private:
    void Hide();
};
