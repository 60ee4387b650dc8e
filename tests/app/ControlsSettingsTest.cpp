// The controls a desktop player sets: full screen, and the key and gamepad
// button of each action, changed on the controls screen as a player would,
// stored, applied at once and at the next start, back to the defaults on
// request; a damaged stored binding costs only its own action.
#include <gtest/gtest.h>

#include <string>

#include "ScriptedGame.h"
#include "platform/InputRouter.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "services/Teclas.h"

namespace {
// Press and release carry the same time, so a tap is never a hold: Tap(14.5, "F") gives two lines,
// both at 14.500000, down before up.
std::string Tap(double t, const std::string& key) {
    return std::to_string(t) + " key " + key + " down\n" + std::to_string(t) + " key " + key + " up\n";
}
// Reads the text drawn on the button, so a test sees what the player sees and not just what the
// store or the key map holds.
std::string Caption(ScriptedGame& g, const std::string& button) {
    return g.Find(button)->GetComponentInChildren<Text>()->text;
}
// From the menu into the controls screen, its slide done by 14 s.
const std::string kOpen = "11 click BtConfigurar\n12.5 click BtTeclas\n";
}  // namespace

TEST(ControlsSettings, ANewBreathKeyIsPressedOnTheScreenStoredAndFliesAtOnceAndNextTime) {
    // Outlives the first game and carries its settings to the second. The inner block ends the
    // first game before the next is built, because GameControl keeps its state class-wide.
    auto store = std::make_shared<MemoryStore>();
    {
        // The click at 14 starts the wait, F at 14.5 answers it and Escape at 15 leaves the
        // screen. In flight the old key is held from 30 to 31, then F goes down at 32 and stays
        // down, so the breath is still on when it is read at 32.5.
        ScriptedGame g(kOpen + "14 click BtTecla_fuego\n" + Tap(14.5, "F") + "15 key Escape down\n15 key Escape up\n" +
                           "17 click BtPlay\n30 key Space down\n31 key Space up\n32 key F down\n",
                       [](MemoryStore&) {});
        // Between the click at 14 and the key at 14.5, while the button still shows its prompt.
        g.StepTo(14.2);
        ASSERT_TRUE(g.Active("Canvas_Teclas"));
        EXPECT_EQ(Caption(g, "BtTecla_fuego"), "Press a key");
        g.StepTo(14.6);
        EXPECT_EQ(Caption(g, "BtTecla_fuego"), "F");
        EXPECT_EQ(g.store->GetString("tecla_fuego"), "F");
        // This action was never touched, yet its key is in the store: one change writes the others
        // too.
        EXPECT_EQ(g.store->GetString("tecla_mas"), "E") << "the other actions are stored as they are";
        g.StepTo(16.5);
        EXPECT_FALSE(g.Active("Canvas_Teclas")) << "Escape is still back";
        ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
        g.StepTo(30.5);
        EXPECT_FALSE(g.gc().fuego_activado) << "Space breathes no more";
        g.StepTo(32.5);
        EXPECT_TRUE(g.gc().fuego_activado) << "F breathes";
        // Copied type by type, as a value may be a string, an int or a float. The last branch
        // takes whatever is left as a float, and std::get would throw on anything else.
        for (const auto& [key, value] : g.store->All()) {
            if (const auto* s = std::get_if<std::string>(&value)) store->SetString(key, *s);
            else if (const auto* i = std::get_if<int>(&value)) store->SetInt(key, *i);
            else store->SetFloat(key, std::get<float>(value));
        }
    }
    // Strings are enough here, since bindings are stored as key names.
    ScriptedGame next("", [&](MemoryStore& s) {
        for (const auto& [key, value] : store->All())
            if (const auto* t = std::get_if<std::string>(&value)) s.SetString(key, *t);
    });
    // With an empty script nobody opens the controls screen, so the key can only have come from
    // the store at start-up.
    next.StepTo(1);
    EXPECT_EQ(next.run.input().keyMap().key(InputAction::Breathe), InputKey::F) << "the next start reads the stored key";
}

TEST(ControlsSettings, EscapeCancelsTheWaitAndAGamepadButtonGoesToTheGamepadColumn) {
    // Two waits, one after the other: Escape at 14.3 ends the first with nothing taken; the
    // second, for a gamepad button, passes over K at 14.8 and ends with Y at 15.
    ScriptedGame g(kOpen + "14 click BtTecla_mas\n" + Tap(14.3, "Escape") + "14.6 click BtMando_fuego\n" +
                   Tap(14.8, "K") + "15 pad Y down\n15 pad Y up\n");
    g.StepTo(14.5);
    EXPECT_EQ(Caption(g, "BtTecla_mas"), "E") << "Escape took nothing";
    EXPECT_TRUE(g.Active("Canvas_Teclas")) << "Escape cancelled the wait, it did not leave the screen";
    g.StepTo(14.9);
    EXPECT_EQ(Caption(g, "BtMando_fuego"), "Press a button") << "a key does not answer the gamepad's wait";
    g.StepTo(15.2);
    EXPECT_EQ(Caption(g, "BtMando_fuego"), "Y");
    EXPECT_EQ(g.run.input().keyMap().pad(InputAction::Breathe), PadButton::Y);
    EXPECT_EQ(g.store->GetString("mando_fuego"), "Y");
}

