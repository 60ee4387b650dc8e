// The game's states from start-up to a game's end, as a player sees them.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "services/SoundManager.h"

using Estado = GameControl::Estado;

namespace {
// The result of Find is used at once, so the name must belong to an object that exists.
bool Shown(TestGame& g, const std::string& name) { return g.Find(name)->activeInHierarchy(); }
}  // namespace

// The two steps bracket the end of the presentation between 9.9 and 10.1 seconds. The how-to-play
// flag is still 1 before it and is cleared once the screen has been shown.
TEST(StartUp, FirstLaunchShowsHowToPlayOverTheBackground) {
    TestGame g(TestGame::Options{.returningPlayer = false});
    g.StepSeconds(9.9);
    EXPECT_EQ(GameControl::estado, Estado::presentacion);
    EXPECT_FALSE(Shown(g, "Canvas_Menu"));
    EXPECT_EQ(g.store->GetInt("MostrarAlInicio"), 1);
    g.StepSeconds(0.2);
    EXPECT_EQ(GameControl::estado, Estado::inicio);
    EXPECT_TRUE(Shown(g, "Canvas_ComoJugar"));
    EXPECT_TRUE(Shown(g, "Canvas_BtBack"));
    EXPECT_FALSE(Shown(g, "Canvas_Menu"));
    EXPECT_EQ(GameControl::CanvasActivado, g.Find("Canvas_ComoJugar"));
    EXPECT_EQ(g.store->GetInt("MostrarAlInicio"), 0);
    g.StepSeconds(1);
    EXPECT_FLOAT_EQ(g.Get<Image>("Canvas_Fondo")->color.a, 0.8f);
}

// Both games are created with the same options, so only the shared store can make the second one
// skip the how-to-play screen.
TEST(StartUp, LaterLaunchShowsMenuPlayButtonAndTitle) {
    auto store = std::make_shared<MemoryStore>();
    {
        // 10.5 seconds is past the point where the first launch clears its flag. The block ends
        // this game before the next is built, since the state in GameControl is static.
        TestGame first(TestGame::Options{.returningPlayer = false}, store);
        first.StepSeconds(10.5);
    }
    TestGame g(TestGame::Options{.returningPlayer = false}, store);
    g.ToMenu();
    EXPECT_TRUE(Shown(g, "Canvas_Menu"));
    EXPECT_TRUE(Shown(g, "Canvas_BtPlay"));
    EXPECT_FALSE(Shown(g, "Canvas_ComoJugar"));
    EXPECT_EQ(GameControl::CanvasActivado, nullptr);
    GameObject* title = g.gc().TMP_Cindervale.get();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->activeInHierarchy());
    EXPECT_FLOAT_EQ(title->transform.position().y, GameControl::kTitleHiddenY - 3);
}

// The two keys are set before the game is built, so start-up finds them present and must leave
// them alone, while the others get their defaults.
TEST(StartUp, DefaultsWrittenOnceAndPresentKeysKept) {
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("best_score", 4200);
    store->SetString("control", "acelerometro");
    TestGame g(TestGame::Options{}, store);
    EXPECT_EQ(store->GetInt("best_score"), 4200);
    EXPECT_EQ(store->GetString("control"), "acelerometro");
    EXPECT_EQ(store->GetInt("vibracion"), 1);
    EXPECT_EQ(store->GetInt("volumen"), 1);
    EXPECT_FLOAT_EQ(store->GetFloat("volumenAmbiente"), 0.1f);
    EXPECT_FLOAT_EQ(store->GetFloat("volumenAvisos"), 0.5f);
    EXPECT_EQ(store->GetInt("ejeY"), 1);
    EXPECT_TRUE(store->HasKey("nombre"));
    EXPECT_EQ(store->GetInt("dragon_fuego"), 1);
    for (const char* skin : {"dragon_acido", "dragon_sonico", "dragon_hielo", "dragon_electrico"}) {
        // A 0 alone would not prove that the key was written, so its presence is checked as well.
        EXPECT_TRUE(store->HasKey(skin)) << skin;
        EXPECT_EQ(store->GetInt(skin), 0) << skin;
    }
    EXPECT_TRUE(g.device.screenKeptOn);
}

