// Opening and closing the menu screens, notices, the sound switch and exit.
#include <gtest/gtest.h>

#include <functional>

#include "TestGame.h"
#include "platform/AudioSource.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "services/Publicidad.h"
#include "services/SoundManager.h"

using Estado = GameControl::Estado;

namespace {
// Matches whole strings only, so "boton" is not found inside a longer sound name.
bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Active click effects: the pool's objects that are switched on.
int ClickEffectsOn(TestGame& g) {
    // Looks at direct children only, across all objects named Particulas. An effect from an
    // earlier click may still be on, so callers compare a count taken before with one taken after.
    int n = 0;
    for (GameObject* p : g.scene->FindAll("Particulas"))
        for (Transform* c : p->transform.children()) n += c->gameObject().activeSelf() ? 1 : 0;
    return n;
}
}  // namespace

TEST(Menu, EachScreenButtonOpensItsScreenOverTheBackgroundAndBackCloses) {
    struct Case {
        const char* button;
        const char* screen;
    };
    for (Case c : {Case{"BtCreditos", "Canvas_Creditos"}, Case{"BtComoJugar", "Canvas_ComoJugar"},
                   Case{"BtConfigurar", "Canvas_Configurar"}, Case{"BtApariencia", "Canvas_Apariencia"},
                   Case{"BtMarket", "Canvas_Market"}}) {
        // A fresh game per case keeps a screen or slide left by one button from deciding the
        // result of the next.
        TestGame g;
        g.ToMenu();
        // Reading the sounds also clears them, so the check after the click hears that click and
        // not those made on the way to the menu.
        g.Sounds();
        g.Click(c.button);
        EXPECT_TRUE(Has(g.Sounds(), "boton")) << c.button;
        // The active canvas is set by the click itself, before any frame runs. What is visible is
        // checked a second later, when the slide is over.
        EXPECT_EQ(GameControl::CanvasActivado, g.Find(c.screen)) << c.button;
        g.StepSeconds(1);
        // The appearance screen comes with an advert over it.
        EXPECT_EQ(g.Active("Canvas_Publicidad"), std::string(c.button) == "BtApariencia");
        if (g.Active("Canvas_Publicidad")) g.Click("BtCerrarPublicidad");
        EXPECT_TRUE(g.Active(c.screen)) << c.button;
        EXPECT_TRUE(g.Active("Canvas_BtBack"));
        EXPECT_FALSE(g.Active("Canvas_Menu"));
        EXPECT_FLOAT_EQ(g.Get<Image>("Canvas_Fondo")->color.a, 0.98f);
        // Paused here and playing again after BtBack: opening a screen from the menu state holds
        // the ambient sound until the player returns.
        EXPECT_EQ(SoundManager::Instance->audioSource->state(), AudioSource::State::Paused);
        g.Click("BtBack");
        g.StepSeconds(1);
        EXPECT_FALSE(g.Active(c.screen)) << c.button;
        EXPECT_TRUE(g.Active("Canvas_Menu"));
        EXPECT_FALSE(g.Active("Canvas_Fondo"));
        EXPECT_EQ(GameControl::CanvasActivado, nullptr);
        EXPECT_EQ(SoundManager::Instance->audioSource->state(), AudioSource::State::Playing)
            << "back in the menu state starts the ambient sound again";
    }
}

