// The settings screen: its first frame carries the stored control mode and
// axis inversion into the game controller without a sound; each control
// stores at once.
#include <gtest/gtest.h>

#include <limits>

#include "ScreensGame.h"
#include "platform/AudioSource.h"
#include "platform/Slider.h"
#include "platform/Toggle.h"
#include "services/SoundManager.h"

namespace {
// Drives the settings screen through its toggles and sliders and compares three places after each
// change: the store, the static fields of the game controller, and the labels. Stored values are
// put in place by the callback given to the game, before its first frame, so the tests can tell
// what start-up reads from what a click writes. Sounds are collected as a list that empties on
// reading; tests that count clicks therefore drain it first. Toggles are read through this helper
// by object name.
bool On(ScreensGame& g, const std::string& toggle) { return g.game.Get<Toggle>(toggle)->isOn(); }

// One start-up case: the first group of fields goes into the store, the second is what the game
// must show afterwards. Here ejeY is the stored number, while ejeYField is what the controller
// ends up with; a stored 0 or 1 both give 1, and -1 stays -1.
struct FirstFrame {
    const char* what;
    const char* control;  // nullptr: a fresh install
    int ejeY;
    // Stored number for the vibration; of the values tried, 1 switches it on, while 0 and 2 leave
    // it off.
    int vibracion;
    float speed;
    int ejeYField;
    bool joystick, invertir, vibration;
};

class ConfigurarFirstFrame : public ::testing::TestWithParam<FirstFrame> {};

TEST_P(ConfigurarFirstFrame, CarriesTheStoredModeIntoTheControllerSilently) {
    const FirstFrame& c = GetParam();
    ScreensGame g([&c](MemoryStore& s) {
        // A fresh install writes no key at all, which differs from storing zeros: its vibration
        // comes out on, although the row holds 0 for it.
        if (!c.control) return;
        s.SetString("control", c.control);
        s.SetInt("ejeY", c.ejeY);
        s.SetInt("vibracion", c.vibracion);
    });
    g.Step();
    EXPECT_FLOAT_EQ(GameControl::speed_traslate, c.speed);
    EXPECT_EQ(GameControl::ejeY, c.ejeYField);
    EXPECT_EQ(On(g, "toogle_joystick"), c.joystick);
    // The two control toggles exclude each other, so exactly one of them is on in every row.
    EXPECT_EQ(On(g, "toogle_acelerometro"), !c.joystick);
    EXPECT_EQ(On(g, "toogle_invertir"), c.invertir);
    EXPECT_EQ(On(g, "toogle_vibracion"), c.vibration);
    // After the first frame the control mode reads joystick even when nothing had been stored.
    EXPECT_EQ(g.game.store->GetString("control"), c.control ? c.control : "joystick");
    // Bringing the toggles in line with the stored values must not count as clicks, or the game
    // would start with a burst of button sounds.
    EXPECT_TRUE(g.game.Sounds().empty());
    EXPECT_FALSE(g.game.Active("Canvas_Configurar"));
}

// Speed follows the control mode alone, 3 for the joystick and 5 for the accelerometer, and
// inversion is combined with both modes to show that neither setting disturbs the other.
INSTANTIATE_TEST_SUITE_P(
    Stored, ConfigurarFirstFrame,
    ::testing::Values(FirstFrame{"fresh_install", nullptr, 0, 0, 3, 1, true, false, true},
                      FirstFrame{"accelerometer", "acelerometro", 1, 0, 5, 1, false, false, false},
                      FirstFrame{"joystick_inverted", "joystick", -1, 1, 3, -1, true, true, true},
                      FirstFrame{"accelerometer_inverted", "acelerometro", -1, 2, 5, -1, false, true, false}),
    [](const auto& info) { return std::string(info.param.what); });

class ConfigurarTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.game.ToMenu();
        g.Open("BtConfigurar");
        // Reading the list empties it, so the click that opened the screen is not counted by the
        // tests.
        g.game.Sounds();
    }
    ScreensGame g;
};

