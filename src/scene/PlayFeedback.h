#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

struct AudioClip;
class FollowCamera;
class Image;
class RectTransform;
class Text;

// Shows every change of the clock and the score as it happens in play. An
// arrow's hit flashes the screen's edges red, flashes the clock's plate red
// with "-20" rising under it, sends "-20" up from the dragon and shakes the
// camera; a burn sends "+500" up from the score and "+5" from the clock, and
// both up from what burnt, where it burnt on the screen. In the last ten seconds the clock
// turns red and beats once a second with a tick. It only watches the game's
// clock and score; the game's own rules make the changes.
class PlayFeedback : public Component {
public:
    // A label that shows a change for a moment, rising into its plate and fading.
    struct Riser {
        Text* label = nullptr;
        Vec2 start;          // anchored position where it appears
        float age = -1;      // seconds shown, below 0 while hidden
    };

    // A label that rises from a point of the world, following it on the screen.
    struct WorldRiser {
        Text* label = nullptr;
        Vec3 at;
        Vec2 offset;     // canvas units from the point's place on the screen
        float age = -1;  // seconds shown, below 0 while free
    };
    static constexpr int kWorldRisers = 12;

    Text* clock = nullptr;
    Image* clockPlate = nullptr;
    std::array<Image*, 4> edges{};  // top, bottom, left, right
    Riser lost, gainedTime, gainedPoints;
    FollowCamera* camera = nullptr;
    ObjRef view;    // the play camera, which the world risers are seen through
    ObjRef figure;  // the dragon's drawn body, where a hit's "-20" rises from
    std::vector<WorldRiser> inWorld;
    std::shared_ptr<const AudioClip> tick;

    static constexpr float kRiseSeconds = 1.1f;
    static constexpr float kRise = 46;           // canvas units
    static constexpr float kFlashSeconds = 0.6f;
    static constexpr float kLastSeconds = 10;
    static constexpr Color kRed{0.93f, 0.12f, 0.08f, 1};

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The widgets under the play panel's clock and score plates, and the
    // edge flash over the canvas; call once the panels and the play camera
    // exist.
    static PlayFeedback* Attach(Scene& scene);

private:
    void Watch();
    void Hit(int hits);
    void Burn(int burns, const std::vector<Vec3>& where);
    void Show(Riser& r, const std::string& text);
    void ShowAt(Vec3 at, Vec2 offset, const std::string& text, Color colour);
    void Animate(WorldRiser& r, float dt);
    // Where burn effects were switched on since the last frame: what burnt.
    const std::vector<Vec3>& NewBurns();
    void Animate(Riser& r, float dt);
    void Flash(float dt);
    void LastSeconds();

    bool watching_ = false;
    float lastClock_ = 0;
    int lastPoints_ = 0;
    float flash_ = 0;  // 1 at a hit, dying away
    Color plateColour_, clockColour_;
    float clockSize_ = 0;
    int lastWhole_ = 0;
    std::vector<ObjRef> burning_;  // burn effects on at the last frame
    // Room for the next frame's list and for what it finds new, kept so a
    // frame allocates nothing.
    std::vector<ObjRef> burningNow_;
    std::vector<Vec3> fresh_;
};
