#pragma once
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

class Animator;
class Camera;
class MeshRenderer;
class Slider;
class Text;
struct Material;

// Flies the dragon in play: steering from the joystick or the tilt of the
// device, forward along the nose at the slider's speed, its own heading,
// pitch and roll, the height limits and the base plane kept underneath. Each
// play frame it also runs the breath gauge and the clock, and ends the game
// when the clock runs out. Blinks the dragon after an arrow hit.
class DragonControl : public Component {
public:
    DragonControl();

    GameObject* TerrenoBase = nullptr;
    Slider* SliderSpeed = nullptr;
    Text* SliderTx = nullptr;
    Camera* cam = nullptr;
    Transform* posCam = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<Material> Opaco;
    std::shared_ptr<Material> Trasparente;
    float TraslateSpeed = 0;
    // Degrees per frame at full input; frame-based on purpose, never scaled by frame time.
    const float RotateSpeed = 1;
    float camaraPitchX = 0;  // pitch, positive lowers the nose
    float camaraPitchY = 0;  // heading, never wrapped
    float camaraPitchZ = 0;  // roll, positive raises the right wing

    // The heights the flight keeps to.
    static constexpr float kMinHeight = 3, kMaxHeight = 60;

    void Update() override;

    void SliderSpeedOnChange();
    void ActivarParpadeo(bool trasparente, int contador);
    Routine Parpadear(bool trasparente, int contador);

    // The steering of this frame: joystick axes, or the tilt of the device.
    Vec2 ReadSteering() const;
    // The tilt as steering: the device held 30 degrees back from upright is level.
    static Vec2 SteeringFromAcceleration(Vec3 a);
    // A number as the game shows it: shortest form, no trailing zeros (3, 2.5).
    static std::string FormatNumber(float v);

private:
    void MoveForward();
    void ClampHeight();
    void Steer(Vec2 input, int ejeY);
    void Relax(Vec2 input, int ejeY);
    void KeepBaseUnder();
    void RunClockAndGauge();
    MeshRenderer* FirstRenderer() const;
};