TEST(NewGame, ClockAndScoreAtOnceThenPlayAfterTheCameraTurn) {
    TestGame g;
    g.ToMenu();
    // A leftover score, so that the "0" below shows a reset rather than a value that was there
    // from the start.
    GameControl::puntos = 777;
    g.Click("BtPlay");
    EXPECT_EQ(g.TextOf("tx_crono"), "02:30");
    EXPECT_EQ(g.TextOf("tx_Puntos"), "0");
    EXPECT_EQ(GameControl::estado, Estado::inicio);
    // The dragon must reach and leave "Idle01" before the 3 s turn begins.
    Animator* anim = g.gc().animatorDragon;
    ASSERT_TRUE(g.StepUntil([&] { return anim->CurrentStateName() != "Idle01"; }, 15));
    double turnStart = Time::time;
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::play; }, 10));
    EXPECT_GE(Time::time - turnStart, 3.0 - 1e-3);
    // The state is only seen between frames, which is why the end of the turn gets two and a half
    // frames of slack.
    EXPECT_LE(Time::time - turnStart, 3.0 + 2.5 / 60);
    // The frame that enters play already counts down, so one frame is gone from 151 when StepUntil
    // returns.
    EXPECT_NEAR(GameControl::tiempo, 151 - 1.0f / 60, 1e-4) << "the clock does not move before play";
    Vec3 e = g.gc().Dragon->transform.eulerAngles();
    EXPECT_NEAR(std::fmod(e.y + 360, 360), 0, 0.01) << "the turn brings the dragon's heading to 0";
    EXPECT_TRUE(Shown(g, "Canvas_Juego"));
    EXPECT_TRUE(Shown(g, "SliderSpeed"));
    EXPECT_TRUE(Shown(g, "Canvas_Joystick")) << "joystick is the default control";
}

TEST(NewGame, TitleDestroyedHalfASecondAfterTheFirstGameStarts) {
    TestGame g;
    g.ToMenu();
    g.Click("BtPlay");
    // The reference turns false once its object is destroyed, so it can still be asked afterwards,
    // which a raw pointer could not. The steps below bracket the half second at 0.49 and 0.54.
    ObjRef title = g.gc().TMP_Cindervale;
    g.StepSeconds(0.49);
    EXPECT_TRUE(title);
    g.StepSeconds(0.05);
    EXPECT_FALSE(title);
}

TEST(PauseAndResume, ClockStandsStillInPauseAndResumesWhereItWas) {
    TestGame g;
    g.StartGame();
    g.StepSeconds(2);
    g.Click("BtPausa");
    EXPECT_EQ(GameControl::estado, Estado::pausa);
    float clock = GameControl::tiempo;
    g.StepSeconds(3);
    // Compared exactly, since not even one frame may be taken off during the pause.
    EXPECT_EQ(GameControl::tiempo, clock);
    EXPECT_TRUE(Shown(g, "Canvas_Menu"));
    EXPECT_TRUE(Shown(g, "Canvas_BtPlay"));
    EXPECT_FALSE(Shown(g, "Canvas_Joystick"));
    EXPECT_FALSE(Shown(g, "SliderSpeed"));
    g.Click("BtPlay");
    EXPECT_EQ(GameControl::estado, Estado::play) << "play in pause resumes at once";
    // The tap's own frame is already a play frame.
    EXPECT_FLOAT_EQ(GameControl::tiempo, clock - g.dt);
}

TEST(PauseAndResume, PressesDuringASlideDoNothingAtAll) {
    TestGame g;
    g.StartGame();
    g.Click("BtPausa");
    // Without a slide under way the press below would be a normal one and the test would prove
    // nothing.
    ASSERT_TRUE(GameControl::animandoCanvas);
    // Empties the record of sounds, so that the click on pause is not counted against the ignored
    // press.
    g.Sounds();
    g.Click("BtPlay");
    EXPECT_EQ(GameControl::estado, Estado::pausa);
    EXPECT_TRUE(g.Sounds().empty()) << "not even the click sound";
    // One second outlasts the menu's slide of about 0.8 seconds, after which the same press works.
    g.StepSeconds(1);
    g.Click("BtPlay");
    EXPECT_EQ(GameControl::estado, Estado::play);
}