TEST(Menu, EveryButtonSoundsOneClick) {
    using Reach = std::function<void(TestGame&)>;
    // Each row names a button and the way to bring it on screen. BtPlay appears twice because it
    // can be pressed from the menu and from a pause.
    struct Case {
        const char* button;
        Reach reach;                                    // brings the button on screen
        // Empty by default, so it is tested before being called. BtSonido needs it: switching the
        // sound off is silent, so only a press that starts from volume 0 can be heard.
        std::function<void(MemoryStore&)> prepare = {};  // stored before the game starts
    };
    const Reach menu = [](TestGame& g) { g.ToMenu(); };
    // Builds a reach function that goes through an opener button first, then runs any further
    // step. Both values are captured by copy because the returned function is called long after
    // this one has returned.
    auto onScreen = [](const char* opener, Reach then = {}) {
        return [opener, then](TestGame& g) {
            g.ToMenu();
            g.Click(opener);
            g.StepSeconds(1);
            // Opening the appearance screen brings an advert, which is closed here so that it does
            // not cover the button under test.
            if (g.Active("Canvas_Publicidad")) {
                g.Click("BtCerrarPublicidad");
                g.StepSeconds(0.5);
            }
            if (then) then(g);
        };
    };
    const Case cases[] = {
        {"BtPlay", menu},
        {"BtPausa", [](TestGame& g) { g.StartGame(); }},
        {"BtPlay",
         [](TestGame& g) {
             g.StartGame();
             g.Click("BtPausa");
             g.StepSeconds(1);
         }},
        {"BtCreditos", menu},
        {"BtComoJugar", menu},
        {"BtConfigurar", menu},
        {"BtApariencia", menu},
        {"BtMarket", menu},
        {"BtRecords", menu},
        {"BtSonido", menu, [](MemoryStore& s) { s.SetInt("volumen", 0); }},
        {"BtBack", onScreen("BtCreditos")},
        {"BtWeb", onScreen("BtCreditos")},
        {"BtEmail", onScreen("BtCreditos")},
        {"BtValorar", onScreen("BtCreditos")},
        {"BtCompartir", onScreen("BtCreditos")},
        {"BtAparienciaNext", onScreen("BtApariencia")},
        {"BtAparienciaBack", onScreen("BtApariencia")},
        // The first skin is always unlocked: browsing from the chosen one
        // reaches it with its choose button shown.
        {"GObtCambiar", onScreen("BtApariencia",
                                 [](TestGame& g) {
                                     g.Click("BtAparienciaNext");
                                     g.Click("BtAparienciaNext");
                                     // One more frame runs after the second press before the
                                     // choose button is looked for.
                                     g.Step();
                                 }),
         [](MemoryStore& s) {
             // Starting from 3 means that the two presses of next end on a skin other than the
             // chosen one, which is what makes the choose button appear.
             s.SetInt("dragon_selected", 3);
             s.SetInt("dragon_hielo", 1);
         }},
        {"toogle_vibracion", onScreen("BtConfigurar")},
        {"toogle_invertir", onScreen("BtConfigurar")},
        {"toogle_acelerometro", onScreen("BtConfigurar")},
        {"BtGuardaNombre", onScreen("BtConfigurar",
                                    [](TestGame& g) {
                                        g.Click("BtEditar");
                                        g.StepSeconds(1);
                                        // The name is typed in before the save button is pressed,
                                        // so the press is made with a name present.
                                        g.Get<InputField>("mainInputField")->SetText("Ana");
                                    })},
        {"Finmarrow", onScreen("BtMarket")},  // the centre item
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<MemoryStore>();
        // The store is filled before the game is built on it, so the values are already there when
        // the game starts.
        if (c.prepare) c.prepare(*store);
        TestGame g(TestGame::Options{}, store);
        c.reach(g);
        // A failed assertion ends the whole test, so the rows after it are not run.
        ASSERT_TRUE(g.Active(c.button)) << c.button << " is not on screen";
        // Drops the sounds of the way here. For BtBack, the earlier press on BtCreditos also
        // played "boton", and the count below would be 2 instead of 1.
        g.Sounds();
        g.Click(c.button);
        auto heard = g.Sounds();
        // Counts only "boton": both a silent button and a doubled click fail, while other sounds
        // are allowed.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "boton"), 1) << c.button;
    }
}

TEST(Menu, AScreenButtonDuringASlidePlaysOnlyTheClickEffect) {
    TestGame g;
    g.ToMenu();
    g.Click("BtCreditos");
    g.StepSeconds(1);
    g.Click("BtBack");
    // The menu slides in: its button is pressed as soon as it is on the screen.
    ASSERT_TRUE(g.StepUntil([&] { return g.OnScreen("BtConfigurar"); }, 1));
    // The slide must still be running, otherwise the press would simply open the settings and the
    // test would prove nothing.
    ASSERT_TRUE(GameControl::animandoCanvas);
    g.Sounds();
    int before = ClickEffectsOn(g);
    g.Click("BtConfigurar");
    EXPECT_EQ(ClickEffectsOn(g), before + 1);
    EXPECT_TRUE(g.Sounds().empty());
    EXPECT_EQ(GameControl::CanvasActivado, nullptr);
    // Waiting past the end of the slide shows that the refused press is dropped, not kept and
    // carried out later.
    g.StepSeconds(1);
    EXPECT_FALSE(g.Active("Canvas_Configurar"));
}

