// The game-over panel's result, the first game's hint at the speed slider
// and the pause word, in both languages, played as a player would.
#include <gtest/gtest.h>

#include <string>

#include "TestGame.h"
#include "platform/Slider.h"

namespace {
using Estado = GameControl::Estado;

// One finished game: the best score stored before it, what it scored, and what the panel must then
// show.
struct ResultCase {
    const char* what;
    SystemLanguage language;
    // The stored best goes in before the game starts, the other two are set while it runs.
    int storedBest, scored, villages;
    const char* title;
    const char* best;
    bool mark;
    const char* markText;
};

// Instantiated cases run as Games/GameoverResult, so the plain test of the same suite name further
// down does not clash with them.
class GameoverResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(GameoverResult, ThePanelShowsTheGamesResultAsItEnded) {
    const ResultCase& c = GetParam();
    TestGame g(TestGame::Options{.language = c.language});
    g.store->SetInt("best_score", c.storedBest);
    g.StartGame();
    // Score and villages are set directly instead of being played for, and the clock is left with
    // almost nothing, so the game ends by itself within the second allowed.
    GameControl::puntos = c.scored;
    GameControl::aldeas_destruidas_partida = c.villages;
    GameControl::tiempo = 0.02f;
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::gameover; }, 1));
    g.StepSeconds(3.5);  // the landing, then the panel slides in
    ASSERT_TRUE(g.Active("Canvas_Gameover"));
    EXPECT_EQ(g.TextOf("tx_gameover"), c.title);
    EXPECT_EQ(g.TextOf("tx_res_puntos_valor"), std::to_string(c.scored));
    EXPECT_EQ(g.TextOf("tx_res_mejor_valor"), c.best);
    EXPECT_EQ(g.TextOf("tx_res_aldeas_valor"), std::to_string(c.villages))
        << "the villages of the game, though the unlock check has put the count back to 0";
    EXPECT_EQ(GameControl::aldeas_destruidas_partida, 0);
    EXPECT_EQ(g.Active("NuevoRecord"), c.mark);
    // The text is checked even when the mark is hidden, since it is set by language and not by
    // result.
    EXPECT_EQ(g.TextOf("tx_nuevo_record"), c.markText);
    bool spanish = c.language == SystemLanguage::Spanish;
    EXPECT_EQ(g.TextOf("tx_res_puntos"), spanish ? "Puntos" : "Score");
    EXPECT_EQ(g.TextOf("tx_res_mejor"), spanish ? "Mejor" : "Best");
    EXPECT_EQ(g.TextOf("tx_res_aldeas"), spanish ? "Aldeas destruidas" : "Villages destroyed");
}

// Only a higher score beats the best: 1500 over 1000 shows the mark and 1500 as the best, while
// 1500 against 1500 does not, nor does 0 against 0 in a first game. Below the best, 500 against
// 3000, the panel keeps showing 3000.
INSTANTIATE_TEST_SUITE_P(
    Games, GameoverResult,
    ::testing::Values(
        ResultCase{"beaten_en", SystemLanguage::English, 1000, 1500, 1, "GAME OVER", "1500", true, "New best!"},
        ResultCase{"beaten_es", SystemLanguage::Spanish, 1000, 1500, 1, "FIN DEL JUEGO", "1500", true,
                   "¡Nuevo récord!"},
        ResultCase{"tied", SystemLanguage::English, 1500, 1500, 0, "GAME OVER", "1500", false, "New best!"},
        ResultCase{"below", SystemLanguage::Spanish, 3000, 500, 1, "FIN DEL JUEGO", "3000", false, "¡Nuevo récord!"},
        ResultCase{"first_game_scoreless", SystemLanguage::English, 0, 0, 0, "GAME OVER", "0", false, "New best!"}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.what); });

