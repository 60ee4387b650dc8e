/*
 * Checks how the dragon flies frame by frame: steering, banking, pitch, height limits, forward
 * speed, and the base plane that follows it. A test sets the stick or the tilt and the slider,
 * puts the dragon in the air in play, steps, and compares the position and the three angles with
 * values worked out beside it. Turning goes by the frame, while levelling out and moving forward
 * go by the frame time, and the tests keep the two apart. Angles, slider and static settings last
 * from one case to the next within a test, so loops reset them or measure differences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DragonTestScene.h"
#include "dragon/DragonControl.h"
#include "game/GameControl.h"
#include "platform/Animator.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "services/Prefs.h"

namespace {
constexpr float kDt = DragonTestScene::kFrame;

void ExpectSameRotation(Quat a, Quat b) {
    // q and -q are the same turn.
    EXPECT_NEAR(std::fabs(Quat::Dot(a, b)), 1.0f, 1e-6f);
}

class DragonFlight : public ::testing::Test {
protected:
    DragonTestScene game;
    DragonControl& dc() { return *game.control; }
    Transform& body() { return game.dragon->transform; }
    // Sets the position and the play state only. The angles and the slider keep their values, so a
    // test that needs them at zero has to reset them itself.
    void FlyAt(Vec3 position) {
        body().SetPosition(position);
        game.Play();
    }
};

// Full speed, full stick and a gauge that is not empty are set up first, so that each of these
// would move if a state let the flight code run.
TEST_F(DragonFlight, OutsidePlayTheDragonClockAndGaugeStandStill) {
    for (auto state : {GameControl::Estado::presentacion, GameControl::Estado::inicio, GameControl::Estado::pausa,
                       GameControl::Estado::gameover}) {
        SCOPED_TRACE(static_cast<int>(state));
        game.speed->SetValue(10);
        game.SetSteering(1, 1);
        game.gauge->SetValue(1);
        GameControl::tiempo = 100;
        GameControl::estado = state;
        Vec3 pos = body().position();
        Quat rot = body().rotation();
        Vec3 basePos = game.base->transform.position();

        game.Step(30);

        EXPECT_EQ(body().position(), pos);
        ExpectSameRotation(body().rotation(), rot);
        EXPECT_EQ(dc().camaraPitchX, 0);
        EXPECT_EQ(dc().camaraPitchY, 0);
        EXPECT_EQ(dc().camaraPitchZ, 0);
        EXPECT_EQ(GameControl::tiempo, 100);
        EXPECT_EQ(game.gauge->value(), 1);
        EXPECT_EQ(game.base->transform.position(), basePos);
    }
}

// Heading and roll both change by one degree a frame, the roll to the opposite side and no further
// than 30. At frame 45 the heading is 45 and the roll is still -30.
TEST_F(DragonFlight, FullStickTurnsOneDegreePerFrameAndBanksToThirtyWithinThirtyFrames) {
    FlyAt({0, 30, 0});
    game.SetSteering(1, 0);
    for (int frame = 1; frame <= 45; ++frame) {
        game.Step();
        ASSERT_FLOAT_EQ(dc().camaraPitchY, static_cast<float>(frame));
        ASSERT_FLOAT_EQ(dc().camaraPitchZ, -std::min(frame, 30));
    }
    // The heading is never wrapped.
    game.Step(400);
    // 45 and 400 frames make 445; code that reads the heading must not expect it to stay below
    // 360.
    EXPECT_FLOAT_EQ(dc().camaraPitchY, 445);
}

TEST_F(DragonFlight, TurnRateDoesNotDependOnFrameTime) {
    struct Case {
        float dt, stick;
    };
    for (Case c : std::vector<Case>{{1.0f / 64, 1}, {1.0f / 16, 1}, {0.25f, -0.5f}, {1.0f / 128, 0.25f}}) {
        SCOPED_TRACE(c.dt);
        // The heading carries over from the case before, so the turn is measured from here.
        float heading = dc().camaraPitchY;
        FlyAt({0, 30, 0});
        game.SetSteering(c.stick, 0);
        game.Step(10, c.dt);
        // Ten frames at stick -0.5 turn the dragon by -5 degrees, even though each of them lasts a
        // quarter of a second.
        EXPECT_FLOAT_EQ(dc().camaraPitchY - heading, 10 * c.stick);
    }
}

TEST_F(DragonFlight, ReleasedStickLevelsTheWingsByTheFrameTimeFraction) {
    FlyAt({0, 30, 0});
    game.SetSteering(1, 0);
    game.Step(30);
    ASSERT_FLOAT_EQ(dc().camaraPitchZ, -30);
    game.SetSteering(0, 0);
    float expected = -30;
    for (int frame = 0; frame < 64; ++frame) {
        game.Step();
        // Each frame takes away the frame time's share of the remaining roll, so it nears zero
        // without passing it.
        expected += (0 - expected) * kDt;
        ASSERT_NEAR(dc().camaraPitchZ, expected, 1e-4f);
    }
    // After 64 frames the roll has to be nearer to level than -12 degrees.
    EXPECT_GT(dc().camaraPitchZ, -30 * 0.4f);
    // The heading stays where the turn left it.
    EXPECT_FLOAT_EQ(dc().camaraPitchY, 30);
}

TEST_F(DragonFlight, PitchStopsAtItsLimitsWithEitherAxisSetting) {
    struct Case {
        int ejeY;
        float stick;
        float limit;
    };
    // The sign of stick times ejeY picks the limit: a positive product ends at 20 with the nose
    // down, a negative one at -40 with the nose up.
    for (Case c : std::vector<Case>{{1, 1, 20}, {-1, 1, -40}, {1, -1, -40}, {-1, -1, 20}}) {
        SCOPED_TRACE(testing::Message() << "ejeY " << c.ejeY << " stick " << c.stick);
        dc().camaraPitchX = 0;
        GameControl::ejeY = c.ejeY;
        FlyAt({0, 30, 0});
        game.SetSteering(0, c.stick);
        game.Step(5);
        // Still inside both limits after five frames, so this shows the plain rate of one degree a
        // frame and its direction.
        EXPECT_FLOAT_EQ(dc().camaraPitchX, 5 * c.stick * c.ejeY);
        // 65 frames in all, more than the 40 that the farther limit takes.
        game.Step(60);
        EXPECT_FLOAT_EQ(dc().camaraPitchX, c.limit);
    }
}

TEST_F(DragonFlight, WithoutVerticalInputThePitchDriftsTowardsTenDegrees) {
    struct Case {
        float start, dt;
        int frames;
    };
    for (Case c : std::vector<Case>{{0, 1.0f / 64, 128}, {-40, 1.0f / 64, 64}, {20, 1.0f / 16, 16}, {-40, 2.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " dt " << c.dt);
        dc().camaraPitchX = c.start;
        FlyAt({0, 30, 0});
        game.SetSteering(0, 0);
        float expected = c.start;
        // The share is capped at 1. Without the cap a frame of 2 s would take the pitch from -40
        // past its goal to 60.
        float t = std::min(c.dt, 1.0f);
        for (int i = 0; i < c.frames; ++i) {
            game.Step(1, c.dt);
            expected += (10 - expected) * t;
            ASSERT_NEAR(dc().camaraPitchX, expected, 1e-4f);
        }
    }
    // A frame time above 1 s takes the pitch all the way in one step.
    EXPECT_FLOAT_EQ(dc().camaraPitchX, 10);
}

// Relaxing needs an axis at exactly zero. The tiny horizontal input holds the roll at its limit,
// and the vertical one adds 0.0001 degrees a frame, 0.0064 in 64 frames.
TEST_F(DragonFlight, InputThatIsSmallButNotZeroDoesNotRelax) {
    FlyAt({0, 30, 0});
    game.SetSteering(1, 0);
    game.Step(30);
    // Not zero: the pitch has been drifting towards 10 during the 30 frames of turning.
    float pitch = dc().camaraPitchX;
    game.SetSteering(1e-4f, 1e-4f);
    game.Step(64);
    // A relaxation would have taken the roll most of the way back and the pitch most of the way to 10.
    EXPECT_FLOAT_EQ(dc().camaraPitchZ, -30);
    EXPECT_NEAR(dc().camaraPitchX, pitch + 64 * 1e-4f, 1e-4f);
}

TEST_F(DragonFlight, HeightStaysBetweenThreeAndSixty) {
    struct Case {
        const char* name;
        float startY;
        float stick;  // vertical input with ejeY 1: +1 nose down, -1 nose up
        int frames;
        float endY;
    };
    // The first two cases have to reach a limit and stay there; the last two begin outside the
    // range and have to be back inside after a single frame.
    for (Case c : std::vector<Case>{{"diving from low", 5, 1, 640, 3},
                                    {"climbing from high", 55, -1, 640, 60},
                                    {"started under the ground", -20, 0, 1, 3},
                                    {"started above the ceiling", 100, 0, 1, 60}}) {
        SCOPED_TRACE(c.name);
        dc().camaraPitchX = 0;
        // Passes through 0 so that setting 10 is a change and the speed is worked out anew.
        game.speed->SetValue(0);
        game.speed->SetValue(10);
        FlyAt({0, c.startY, 0});
        game.SetSteering(0, c.stick);
        for (int i = 0; i < c.frames; ++i) {
            game.Step();
            float y = body().position().y;
            // Checked on each frame, so passing a limit for a moment fails too, not just ending
            // beyond it.
            ASSERT_GE(y, 3);
            ASSERT_LE(y, 60);
        }
        EXPECT_FLOAT_EQ(body().position().y, c.endY);
    }
}

TEST_F(DragonFlight, ClampingTheHeightLeavesTheGroundPositionAlone) {
    FlyAt({12, -5, -7});
    game.Step();
    // Only the height is corrected, from -5 to 3. The slider has not been touched, so no forward
    // movement mixes into the other two coordinates.
    EXPECT_EQ(body().position(), Vec3(12, 3, -7));
}

TEST_F(DragonFlight, ForwardSpeedIsSliderValueTimesSpeedPerUnit) {
    struct Case {
        float slider, perUnit;
    };
    for (Case c : std::vector<Case>{{0, 5}, {1, 3}, {4, 5}, {7, 3}, {10, 5}, {10, 3}}) {
        SCOPED_TRACE(testing::Message() << c.slider << " x " << c.perUnit);
        GameControl::speed_traslate = c.perUnit;
        // Makes the next call a real change even when the slider already stands at the wanted
        // value.
        game.speed->SetValue(c.slider == 0 ? 1 : 0);
        game.speed->SetValue(c.slider);
        // A slider at 7 with 3 per unit gives 21 units a second.
        EXPECT_FLOAT_EQ(dc().TraslateSpeed, c.slider * c.perUnit);
        FlyAt({0, 30, 0});
        game.Step();
        Vec3 from = body().position();
        // Read before the step, because the pitch is still drifting and the frame moves along the
        // nose as it stood at its start. Read afterwards, the direction would be slightly off.
        Vec3 nose = body().forward();
        game.Step();
        Vec3 moved = body().position() - from;
        Vec3 expected = nose * (c.slider * c.perUnit * kDt);
        EXPECT_NEAR(moved.x, expected.x, 1e-4f);
        EXPECT_NEAR(moved.y, expected.y, 1e-4f);
        EXPECT_NEAR(moved.z, expected.z, 1e-4f);
    }
}

// The product is worked out when the slider moves and then kept. 4 times 3 stays 12 after the unit
// changes to 5, until the slider goes to 5 and gives 25.
TEST_F(DragonFlight, ANewSpeedPerUnitWaitsForTheNextSliderMove) {
    GameControl::speed_traslate = 3;
    game.speed->SetValue(4);
    GameControl::speed_traslate = 5;
    EXPECT_FLOAT_EQ(dc().TraslateSpeed, 12);
    game.speed->SetValue(5);
    EXPECT_FLOAT_EQ(dc().TraslateSpeed, 25);
}

TEST_F(DragonFlight, AHeadingOfNinetyFliesTowardsPlusX) {
    FlyAt({0, 30, 0});
    game.SetSteering(1, 0);
    // Ninety frames at one degree each.
    game.Step(90);
    game.SetSteering(0, 0);
    game.speed->SetValue(10);
    game.Step();
    Vec3 from = body().position();
    game.Step(32);
    Vec3 moved = body().position() - from;
    EXPECT_GT(moved.x, 20 * 0.4f);
    // The wings are still levelling out while this is measured, and the roll must not push the
    // dragon sideways.
    EXPECT_NEAR(moved.z, 0, 0.05f);
    EXPECT_LT(moved.y, 0);  // the pitch relaxing nose down
}

TEST_F(DragonFlight, OrientationComesFromTheThreeAnglesAlone) {
    FlyAt({0, 30, 0});
    // Whatever turned the dragon before (the camera turn, a landing), the angles rule.
    body().SetRotation(Quat::Euler(33, -70, 12));
    game.SetSteering(0.5f, -0.25f);
    game.Step(7);
    // The rotation is built afresh from the three angles, so nothing of the turn set by hand above
    // may remain.
    ExpectSameRotation(body().rotation(), Quat::Euler(dc().camaraPitchX, dc().camaraPitchY, dc().camaraPitchZ));
    EXPECT_FLOAT_EQ(dc().camaraPitchY, 3.5f);
}

// The plane is placed 500 units back from the dragon on both ground axes: above x 40 it lies at
// -460. The dragon's height changes on the way, and the plane's must not.
TEST_F(DragonFlight, BasePlaneKeepsUnderTheDragonAtItsOwnHeight) {
    game.speed->SetValue(8);
    FlyAt({40, 30, -25});
    game.SetSteering(0.3f, 0);
    for (int i = 0; i < 50; ++i) {
        game.Step();
        Vec3 d = body().position(), b = game.base->transform.position();
        ASSERT_FLOAT_EQ(b.x, d.x - 500);
        ASSERT_FLOAT_EQ(b.z, d.z - 500);
        ASSERT_FLOAT_EQ(b.y, -1);
    }
}

TEST_F(DragonFlight, SliderDrivesLabelAnimationSpeedAndPlaybackSpeed) {
    struct Case {
        float v;
        const char* label;
        float animSpeed, playback;
    };
    // The table follows two straight lines: the parameter is 0.1 plus a tenth of the slider, and
    // the playback speed is 1 plus a twentieth. At 5 that gives 0.6 and 1.25.
    for (Case c : std::vector<Case>{{0, "0", 0.1f, 1}, {1, "1", 0.2f, 1.05f}, {5, "5", 0.6f, 1.25f},
                                    {10, "10", 1.1f, 1.5f}}) {
        SCOPED_TRACE(c.v);
        // Goes to a value that differs from the one under test, so the handler has something to
        // answer.
        game.speed->SetValue(c.v > 5 ? 0 : 10);
        game.speed->SetValue(c.v);
        EXPECT_EQ(game.speedLabel->text, c.label);
        EXPECT_NEAR(game.animator->GetFloat("speed"), c.animSpeed, 1e-6f);
        EXPECT_NEAR(game.animator->speed, c.playback, 1e-6f);
    }
}

TEST(DragonNumberText, DefaultFormattingShowsTheShortestForm) {
    struct Case {
        float v;
        const char* text;
    };
    // No padding zeros and no float noise, so 0.1f reads 0.1; a very large value takes a capital E
    // with a signed exponent.
    for (Case c : std::vector<Case>{
             {3, "3"}, {2.5f, "2.5"}, {0, "0"}, {10, "10"}, {0.1f, "0.1"}, {-1.5f, "-1.5"}, {1e20f, "1E+20"}})
        EXPECT_EQ(DragonControl::FormatNumber(c.v), c.text) << c.v;
}

TEST_F(DragonFlight, TiltOfTheDeviceSteersInAccelerometerMode) {
    struct Case {
        Vec3 acceleration;
        float horizontal, vertical;
    };
    // Sideways tilt counts 1.5 times. The vertical value is 1.5 times (y times 0.866 less z times
    // 0.5), which is zero for a device leaning 30 degrees up from flat, at y -0.5 and z -0.866.
    // Lying flat gives 1.5 times 0.5, or 0.75.
    const std::vector<Case> cases{
        {{0, 0, -1}, 0, 0.75f},           // lying flat, screen up: nose down
        {{0, -1, 0}, 0, -1.2990381f},     // upright: nose up
        {{1, 0, 0}, 1.5f, 0},             // on its side: full turn and more
        {{-0.2f, 0.1f, -0.9f}, -0.3f, 1.5f * (0.1f * 0.8660254f + 0.9f * 0.5f)},
    };
    game.store.SetString(Prefs::control, "acelerometro");
    game.SetSteering(-1, -1);  // the stick is not read in this mode
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.acceleration.x << "," << c.acceleration.y << "," << c.acceleration.z);
        Vec2 s = DragonControl::SteeringFromAcceleration(c.acceleration);
        EXPECT_NEAR(s.x, c.horizontal, 1e-5f);
        EXPECT_NEAR(s.y, c.vertical, 1e-5f);

        // Starting from zero, the angles after one frame equal the steering itself, so they can be
        // compared with it directly.
        dc().camaraPitchX = dc().camaraPitchY = dc().camaraPitchZ = 0;
        game.device.acceleration = c.acceleration;
        FlyAt({0, 30, 0});
        game.Step();
        EXPECT_NEAR(dc().camaraPitchY, c.horizontal, 1e-5f);
        EXPECT_NEAR(dc().camaraPitchZ, -c.horizontal, 1e-5f);
        // With no vertical tilt at all the pitch relaxes as with a released stick.
        EXPECT_NEAR(dc().camaraPitchX, c.vertical != 0 ? c.vertical : 10 * kDt, 1e-5f);
    }
}

TEST_F(DragonFlight, AnyOtherControlSettingReadsTheStick) {
    // This tilt would turn the dragon by 1.5 degrees a frame to the right, so a turn of -0.5 can
    // only come from the stick.
    game.device.acceleration = {1, 0, 0};
    // The last entry differs from the accelerometer setting in its capital letter alone, so the
    // comparison has to respect case.
    for (const char* mode : {"joystick", "", "Acelerometro"}) {
        SCOPED_TRACE(mode);
        game.store.SetString(Prefs::control, mode);
        dc().camaraPitchY = 0;
        game.SetSteering(-0.5f, 0);
        FlyAt({0, 30, 0});
        game.Step();
        EXPECT_FLOAT_EQ(dc().camaraPitchY, -0.5f);
    }
}
}  // namespace
