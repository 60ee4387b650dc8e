// How to play: every caption in the device language, unchanged, and every
// label of the screens reachable by name.
#include <gtest/gtest.h>

#include "ScreensGame.h"
#include "platform/RectTransform.h"

namespace {
// Each pair holds the name or path that finds the label and the key of its text. The title is
// given with its panel because another screen has a label of the same name.
const std::pair<const char*, const char*> kCaptions[] = {
    {"Canvas_ComoJugar/tx_titulo", "cj_titulo"}, {"tx_info", "cj_info"},
    {"tx_botones", "cj_botones"},               {"tx_bt_about", "cj_desarrollador"},
    {"tx_bt_como_jugar", "cj_ayuda"},           {"tx_bt_configurar", "cj_configurar"},
    {"tx_bt_apariencia", "cj_apariencia"},      {"tx_bt_sonido", "cj_sonido"},
    {"tx_bt_market", "cj_market"},              {"tx_bt_fuego", "cj_fuego"},
    {"tx_teclas", "cj_tactil"},                 {"tx_teclas_lista", "cj_tactil_lista"},
};

TEST(ComoJugar, EachLabelShowsItsTextOnTheFirstFrame) {
    // The language is an option of the game's construction, so each language needs a new game.
    for (auto lang : {SystemLanguage::English, SystemLanguage::Spanish}) {
        TestGame::Options o;
        o.language = lang;
        ScreensGame g([](MemoryStore&) {}, o);
        g.Step();
        // The expected text comes from the same string table as the label, so this checks that
        // each label is tied to its key. The literal texts further down pin the wording itself.
        for (auto [label, key] : kCaptions) EXPECT_EQ(g.TextOf(label), Idiomas::GetString(key)) << label;
        // The panel is already hidden after this frame, so the labels have to be filled before or
        // as it hides, not when the player opens it.
        EXPECT_FALSE(g.game.Active("Canvas_ComoJugar"));
    }
    ScreensGame g;
    g.Step();
    // The line breaks and leading spaces belong to the caption; trimming them anywhere on the way
    // to the label fails here.
    EXPECT_EQ(g.TextOf("tx_bt_sonido"), "\n                  Turn on/off sounds\n\n");
    EXPECT_EQ(g.TextOf("Canvas_ComoJugar/tx_titulo"), "How to play");
    // A headless run starts as touch plays: the screen's controls are the touch ones.
    EXPECT_EQ(g.TextOf("tx_teclas"), "Touch screen");
}

TEST(ComoJugar, TheFirstLaunchOpensItAfterThePresentation) {
    TestGame::Options o;
    // Makes this a first launch. The default options, used by the other tests, do not open the
    // screen by themselves.
    o.returningPlayer = false;
    ScreensGame g([](MemoryStore&) {}, o);
    // Waits for the state and not for a fixed time, with 11 as the limit; if the state is never
    // reached the test ends here.
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::inicio; }, 11));
    g.StepSeconds(1);
    EXPECT_TRUE(g.game.Active("Canvas_ComoJugar"));
    // An offsetMax.y of 0 puts the panel's top edge level with its anchor, so the panel has
    // finished moving in and is not just active.
    EXPECT_EQ(g.game.Find("Canvas_ComoJugar")->GetComponent<RectTransform>()->offsetMax.y, 0);
}

TEST(Screens, EveryScreenStartsActiveOutOfSightAndHidesOnItsFirstFrame) {
    ScreensGame g;
    const char* panels[] = {"Canvas_ComoJugar", "Canvas_Creditos", "Canvas_Configurar", "Canvas_Apariencia",
                            "Canvas_Records",   "Canvas_Market",   "Canvas_Nombre",     "Canvas_Teclas"};
    // Checked before any frame has run, because the first Step already hides the panels.
    for (const char* p : panels) {
        EXPECT_TRUE(g.game.Active(p)) << p;
        // Against its top edge and moved down by 1000 units: nothing of it on the screen.
        GameObject* panel = g.game.Find(p);
        std::vector<RectTransform*> rects;
        panel->GetComponentsInChildren(rects);
        // Only objects with a Text component are measured, at any depth below the panel; plain
        // containers and images are passed over.
        for (RectTransform* r : rects)
            if (r->gameObject().GetComponent<Text>()) {
                EXPECT_LT(r->CanvasRect().y1, 0) << r->gameObject().Path();
            }
    }
    g.Step();
    // A separate loop after the frame, because one Step hides all the panels at once and the loop
    // above needs them still active.
    for (const char* p : panels) EXPECT_FALSE(g.game.Active(p)) << p;
}

TEST(Screens, EveryLabelIsReachableByItsNameOrPath) {
    ScreensGame g;
    g.Step();
    // The panels are hidden by now, so this also shows that Find reaches objects inside inactive
    // panels. A name it cannot find throws, and a renamed object is reported by the name that
    // failed.
    const char* names[] = {"Canvas_Nombre/tx_titulo", "tx_maximo", "placeHolder", "mainInputField", "TxNombre",
                           "tx_vibracion", "tx_invertir", "tx_select_control", "tx_acelerometro",
                           "TxVolumenAmbiente", "TxVolumenAvisos", "TxSliderAudioAmbiente", "TxSliderAudioAvisos",
                           "tx_nombre_dragon", "tx_bloqueo", "tx_compartir", "tx_valorar", "TMP_titulo",
                           "TMP_nombre_juego", "TMP_descripcion", "tx_avisos", "Flechas", "toogle_vibracion",
                           "toogle_joystick", "toogle_acelerometro", "toogle_invertir", "sliderAudioAmbiente",
                           "sliderAudioAvisos", "BtAparienciaNext", "BtAparienciaBack", "GObtCambiar", "BtEditar",
                           "BtGuardaNombre", "BtWeb", "BtEmail", "BtValorar", "BtCompartir", "BtMarketNext",
                           "BtMarketBack", "Cindervale", "Finmarrow", "Kelpwick", "Tarnpool", "Shoalcraft",
                           "Orbwarden", "Emberkeep"};
    for (const char* n : names) EXPECT_NO_THROW(g.game.Find(n)) << n;
    // The records table has ten rows, numbered 0 to 9, each with a name label and a points label.
    for (int i = 0; i < 10; ++i) {
        EXPECT_NO_THROW(g.game.Find("Nombres" + std::to_string(i)));
        EXPECT_NO_THROW(g.game.Find("Puntos" + std::to_string(i)));
    }
    // The one name two screens share needs its panel in front.
    EXPECT_EQ(g.game.scene->FindAll("tx_titulo").size(), 2u);
}
}  // namespace
