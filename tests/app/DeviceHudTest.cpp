// The screen follows the device in hand: the touch controls step aside while
// the keyboard or a gamepad flies and come back at a touch, every prompt
// names the keys or buttons of the device last used, and off the flight the
// focus starts on the screen's first button, shown while keys play.
#include <gtest/gtest.h>

#include <string>

#include "ScriptedGame.h"
#include "platform/Button.h"
#include "platform/InputRouter.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/UiSnapshot.h"

namespace {
std::string TextOf(ScriptedGame& g, const std::string& name) { return g.Find(name)->GetComponent<Text>()->text; }
bool Shown(ScriptedGame& g, const std::string& name) { return UiSnapshot::Shown(*g.Find(name)); }
bool Listed(ScriptedGame& g, const std::string& name) {
    for (const auto& item : UiSnapshot::ButtonsAndLabels(g.run.scene()))
        if (item.object->name == name) return true;
    return false;
}
std::string Tap(double t, const std::string& key) {
    return std::to_string(t) + " key " + key + " down\n" + std::to_string(t) + " key " + key + " up\n";
}
std::string FocusName(ScriptedGame& g) {
    Selectable* s = g.run.input().keyboardFocus();
    return s ? s->gameObject().name : "";
}
constexpr double kMenu = 11;
}  // namespace

TEST(DeviceHud, TouchControlsStepAsideForKeysAndPadAndComeBackAtATouch) {
    // Into play by touch; then a key, a finger, a gamepad button, a scripted tap.
    ScriptedGame g("11 click BtPlay\n" + Tap(20, "Q") + "21 pointer 5 down 100 100\n21 pointer 5 up 100 100\n" +
                   "22 pad LB down\n22 pad LB up\n23 click BtPausa\n");
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
    g.StepTo(19.9);
    const char* controls[] = {"BtFuego", "SliderSpeed", "JoystickFondo"};
    for (const char* c : controls) EXPECT_TRUE(Shown(g, c)) << c << " hidden while touch plays";
    EXPECT_FALSE(g.Active("PlacaTeclaFuego"));
    EXPECT_EQ(g.run.scene().input.device(), InputDevice::Touch);

    g.StepTo(20.1);
    EXPECT_EQ(g.run.scene().input.device(), InputDevice::Keyboard);
    for (const char* c : controls) EXPECT_FALSE(Shown(g, c)) << c << " still over the ground while the keyboard flies";
    EXPECT_FALSE(Listed(g, "BtFuego")) << "the dump's ui lists a control that is not drawn";
    EXPECT_TRUE(g.Find("BtFuego")->activeInHierarchy()) << "stepped aside, still there for a touch";
    EXPECT_TRUE(Shown(g, "TxTeclaFuego"));
    EXPECT_EQ(TextOf(g, "TxTeclaFuego"), "Space");
    EXPECT_EQ(TextOf(g, "TxTeclasVuelo"), "Space fire   Q E speed   Esc pause");
    EXPECT_TRUE(Listed(g, "TxTeclasVuelo"));

    g.StepTo(21.1);
    EXPECT_EQ(g.run.scene().input.device(), InputDevice::Touch);
    for (const char* c : controls) EXPECT_TRUE(Shown(g, c)) << c << " did not come back at a touch";
    EXPECT_FALSE(g.Active("PlacaTeclasVuelo"));

    g.StepTo(22.1);
    EXPECT_EQ(g.run.scene().input.device(), InputDevice::Gamepad);
    for (const char* c : controls) EXPECT_FALSE(Shown(g, c)) << c << " shown while the gamepad flies";
    EXPECT_EQ(TextOf(g, "TxTeclaFuego"), "A");
    EXPECT_EQ(TextOf(g, "TxTeclasVuelo"), "A fire   LB RB speed   Start pause");

    // A scripted tap reaches the stepped-aside pause button and is a touch.
    g.StepTo(23.1);
    EXPECT_EQ(GameControl::estado, GameControl::Estado::pausa);
    EXPECT_EQ(g.run.scene().input.device(), InputDevice::Touch);
}