TEST(ControlsSettings, AKeyTakenFromAnotherActionSwapsAndDefaultsPutAllBack) {
    // E belongs to speed up by default, so giving it to breath makes the two actions trade keys:
    // breath goes from Space to E, speed up from E to Space. Neither is left without a key, and no
    // key serves both.
    ScriptedGame g(kOpen + "14 click BtTecla_fuego\n" + Tap(14.3, "E") + "15 click BtTeclasDefecto\n");
    g.StepTo(14.5);
    const InputKeyMap& map = g.run.input().keyMap();
    EXPECT_EQ(map.key(InputAction::Breathe), InputKey::E);
    EXPECT_EQ(map.key(InputAction::SpeedUp), InputKey::Space) << "speed up took breath's old key";
    EXPECT_EQ(Caption(g, "BtTecla_mas"), "Space");
    g.StepTo(15.2);
    // A freshly built map holds the default bindings, so the whole set of keys is compared at
    // once, not just the two that were swapped.
    const InputKeyMap defaults;
    EXPECT_EQ(g.run.input().keyMap().keys, defaults.keys);
    EXPECT_EQ(g.store->GetString("tecla_fuego"), "Space");
    EXPECT_EQ(Caption(g, "BtTecla_fuego"), "Space");
}

TEST(ControlsSettings, ADamagedStoredBindingFallsBackForItsActionOnly) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; each
        // writes one damaged value.
        void (*store)(MemoryStore&);
        InputAction action;
        InputKey key;  // Count: check the pad
        PadButton pad;
    };
    const InputKeyMap defaults;
    // Expected values come from the default map, so the rows hold even if a default changes. Each
    // row checks one column, key or pad, and puts Count in the other to skip it.
    const Case cases[] = {
        {"unknown name", [](MemoryStore& s) { s.SetString("tecla_fuego", "Hyper"); }, InputAction::Breathe,
         defaults.key(InputAction::Breathe), PadButton::Count},
        {"a number", [](MemoryStore& s) { s.SetInt("tecla_mas", 7); }, InputAction::SpeedUp,
         defaults.key(InputAction::SpeedUp), PadButton::Count},
        {"a key with a meaning of its own", [](MemoryStore& s) { s.SetString("tecla_menos", "Tab"); },
         InputAction::SpeedDown, defaults.key(InputAction::SpeedDown), PadButton::Count},
        {"escape off the pause", [](MemoryStore& s) { s.SetString("tecla_fuego", "Escape"); }, InputAction::Breathe,
         defaults.key(InputAction::Breathe), PadButton::Count},
        {"gamepad B", [](MemoryStore& s) { s.SetString("mando_pausa", "B"); }, InputAction::Pause, InputKey::Count,
         defaults.pad(InputAction::Pause)},
        {"empty", [](MemoryStore& s) { s.SetString("mando_fuego", ""); }, InputAction::Breathe, InputKey::Count,
         defaults.pad(InputAction::Breathe)},
    };
    for (const Case& c : cases) {
        // A new store for each row, so one row's damage cannot reach the next.
        MemoryStore store;
        store.SetString("tecla_izquierda", "J");  // a good one beside the damaged one
        store.SetString("mando_abajo", "X");
        // Runs after the two good bindings are in place. No row writes to their names, so both
        // must survive in every row.
        c.store(store);
        // Loads straight from the store, with no game running, which keeps the rows quick.
        InputKeyMap map = Teclas::Load(store);
        if (c.key != InputKey::Count) {
            EXPECT_EQ(map.key(c.action), c.key) << c.what;
        }
        if (c.pad != PadButton::Count) {
            EXPECT_EQ(map.pad(c.action), c.pad) << c.what;
        }
        EXPECT_EQ(map.key(InputAction::SteerLeft), InputKey::J) << c.what << ": a good binding was lost";
        EXPECT_EQ(map.pad(InputAction::SteerDown), PadButton::X) << c.what << ": a good binding was lost";
    }
    // The game starts on such a store, with the good one in use.
    ScriptedGame g("", [](MemoryStore& s) {
        // These bytes are not valid UTF-8, so the whole start-up is tried on a stored name that is
        // not even text.
        s.SetString("tecla_fuego", "\xff\xfe");
        s.SetString("tecla_izquierda", "J");
    });
    g.StepTo(1);
    EXPECT_EQ(g.run.input().keyMap().key(InputAction::Breathe), InputKey::Space);
    EXPECT_EQ(g.run.input().keyMap().key(InputAction::SteerLeft), InputKey::J);
}

TEST(ControlsSettings, FullscreenIsStoredAndAskedOfTheDeviceAtOnce) {
    ScriptedGame g(kOpen + "14 toggle toogle_pantalla_completa on\n15 toggle toogle_pantalla_completa off\n");
    // The screen is already open at 13.9, so opening it stores nothing by itself. HasKey is needed
    // because a missing setting and a stored 0 are different things here.
    g.StepTo(13.9);
    EXPECT_FALSE(g.store->HasKey("pantalla_completa")) << "nothing stored before the player chooses";
    g.StepTo(14.1);
    EXPECT_EQ(g.store->GetInt("pantalla_completa"), 1);
    EXPECT_TRUE(g.run.device().Fullscreen());
    g.StepTo(15.1);
    EXPECT_EQ(g.store->GetInt("pantalla_completa"), 0);
    EXPECT_FALSE(g.run.device().Fullscreen());
}