TEST(GameEnd, ClockAtZeroEndsTheGameLandsTheDragonAndBringsTheMenuBack) {
    TestGame g;
    g.store->SetInt("best_score", 1000);
    g.StartGame();
    GameControl::puntos = 1500;
    // Three frames' worth of time, so the 0.1 seconds stepped below, about six frames, take the
    // clock past zero.
    GameControl::tiempo = 0.05f;
    g.StepSeconds(0.1);
    EXPECT_EQ(GameControl::estado, Estado::gameover);
    EXPECT_EQ(g.store->GetInt("best_score"), 1500);
    EXPECT_FALSE(Shown(g, "SliderSpeed"));
    // Long enough for the landing to finish, which puts the dragon at an exact spot, and for the
    // menu to return.
    g.StepSeconds(3.1);
    Vec3 p = g.gc().Dragon->transform.position();
    EXPECT_FLOAT_EQ(p.x, 151);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.z, 164);
    EXPECT_TRUE(Shown(g, "Canvas_Menu"));
    EXPECT_TRUE(Shown(g, "Canvas_BtPlay"));
    EXPECT_TRUE(Shown(g, "Canvas_Gameover"));
    EXPECT_FALSE(Shown(g, "Canvas_Fondo")) << "the two fades leave the background hidden";
    EXPECT_FLOAT_EQ(g.Get<Image>("Canvas_Fondo")->color.a, 0);
    auto sounds = g.Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "superado"), sounds.end());
    EXPECT_EQ(GameControl::puntos, 1500) << "the score keeps its end value";
}

TEST(GameEnd, TheAmbientSoundIsPausedFromTheEndThroughTheLandingAndTheGameOverMenu) {
    TestGame g;
    g.StartGame();
    AudioSource& ambient = *SoundManager::Instance->audioSource;
    ASSERT_EQ(ambient.state(), AudioSource::State::Playing);
    // Less than one frame of 1/60 second, so a single step ends the game.
    GameControl::tiempo = 0.01f;
    g.Step();
    ASSERT_EQ(GameControl::estado, Estado::gameover);
    EXPECT_EQ(ambient.state(), AudioSource::State::Paused) << "at the end";
    g.StepSeconds(1.5);
    EXPECT_EQ(ambient.state(), AudioSource::State::Paused) << "during the landing";
    // Four seconds after the end in all, by which time the landing is over and the game-over panel
    // is up.
    g.StepSeconds(2.5);
    ASSERT_TRUE(Shown(g, "Canvas_Gameover"));
    EXPECT_EQ(ambient.state(), AudioSource::State::Paused) << "on the game-over menu";
}

TEST(GameEnd, BestScoreStoredOnlyWhenStrictlyBeaten) {
    struct Case {
        int stored, scored, expected;
    };
    for (Case c : {Case{1000, 999, 1000}, Case{1000, 1000, 1000}, Case{1000, 1001, 1001}, Case{0, 0, 0}}) {
        // Each case gets its own game, so no score or state carries over from the one before.
        TestGame g;
        g.store->SetInt("best_score", c.stored);
        g.StartGame();
        GameControl::puntos = c.scored;
        GameControl::tiempo = 0.01f;
        g.Step(2);
        ASSERT_EQ(GameControl::estado, Estado::gameover);
        EXPECT_EQ(g.store->GetInt("best_score"), c.expected) << c.stored << " vs " << c.scored;
    }
}

// Plays on from the game-over panel: 4.2 seconds cover the end and the landing, then the advert is
// closed before play is pressed. Clock and score must be reset by that press, while the panel only
// has to be gone once play begins.
TEST(GameEnd, NextGameStartsAfreshFromTheGameOverPanel) {
    TestGame g;
    g.StartGame();
    GameControl::puntos = 500;
    GameControl::tiempo = 0.01f;
    g.StepSeconds(4.2);
    ASSERT_TRUE(Shown(g, "Canvas_Gameover"));
    g.Click("BtCerrarPublicidad");
    g.Click("BtPlay");
    EXPECT_EQ(g.TextOf("tx_crono"), "02:30");
    EXPECT_EQ(GameControl::puntos, 0);
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::play; }, 20));
    EXPECT_FALSE(Shown(g, "Canvas_Gameover"));
}

// Seconds are cut toward zero, not rounded: 59.99 gives "00:59" and -7.9 gives "00:-07". Minutes
// and seconds each carry their own sign, with two digits after it, so -65 splits into -1 and -5
// and reads "-01:-05". A plain %02d would give "-1:-5" instead.
TEST(Clock, TextOfTheClock) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (Case c : {Case{150.98f, "02:30"}, Case{155.0f, "02:35"}, Case{-4.2f, "00:-04"}, Case{-7.9f, "00:-07"},
                   Case{60.0f, "01:00"}, Case{59.99f, "00:59"}, Case{0.4f, "00:00"}, Case{-65.0f, "-01:-05"},
                   Case{600.0f, "10:00"}})
        EXPECT_EQ(GameControl::FormatCrono(c.seconds), c.text) << c.seconds;
}