// No best is stored here, so 800 beats it and becomes the best that the second game's 500 is
// measured against.
TEST(GameoverResult, TheMarkOfABeatenBestGoesWithTheNextGameThatDoesNotBeatIt) {
    TestGame g;
    g.StartGame();
    GameControl::puntos = 800;
    GameControl::tiempo = 0.02f;
    g.StepSeconds(4);
    ASSERT_TRUE(g.Active("NuevoRecord"));
    // The next game is started only once this panel has gone.
    ASSERT_TRUE(g.StepUntil([&] { return !g.Active("Canvas_Publicidad"); }, 5));
    g.Click("BtPlay");
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::play; }, 20));
    GameControl::puntos = 500;
    GameControl::tiempo = 0.02f;
    g.StepSeconds(4);
    ASSERT_TRUE(g.Active("Canvas_Gameover"));
    // The mark was active after the first game, so it must be hidden again and not just left as it
    // was.
    EXPECT_FALSE(g.Active("NuevoRecord"));
    EXPECT_EQ(g.TextOf("tx_res_mejor_valor"), "800");
}

struct HintCase {
    SystemLanguage language;
    const char* hint;
    const char* paused;
};

class FirstGame : public ::testing::TestWithParam<HintCase> {};

// One game played through in order: each part relies on the state the one before it left, and the
// speed stays 0 until the slider is moved near the end.
TEST_P(FirstGame, TheHintShowsUntilTheDragonIsGivenSpeedAndPauseSaysSo) {
    TestGame g(TestGame::Options{.language = GetParam().language});
    g.ToMenu();
    EXPECT_FALSE(g.Active("PistaVelocidad"));
    EXPECT_FALSE(g.Active("BtReanudar")) << "the menu is not a pause";
    g.StartGame();
    ASSERT_TRUE(g.Active("PistaVelocidad"));
    EXPECT_EQ(g.TextOf("TxPistaVelocidad"), GetParam().hint);

    // Pause hides the play panel with the hint, and says the game is paused.
    g.Click("BtPausa");
    g.StepSeconds(1);
    EXPECT_TRUE(g.Active("BtReanudar"));
    EXPECT_EQ(g.TextOf("TxPausa"), GetParam().paused);
    g.Click("BtPlay");
    g.StepSeconds(1);
    EXPECT_EQ(GameControl::estado, Estado::play);
    EXPECT_FALSE(g.Active("BtReanudar"));
    EXPECT_TRUE(g.Active("PistaVelocidad")) << "still hovering: the hint is back";

    // The paused sign itself resumes, as Esc does on the desktop.
    g.Click("BtPausa");
    g.StepSeconds(1);
    // Without a real pause here, the check after the click would pass even if the button did
    // nothing.
    ASSERT_EQ(GameControl::estado, Estado::pausa);
    g.Click("BtReanudar");
    // The state changes with the click itself, before any step; the panels need the second that
    // follows to slide.
    EXPECT_EQ(GameControl::estado, Estado::play);
    g.StepSeconds(1);
    EXPECT_FALSE(g.Active("Canvas_Menu"));
    EXPECT_TRUE(g.Active("Canvas_Juego"));

    // Speed above 0 ends the hint for good, also once the speed is back at 0.
    g.Get<Slider>("SliderSpeed")->SetValue(1);
    // The hint is updated by the step, not by setting the slider.
    g.Step();
    EXPECT_FALSE(g.Active("PistaVelocidad"));
    g.Get<Slider>("SliderSpeed")->SetValue(0);
    g.Step();
    EXPECT_FALSE(g.Active("PistaVelocidad"));

    // Nor does the next game show it.
    GameControl::tiempo = 0.02f;
    // Long enough for the game to end and its panel to come in, as in the tests above.
    g.StepSeconds(4);
    ASSERT_TRUE(g.StepUntil([&] { return !g.Active("Canvas_Publicidad"); }, 5));
    g.Click("BtPlay");
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::play; }, 20));
    g.StepSeconds(1);
    // The slider is at 0 again, the very state that showed the hint in the first game, so its
    // absence comes from having been ended and not from speed.
    EXPECT_EQ(g.Get<Slider>("SliderSpeed")->value(), 0);
    EXPECT_FALSE(g.Active("PistaVelocidad"));
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstGame,
                         ::testing::Values(HintCase{SystemLanguage::English, "Drag the slider to fly", "PAUSED"},
                                           HintCase{SystemLanguage::Spanish, "Arrastra la barra para volar",
                                                    "PAUSA"}),
                         [](const ::testing::TestParamInfo<HintCase>& info) {
                             // Names the cases by language, since the hint texts hold spaces,
                             // which a test name can't.
                             return std::string(info.param.language == SystemLanguage::Spanish ? "es" : "en");
                         });
}  // namespace