TEST(Menu, TheAppearanceButtonAsksForAnAdvertEvenWhenASlideRefusesTheScreen) {
    TestGame g;
    g.ToMenu();
    // Without a loaded advert the count below would stay at 0 whatever the button did.
    ASSERT_TRUE(g.ads.AnyLoaded());
    g.Click("BtPlay");  // the menu starts sliding out
    ASSERT_TRUE(GameControl::animandoCanvas);
    // The appearance button is still on its way off the screen.
    g.Click("BtApariencia");
    g.Step();
    EXPECT_EQ(g.ads.ShownCount(), 1);
    EXPECT_NE(GameControl::CanvasActivado, g.Find("Canvas_Apariencia"));
}

TEST(Menu, BackBringsBackWhatTheStateShows) {
    {
        // The braces end this game before the next one starts, because both are driven through the
        // static members of GameControl.
        TestGame g;  // pause: the menu and the play button only
        g.StartGame();
        g.Click("BtPausa");
        g.StepSeconds(1);
        g.Click("BtCreditos");
        g.StepSeconds(1);
        g.Click("BtBack");
        g.StepSeconds(1);
        EXPECT_TRUE(g.Active("Canvas_Menu"));
        EXPECT_TRUE(g.Active("Canvas_BtPlay"));
        EXPECT_FALSE(g.Active("Canvas_Gameover"));
        // Unlike the return to the menu state, going back during a pause leaves the ambient sound
        // paused.
        EXPECT_EQ(SoundManager::Instance->audioSource->state(), AudioSource::State::Paused);
    }
    {
        TestGame g;  // game over: the game-over panel comes back too
        g.StartGame();
        // Leaves almost no game time, so the game ends by itself within the 8 seconds allowed
        // below.
        GameControl::tiempo = 0.01f;
        ASSERT_TRUE(g.StepUntil([&] { return g.Active("Canvas_Publicidad"); }, 8))
            << "a game without an unlock ends with an advert";
        g.Click("BtCerrarPublicidad");
        g.Click("BtCreditos");
        g.StepSeconds(1);
        // The panel has to be gone while the credits are open, or finding it after BtBack would
        // not show that it was brought back.
        EXPECT_FALSE(g.Active("Canvas_Gameover"));
        g.Click("BtBack");
        g.StepSeconds(1);
        EXPECT_TRUE(g.Active("Canvas_Gameover"));
        EXPECT_TRUE(g.Active("Canvas_Menu"));
    }
}

TEST(Menu, ANoticeEndingUnderAnOpenScreenHidesTheBackground) {
    TestGame g;
    g.ToMenu();
    g.Click("BtCreditos");
    g.StepSeconds(1);
    g.gc().StartRoutine(GameControl::aviso("Bramblecot Village\nDestroyed"));
    EXPECT_EQ(g.TextOf("TMP_aviso"), "Bramblecot Village\nDestroyed");
    g.StepSeconds(1);
    EXPECT_TRUE(g.Active("Canvas_Avisos"));
    // Four seconds in all since the notice began, by which time it has closed by itself.
    g.StepSeconds(3);
    EXPECT_FALSE(g.Active("Canvas_Avisos"));
    EXPECT_FALSE(g.Active("Canvas_Fondo"));
    EXPECT_TRUE(g.Active("Canvas_Creditos")) << "the notice leaves the open screen alone";
    EXPECT_EQ(GameControl::CanvasActivado, g.Find("Canvas_Creditos"));
}

TEST(Menu, SoundSwitchFromOffStoresOnPlaysTheClickAndStartsTheAmbient) {
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("volumen", 0);
    TestGame g(TestGame::Options{}, store);
    g.ToMenu();
    auto* picture = g.Get<Image>("img_sonido");
    // The picture is compared by sprite before and after, so it must follow the stored volume at
    // the start as well as each press.
    EXPECT_EQ(picture->sprite, g.gc().img_sonido_off);
    EXPECT_FALSE(SoundManager::Instance->audioSource->isPlaying());
    g.Sounds();
    g.Click("BtSonido");
    EXPECT_EQ(store->GetInt("volumen"), 1);
    EXPECT_TRUE(Has(g.Sounds(), "boton"));
    EXPECT_EQ(picture->sprite, g.gc().img_sonido_on);
    EXPECT_TRUE(SoundManager::Instance->audioSource->isPlaying());
    EXPECT_FALSE(g.audio.paused());
    g.Click("BtSonido");
    EXPECT_EQ(store->GetInt("volumen"), 0);
    // Switching off pauses the audio as a whole, besides stopping the ambient source checked next.
    EXPECT_TRUE(g.audio.paused());
    EXPECT_FALSE(SoundManager::Instance->audioSource->isPlaying());
    // The sounds were last cleared after the first press, so this covers the switching off alone:
    // it plays no click.
    EXPECT_TRUE(g.Sounds().empty());
}