TEST(Clock, AnArrowBelowZeroShowsANegativeClockAndEndsTheGame) {
    TestGame g;
    g.StartGame();
    GameControl::tiempo = 12.9f;
    GameControl::tiempo -= GameControl::tiempo_daño;
    // The text and the state follow the clock only when a frame runs. The frame also takes its own
    // 1/60 second, and the result must lie between -7 and -8 to read "-07".
    g.Step();
    EXPECT_EQ(g.TextOf("tx_crono"), "00:-07");
    EXPECT_EQ(GameControl::estado, Estado::gameover);
}

TEST(PanelSlides, SlideOutEndsHiddenAtTheExactOffsetAndTheMenuEdgesEndTogether) {
    TestGame g;
    g.ToMenu();
    auto* menu = g.Get<RectTransform>("Canvas_Menu");
    EXPECT_EQ(menu->offsetMin, Vec2(0, 0));
    EXPECT_EQ(menu->offsetMax, Vec2(0, 0));
    g.Click("BtCreditos");
    int frames = 0;
    // The slide's last frame hides the panel, so the loop counts the frames of the slide. The
    // limit of 120 keeps a slide that never ends from hanging the test.
    while (g.Find("Canvas_Menu")->activeSelf()) {
        EXPECT_TRUE(GameControl::animandoCanvas);
        g.Step();
        ++frames;
        ASSERT_LT(frames, 120);
    }
    // The left edge moves 200 to the left and the right edge 200 to the right, so the menu widens
    // past both sides instead of shifting.
    EXPECT_EQ(menu->offsetMin, Vec2(-200, 0));
    EXPECT_EQ(menu->offsetMax, Vec2(200, 0));
    EXPECT_FALSE(GameControl::animandoCanvas);
    // 0.8 seconds at 60 frames a second is 48 frames, give or take 2.
    EXPECT_NEAR(frames, 0.8 * 60, 2);
}

// Tries a null panel both for showing and for hiding. The flag is read right after the start and
// again through a real press, because a flag left set would make the menu ignore its buttons.
TEST(PanelSlides, ASlideOfNoPanelIsSkippedAndHoldsNoButtonBack) {
    TestGame g;
    g.ToMenu();
    ASSERT_FALSE(GameControl::animandoCanvas);
    for (bool activar : {true, false}) {
        g.gc().StartRoutine(g.gc().Animar_Canvas(nullptr, "top", -1000, activar));
        EXPECT_FALSE(GameControl::animandoCanvas) << activar;
        g.Step();
    }
    g.Click("BtCreditos");
    EXPECT_EQ(GameControl::CanvasActivado, g.Find("Canvas_Creditos")) << "the menu still opens screens";
}

TEST(PanelSlides, TitleReturnsToItsPlaceAfterAScreenIsOpenedAndClosed) {
    TestGame g;
    g.ToMenu();
    GameObject* title = g.gc().TMP_Cindervale.get();
    // Taken from the settled menu as the height to return to. Opening a screen lifts the title by
    // 3, which is the hidden height used in the start-up test.
    float shown = title->transform.position().y;
    g.Click("BtConfigurar");
    g.StepSeconds(1);
    EXPECT_FLOAT_EQ(title->transform.position().y, shown + 3);
    g.Click("BtBack");
    g.StepSeconds(1);
    EXPECT_FLOAT_EQ(title->transform.position().y, shown);
}

// The angle is in degrees, so 90 at radius 10 lies straight up at (0, 10). Both distance helpers
// give the square: the points differ by (3, 4, 0), which yields 25 and not 5, so a limit compared
// with them must be squared too.
TEST(Geometry, Helpers) {
    Vec2 p = GameControl::GetPosOnCircle(90, 10);
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);
    EXPECT_FLOAT_EQ(GameControl::Distancia({1, 2, 3}, {4, 6, 3}), 25);
    EXPECT_FLOAT_EQ(GameControl::DistanciaPow({3, 4, 0}), 25);
}