TEST_F(ConfigurarTest, SwitchingToTheAccelerometerStoresAtOnceWithOneClick) {
    g.Click("toogle_acelerometro");
    EXPECT_EQ(g.game.store->GetString("control"), "acelerometro");
    EXPECT_FLOAT_EQ(GameControl::speed_traslate, 5);
    EXPECT_FALSE(On(g, "toogle_joystick"));
    // Turning one control toggle on also turns the other off, yet the two changes must give a
    // single click sound.
    EXPECT_EQ(g.game.Sounds(), std::vector<std::string>{"boton"});
    g.Click("toogle_joystick");
    EXPECT_EQ(g.game.store->GetString("control"), "joystick");
    EXPECT_FLOAT_EQ(GameControl::speed_traslate, 3);
}

TEST_F(ConfigurarTest, TheInvertAndVibrationTogglesStoreTheirValues) {
    g.Click("toogle_invertir");
    EXPECT_EQ(g.game.store->GetInt("ejeY"), -1);
    EXPECT_EQ(GameControl::ejeY, -1);
    // The controller's field holds a sign, so undoing the inversion brings back 1 and not 0.
    g.Click("toogle_invertir");
    EXPECT_EQ(GameControl::ejeY, 1);
    g.Click("toogle_vibracion");
    // The fixture starts from a fresh install, where vibration is on; one click therefore switches
    // it off and stores 0.
    EXPECT_EQ(g.game.store->GetInt("vibracion"), 0);
    // Three clicks were made since the fixture drained the list, and each must be heard exactly
    // once.
    EXPECT_EQ(g.game.Sounds().size(), 3u);
}

TEST_F(ConfigurarTest, SlidersStoreTheVolumeAndShowItWithoutAClick) {
    struct Case {
        const char* slider;
        const char* label;
        const char* key;
        float value;
        const char* shown;
    };
    // The sliders run from 0 to 10 and the store from 0 to 1, so position 3 is stored as 0.3.
    // Whole results appear without decimals, "1" and "0". Position 9 is a delicate one: in single
    // precision 9 times 0.1f is slightly above 0.9f, and the label must still read 0.9.
    for (const Case& c : {Case{"sliderAudioAmbiente", "TxSliderAudioAmbiente", "volumenAmbiente", 3, "0.3"},
                          Case{"sliderAudioAmbiente", "TxSliderAudioAmbiente", "volumenAmbiente", 10, "1"},
                          Case{"sliderAudioAvisos", "TxSliderAudioAvisos", "volumenAvisos", 7, "0.7"},
                          Case{"sliderAudioAvisos", "TxSliderAudioAvisos", "volumenAvisos", 0, "0"},
                          Case{"sliderAudioAvisos", "TxSliderAudioAvisos", "volumenAvisos", 9, "0.9"},
                          Case{"sliderAudioAmbiente", "TxSliderAudioAmbiente", "volumenAmbiente", 7, "0.7"},
                          Case{"sliderAudioAmbiente", "TxSliderAudioAmbiente", "volumenAmbiente", 9, "0.9"}}) {
        g.game.Get<Slider>(c.slider)->SetValue(c.value);
        EXPECT_FLOAT_EQ(g.game.store->GetFloat(c.key), c.value * 0.1f) << c.slider;
        EXPECT_EQ(g.TextOf(c.label), c.shown) << c.slider;
    }
    // Dragging a slider changes its value many times, so unlike the toggles it stays silent.
    EXPECT_TRUE(g.game.Sounds().empty());
}

TEST(Configurar, OpeningStoresNothingAndShowsTheStoredVolumes) {
    ScreensGame g([](MemoryStore& s) {
        s.SetFloat("volumenAmbiente", 0.4f);
        s.SetFloat("volumenAvisos", 0.9f);
    });
    g.game.ToMenu();
    g.Open("BtConfigurar");
    // The stored 0.4 is scaled by ten to place the handle at 4.
    EXPECT_FLOAT_EQ(g.game.Get<Slider>("sliderAudioAmbiente")->value(), 4);
    EXPECT_EQ(g.TextOf("TxSliderAudioAmbiente"), "0.4");
    EXPECT_EQ(g.TextOf("TxSliderAudioAvisos"), "0.9");
    // Placing the handle while opening goes through the same control that stores on a change; the
    // stored number must come out as it went in.
    EXPECT_FLOAT_EQ(g.game.store->GetFloat("volumenAmbiente"), 0.4f);
    EXPECT_EQ(g.TextOf("TxVolumenAmbiente"), "Volume Environment");
    EXPECT_EQ(g.TextOf("tx_invertir"), "Invert Y axis");
}