TEST(Menu, RecordsWithoutANameOpensTheNameScreen) {
    TestGame g;
    g.ToMenu();
    g.Click("BtRecords");
    EXPECT_EQ(GameControl::CanvasActivado, g.Find("Canvas_Nombre"));
    EXPECT_FALSE(g.Active("Canvas_Records"));
}

TEST(Menu, RecordsWithANameShowsTheLoadingNoticeAndActivatesTheRecordsScreen) {
    TestGame g;
    // Written after the game was built, so the name has to be picked up later than construction.
    g.store->SetString("nombre", "Ana");
    g.ToMenu();
    g.Click("BtRecords");
    EXPECT_EQ(g.TextOf("TMP_aviso"), "Loading ...");
    // The notice is the active canvas while the records screen is already switched on with it.
    EXPECT_EQ(GameControl::CanvasActivado, g.Find("Canvas_Avisos"));
    EXPECT_TRUE(g.Active("Canvas_Records"));
    // The player leaves before the table arrives: the answer hides the records again.
    g.StepSeconds(1);
    g.Click("BtBack");
    // Called directly in place of the answer arriving. BtBack has already closed the notice, so
    // the late answer must not bring the table up.
    GameControl::Open_Records();
    EXPECT_FALSE(g.Active("Canvas_Records"));
    EXPECT_EQ(g.TextOf("TMP_aviso"), "");
}

TEST(Menu, ExitAsksTheDeviceToQuit) {
    TestGame g;
    g.ToMenu();
    g.Click("BtExit");
    // The request is only recorded by the test device, so the test carries on and can check it.
    EXPECT_TRUE(g.device.quitRequested);
}

// The settings screen's edit button stays pressable while that screen slides
// away; a press then must neither touch a screen that is gone nor strand the
// name panel where no back button can close it.
TEST(Menu, TheEditNameButtonWhileTheSettingsScreenSlidesAwayKeepsTheMenuWhole) {
    struct Case {
        const char* what;
        bool paused;
        bool backFirst;  // else the edit button twice
    };
    // The four rows cross the two first presses with the two states a game can be in, since
    // closing a screen restores different things in each.
    for (Case c : {Case{"back, then edit, in the menu", false, true}, Case{"back, then edit, in a pause", true, true},
                   Case{"edit twice, in the menu", false, false}, Case{"edit twice, in a pause", true, false}}) {
        SCOPED_TRACE(c.what);
        TestGame g;
        if (c.paused) {
            g.StartGame();
            g.Click("BtPausa");
            g.StepSeconds(1);
        } else {
            g.ToMenu();
        }
        g.Click("BtConfigurar");
        g.StepSeconds(1);
        g.Click(c.backFirst ? "BtBack" : "BtEditar");
        // Three frames are enough to start the slide but not to finish it, which the assertion
        // below confirms.
        g.Step(3);
        ASSERT_TRUE(g.Active("BtEditar")) << "the settings screen is still sliding";
        g.Click("BtEditar");
        g.StepSeconds(1);
        EXPECT_EQ(GameControl::estado, c.paused ? Estado::pausa : Estado::inicio);
        EXPECT_FALSE(g.Active("Canvas_Configurar"));
        EXPECT_FALSE(GameControl::animandoCanvas);
        // After BtBack the late edit press must be ignored. After a first edit press the name
        // panel is already opening, and the second press must leave it usable, with its back
        // button.
        if (c.backFirst) {
            EXPECT_EQ(GameControl::CanvasActivado, nullptr);
            EXPECT_FALSE(g.Active("Canvas_Nombre"));
            EXPECT_TRUE(g.Active("Canvas_Menu"));
            EXPECT_FALSE(g.Active("Canvas_BtBack"));
        } else {
            EXPECT_EQ(GameControl::CanvasActivado, g.Find("Canvas_Nombre"));
            EXPECT_TRUE(g.Active("Canvas_Nombre"));
            EXPECT_TRUE(g.Active("Canvas_BtBack"));
            g.Click("BtBack");
            g.StepSeconds(1);
            EXPECT_FALSE(g.Active("Canvas_Nombre")) << "back closes the name panel";
        }
    }
}