TEST(DeviceHud, TheKeyboardBreathesAndStepsTheSpeedWithItsControlsAside) {
    ScriptedGame g("11 click BtPlay\n" + Tap(19, "E") + "20 key Space down\n21 key Space up\n");
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
    g.StepTo(20.5);
    EXPECT_FALSE(Shown(g, "BtFuego"));
    EXPECT_TRUE(g.gc().fuego_activado) << "holding Space breathes while the button is aside";
    EXPECT_EQ(g.Find("SliderSpeed")->GetComponent<Slider>()->value(), 1);
    g.StepTo(21.5);
    EXPECT_FALSE(g.gc().fuego_activado);
}

TEST(DeviceHud, TheFirstGamesHintNamesTheSpeedKeyOfTheDeviceInHand) {
    struct Case {
        SystemLanguage language;
        std::string input;  // at 19 s, in play
        std::string hint;
    };
    const Case cases[] = {
        {SystemLanguage::English, "", "Drag the slider to fly"},
        {SystemLanguage::English, Tap(19, "Space"), "Press E to fly"},
        {SystemLanguage::Spanish, Tap(19, "Space"), "Pulsa E para volar"},
        {SystemLanguage::English, "19 pad A down\n19 pad A up\n", "Press RB to fly"},
        {SystemLanguage::Spanish, "19 pad A down\n19 pad A up\n", "Pulsa RB para volar"},
    };
    for (const Case& c : cases) {
        ScriptedGame g("11 click BtPlay\n" + c.input, [](MemoryStore&) {}, c.language);
        ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
        g.StepTo(19.5);
        ASSERT_TRUE(g.Active("PistaVelocidad"));
        EXPECT_EQ(TextOf(g, "TxPistaVelocidad"), c.hint) << c.input;
    }
}

TEST(DeviceHud, OnTheMenuReturnOrSpacePressPlayAtOnceAndTheFocusShowsOnlyForKeys) {
    for (const char* key : {"Return", "Space"}) {
        ScriptedGame g(Tap(kMenu + 0.5, key));
        g.StepTo(kMenu + 0.45);
        ASSERT_EQ(GameControl::estado, GameControl::Estado::inicio);
        EXPECT_EQ(FocusName(g), "") << "no focus to show while touch is the device";
        EXPECT_EQ(g.run.input().FocusNow(g.run.scene())->gameObject().name, "BtPlay");
        g.StepTo(kMenu + 0.55);
        EXPECT_EQ(FocusName(g), "") << "a focus shown on the menu sliding away";
        ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20)) << key;
        EXPECT_EQ(FocusName(g), "") << "no focus in flight";
    }
}

TEST(DeviceHud, EveryScreenStartsItsFocusOnItsFirstButtonAndArrowsMoveIt) {
    // Tab once on the menu, so the keys are in hand, then open settings by
    // touch; the focus there starts afresh on the screen's first button.
    ScriptedGame g(Tap(kMenu, "Tab") + "11.5 click BtConfigurar\n" + Tap(13, "Down") + Tap(14, "Escape"));
    g.StepTo(kMenu + 0.05);
    EXPECT_NE(FocusName(g), "BtPlay") << "Tab moved the focus on from play";
    EXPECT_NE(FocusName(g), "");
    g.StepTo(12.9);
    ASSERT_TRUE(g.Active("Canvas_Configurar"));
    // The touch of the click hid the focus; a key brings it back on the first button.
    EXPECT_EQ(FocusName(g), "");
    std::string first = g.run.input().FocusNow(g.run.scene())->gameObject().name;
    EXPECT_EQ(first, "BtBack") << "the settings' first button, top left";
    g.StepTo(13.1);
    EXPECT_NE(FocusName(g), "");
    EXPECT_NE(FocusName(g), first) << "Down moved the focus";
    g.StepTo(15);
    EXPECT_FALSE(g.Active("Canvas_Configurar"));
    EXPECT_EQ(FocusName(g), "BtPlay") << "back on the menu, the focus is on play again";
}