// A damaged or hand-edited file can hold any float: the screen shows and the
// sound plays at the volume the game uses, not the raw value.
TEST(Configurar, AStoredVolumeOutOfRangeShowsAndPlaysAsTheGameUsesIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The first pair is what the store holds, the rest what must come of it. Values outside 0 to 1
    // are pulled to the nearer end: -2 and minus infinity become 0, 7.5 and infinity become 1. NaN
    // compares false with both ends, so a range check alone does not catch it, and it needs the
    // defaults 0.1 and 0.5.
    const struct {
        float ambiente, avisos;
        const char* shownAmbiente;
        const char* shownAvisos;
        float usedAmbiente, usedAvisos;
    } cases[] = {
        {nan, nan, "0.1", "0.5", 0.1f, 0.5f},  // no number: the defaults
        {-2, 7.5f, "0", "1", 0, 1},
        {inf, -inf, "1", "0", 1, 0},
    };
    for (const auto& c : cases) {
        ScreensGame g([&c](MemoryStore& s) {
            s.SetFloat("volumenAmbiente", c.ambiente);
            s.SetFloat("volumenAvisos", c.avisos);
        });
        g.game.ToMenu();
        // The volumes are checked in the menu before the settings screen is opened, so the
        // correction may not depend on that screen having run.
        EXPECT_FLOAT_EQ(SoundManager::Instance->audioSource->volume(), c.usedAmbiente) << c.shownAmbiente;
        EXPECT_FLOAT_EQ(SoundManager::Instance->audioSource_LanzarFuego->volume(), c.usedAvisos) << c.shownAvisos;
        g.Open("BtConfigurar");
        EXPECT_EQ(g.TextOf("TxSliderAudioAmbiente"), c.shownAmbiente);
        EXPECT_EQ(g.TextOf("TxSliderAudioAvisos"), c.shownAvisos);
        EXPECT_FLOAT_EQ(g.game.Get<Slider>("sliderAudioAmbiente")->value(), c.usedAmbiente * 10);
        EXPECT_FLOAT_EQ(g.game.Get<Slider>("sliderAudioAvisos")->value(), c.usedAvisos * 10);
        // Earlier sounds are dropped here so that the toggle's click is the single one taken
        // below.
        g.game.Sounds();
        g.Click("toogle_vibracion");
        auto played = g.game.audio.TakeOneShots();
        // With the volume for notices at 0, as in the last case, the click is still issued, only
        // with volume 0.
        ASSERT_EQ(played.size(), 1u);
        EXPECT_FLOAT_EQ(played[0].volume, c.usedAvisos) << "a notice plays at the used volume";
    }
}

TEST(Configurar, TheNameLabelSaysWhenNoNameIsStored) {
    for (auto lang : {SystemLanguage::English, SystemLanguage::Spanish}) {
        TestGame::Options o;
        o.language = lang;
        ScreensGame g([](MemoryStore&) {}, o);
        g.game.ToMenu();
        g.Open("BtConfigurar");
        // The expected wording is written out for each language; an empty stored name must give
        // this text and not a blank label.
        EXPECT_EQ(g.TextOf("TxNombre"), lang == SystemLanguage::Spanish ? "Sin Nombre" : "Not Name");
    }
}

TEST_F(ConfigurarTest, TheEditButtonSwapsTheSettingsForTheNamePanel) {
    g.Click("BtEditar");
    // The settings slide out and the name panel comes in over several frames; the active flags
    // below hold only once that is finished.
    g.StepSeconds(1);
    EXPECT_EQ(GameControl::CanvasActivado, g.game.Find("Canvas_Nombre"));
    EXPECT_FALSE(g.game.Active("Canvas_Configurar"));
    EXPECT_TRUE(g.game.Active("Canvas_Nombre"));
}
}  // namespace
