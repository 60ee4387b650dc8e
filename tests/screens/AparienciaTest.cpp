// The appearance screen: browsing wraps both ways, the choose button shows
// only on an unlocked skin that is not the chosen one, and choosing paints
// the dragon of play and sets its breath sound.
#include <gtest/gtest.h>

#include "ScreensGame.h"
#include "platform/Material.h"
#include "platform/AudioSource.h"
#include "platform/MeshRenderer.h"
#include "screens/CanvasApariencia.h"

namespace {
// The static Instance is read again on every call, because each test builds its own game. A
// ScreensGame must therefore exist before the first call.
CanvasApariencia& Screen() { return *CanvasApariencia::Instance; }

// A null material gives a null texture, so a missing material shows up as a failed comparison with
// the skin's texture and not as a crash.
std::shared_ptr<Texture> MainTex(const std::shared_ptr<Material>& m) { return m ? m->GetTexture("_MainTex") : nullptr; }

class AparienciaTest : public ::testing::Test {
protected:
    // Builds the game with the stored values that prepare writes, then walks menu and button to
    // the screen. Until it has run g is empty, and Browse and Choosable dereference g, so each
    // test calls it first.
    template <typename F>
    void Open(F&& prepare) {
        g = std::make_unique<ScreensGame>(prepare);
        g->game.ToMenu();
        g->Open("BtApariencia");
        // This canvas may or may not come up at this point. When it does, it is closed and half a
        // second is played before the test goes on.
        if (g->game.Active("Canvas_Publicidad")) {
            g->Click("BtCerrarPublicidad");
            g->StepSeconds(0.5);
        }
        // Sounds() hands over what has played since the last call, so this throws away the sounds
        // of getting here and the first check in a test hears only its own clicks.
        g->game.Sounds();
    }
    void Browse(const std::string& button) {
        g->Click(button);
        g->Step();
    }
    bool Choosable() const { return g->game.Active("GObtCambiar"); }
    // Held by pointer because the game can only be built once the test has supplied its stored
    // values, which is after the fixture itself is constructed.
    std::unique_ptr<ScreensGame> g;
};

TEST_F(AparienciaTest, BrowsingWrapsBothWaysAndShowsEachSkinsNameAndLock) {
    Open([](MemoryStore&) {});
    struct Step {
        const char* button;
        int puntero;
        const char* name;
        const char* lock;
    };
    // The rows run in order on one game and each starts where the last one ended. With nothing
    // stored the screen starts on 0, so the fifth press goes from 4 to 0 and the sixth, backwards,
    // from 0 to 4.
    const Step steps[] = {
        {"BtAparienciaNext", 1, "Acid", "Destroy 2 villages, same game"},
        {"BtAparienciaNext", 2, "Sonic", "Destroy 3 villages, same game"},
        {"BtAparienciaNext", 3, "Ice", "Destroy 4 villages, same game"},
        {"BtAparienciaNext", 4, "Electric", "Destroy all villages"},
        {"BtAparienciaNext", 0, "Fire", ""},
        {"BtAparienciaBack", 4, "Electric", "Destroy all villages"},
        {"BtAparienciaBack", 3, "Ice", "Destroy 4 villages, same game"},
    };
    for (const Step& s : steps) {
        Browse(s.button);
        EXPECT_EQ(Screen().puntero, s.puntero);
        EXPECT_EQ(g->TextOf("tx_nombre_dragon"), s.name);
        EXPECT_EQ(g->TextOf("tx_bloqueo"), s.lock);
        // Locked skins and the chosen fire skin offer no choice.
        EXPECT_FALSE(Choosable()) << s.name;
        // These compare shared pointers: the preview must hold the very texture object of the
        // skin's slot, not just an equal picture.
        EXPECT_EQ(MainTex(Screen().Dragon_Canvas), Screen().Dragon_Texturas[s.puntero]);
        EXPECT_EQ(MainTex(Screen().Fuego_MaterialCanvas), Screen().Fuego_Texturas[s.puntero]);
        EXPECT_TRUE(Screen().Dragon_Canvas->IsKeywordEnabled("_NORMALMAP"));
        // Exactly one entry is allowed for each press. A second sound, or one left over from the
        // step before, makes the vectors differ.
        EXPECT_EQ(g->game.Sounds(), std::vector<std::string>{"boton"});
    }
}

TEST_F(AparienciaTest, TheChooseButtonShowsOnlyOnAnUnlockedSkinThatIsNotChosen) {
    Open([](MemoryStore& s) {
        // Skin 3 is both chosen and unlocked, 2 is unlocked but not chosen, and 1 and 4 have no
        // flag. Skin 0 needs none, so one lap meets every combination the button depends on.
        s.SetInt("dragon_selected", 3);
        s.SetInt("dragon_hielo", 1);
        s.SetInt("dragon_sonico", 7);  // any value but 0 unlocks
    });
    g->StepSeconds(0.2);
    // The panel opens on the chosen skin.
    EXPECT_EQ(Screen().puntero, 3);
    EXPECT_EQ(g->TextOf("tx_nombre_dragon"), "Ice");
    EXPECT_FALSE(Choosable());
    // One lap forward from 3: 4 is locked, 0 is free to choose, 1 is locked, 2 is unlocked by its
    // 7, and 3 is unlocked but already chosen.
    const struct {
        int puntero;
        bool choosable;
    } expected[] = {{4, false}, {0, true}, {1, false}, {2, true}, {3, false}};
    for (auto e : expected) {
        Browse("BtAparienciaNext");
        // Stops the test here, since after a wrong step every later row would be compared with the
        // wrong skin.
        ASSERT_EQ(Screen().puntero, e.puntero);
        EXPECT_EQ(Choosable(), e.choosable) << e.puntero;
        if (e.choosable) {
            EXPECT_EQ(g->TextOf("tx_bloqueo"), "");
        }
    }
}

struct Choice {
    int skin;
    // The store key that unlocks the skin; any value but 0 under it counts as unlocked.
    const char* flag;
    Sound_fuego breath;
};

// Joins the fixture's Open, Browse and Choosable with GetParam, so one test body runs once for
// each Choice.
class AparienciaChoice : public AparienciaTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(AparienciaChoice, ChoosingStoresTheSkinPaintsThePlayDragonAndSetsItsBreath) {
    const Choice& c = GetParam();
    Open([&c](MemoryStore& s) { s.SetInt(c.flag, 1); });
    // No chosen skin is stored, so browsing starts at 0 and the number of presses equals the
    // skin's index: four presses reach Electric.
    for (int i = 0; i < c.skin; ++i) Browse("BtAparienciaNext");
    ASSERT_TRUE(Choosable());
    // Drops one click sound for each browse, so that the check below hears the choose button
    // alone.
    g->game.Sounds();
    g->Click("GObtCambiar");
    // The skin on show has just become the chosen one, which by itself hides the button although
    // the skin is still unlocked.
    EXPECT_FALSE(Choosable());
    EXPECT_EQ(g->game.store->GetInt("dragon_selected"), c.skin);
    EXPECT_EQ(GameControl::DragonFuego, c.breath);
    EXPECT_EQ(g->game.Sounds(), std::vector<std::string>{"boton"});
    // The material of play is the one the dragon's renderers draw with.
    std::vector<MeshRenderer*> renderers;
    g->game.Find("Dragon")->GetComponentsInChildren(renderers);
    ASSERT_FALSE(renderers.empty());
    // Pointer identity matters here: painting Dragon_Real changes the dragon in play only while
    // its renderer uses that same material object and not a copy.
    EXPECT_EQ(renderers.front()->material, Screen().Dragon_Real);
    EXPECT_EQ(MainTex(Screen().Dragon_Real), Screen().Dragon_Texturas[c.skin]);
    EXPECT_EQ(MainTex(Screen().Fuego_MaterialReal), Screen().Fuego_Texturas[c.skin]);
    EXPECT_TRUE(Screen().Dragon_Real->IsKeywordEnabled("_NORMALMAP"));
}

// Skin 0 is left out because it has no flag and is the chosen one in a new store, so its button
// would not show. Acid and Ice share the fire breath, so only Sonic and Electric change the sound.
INSTANTIATE_TEST_SUITE_P(Skins, AparienciaChoice,
                         ::testing::Values(Choice{1, "dragon_acido", Sound_fuego::fuego},
                                           Choice{2, "dragon_sonico", Sound_fuego::sonico},
                                           Choice{3, "dragon_hielo", Sound_fuego::fuego},
                                           Choice{4, "dragon_electrico", Sound_fuego::electrico}));

TEST(Apariencia, TheStoredSkinFliesFromTheStartAndBrowsingLeavesPlayAlone) {
    ScreensGame g([](MemoryStore& s) {
        s.SetInt("dragon_selected", 4);
        s.SetInt("dragon_electrico", 1);
    });
    // One frame is run and the materials are checked before the menu or the screen is opened,
    // which shows that the stored skin is painted without a visit to this screen.
    g.Step();
    CanvasApariencia& s = Screen();
    EXPECT_EQ(s.Dragon_Real->name, "Dragon_Real");
    EXPECT_EQ(MainTex(s.Dragon_Real), s.Dragon_Texturas[4]);
    EXPECT_EQ(MainTex(s.Fuego_MaterialReal), s.Fuego_Texturas[4]);
    g.game.ToMenu();
    g.Open("BtApariencia");
    if (g.game.Active("Canvas_Publicidad")) g.Click("BtCerrarPublicidad");
    // Next from 4 wraps to 0, so the preview must show texture 0 while the material of play keeps
    // texture 4.
    g.Click("BtAparienciaNext");
    EXPECT_EQ(MainTex(s.Dragon_Real), s.Dragon_Texturas[4]);
    EXPECT_EQ(MainTex(s.Dragon_Canvas), s.Dragon_Texturas[0]);
}

// The stored skin is read as it is stored, unlocked or not: 4 breathes the
// electric sound and 2 the sonic one, any other number the fire's. A number
// that names no skin flies as the fire skin and leaves the preview as it was;
// browsing from it steps onto the skins without overflowing.
TEST(Apariencia, TheStoredSkinIsReadAsStored) {
    const struct {
        int stored;
        // A flag makes no difference to what is painted: 4 is stored here without its flag and
        // still paints skin 4.
        const char* unlocked;  // nullptr: none
        int painted;           // the play dragon's textures
        bool named;            // the number names a skin
        Sound_fuego breath;
        // From 9 either button leads to 0, and from -3 either leads to 4: above the range browsing
        // lands on the first skin, below it on the last. The smallest int is written as a
        // subtraction because 2147483648 does not fit in an int.
        int next, back;        // puntero after one browse either way
    } cases[] = {
        {4, nullptr, 4, true, Sound_fuego::electrico, 0, 3},
        {2, nullptr, 2, true, Sound_fuego::sonico, 3, 1},
        {3, "dragon_hielo", 3, true, Sound_fuego::fuego, 4, 2},
        {1, nullptr, 1, true, Sound_fuego::fuego, 2, 0},
        {9, "dragon_electrico", 0, false, Sound_fuego::fuego, 0, 0},
        {-3, nullptr, 0, false, Sound_fuego::fuego, 4, 4},
        {2147483647, nullptr, 0, false, Sound_fuego::fuego, 0, 0},
        {-2147483647 - 1, nullptr, 0, false, Sound_fuego::fuego, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ScreensGame g([&c](MemoryStore& s) {
            s.SetInt("dragon_selected", c.stored);
            if (c.unlocked) s.SetInt(c.unlocked, 1);
        });
        g.game.ToMenu();
        CanvasApariencia& s = Screen();
        EXPECT_EQ(MainTex(s.Dragon_Real), s.Dragon_Texturas[c.painted]);
        EXPECT_EQ(MainTex(s.Fuego_MaterialReal), s.Fuego_Texturas[c.painted]);
        EXPECT_EQ(GameControl::DragonFuego, c.breath);
        EXPECT_EQ(g.game.store->GetInt("dragon_selected"), c.stored) << "reading never rewrites it";
        // Both directions share one game. Leaving with BtBack and opening again puts puntero back
        // to the stored number, so the second browse starts from the same place as the first.
        for (bool forward : {true, false}) {
            g.Open("BtApariencia");
            if (g.game.Active("Canvas_Publicidad")) g.Click("BtCerrarPublicidad");
            g.StepSeconds(0.2);
            // The raw number is expected even when it is no valid index, so puntero must not be
            // used to index the textures before it has been checked.
            EXPECT_EQ(s.puntero, c.stored);
            // For a number that names no skin the preview is not repainted, so there is no
            // particular texture to expect.
            if (c.named) {
                EXPECT_EQ(MainTex(s.Dragon_Canvas), s.Dragon_Texturas[c.painted]);
                EXPECT_FALSE(g.game.Active("GObtCambiar")) << "the skin shown is the one stored";
            }
            g.Click(forward ? "BtAparienciaNext" : "BtAparienciaBack");
            EXPECT_EQ(s.puntero, forward ? c.next : c.back);
            g.Open("BtBack");
        }
    }
}

TEST_F(AparienciaTest, BrowsingStopsABreathSoundThatIsPlaying) {
    Open([](MemoryStore&) {});
    SoundManager::Instance->PlaySoundFuego(Sound_fuego::sonico);
    // Proves that the sound was running before the browse; without this the last check would also
    // pass if it had never started.
    ASSERT_TRUE(SoundManager::Instance->audioSource_LanzarFuego->isPlaying());
    Browse("BtAparienciaBack");
    EXPECT_FALSE(SoundManager::Instance->audioSource_LanzarFuego->isPlaying());
}

TEST(Apariencia, TheSkinTexturesDifferFromEachOther) {
    ScreensGame g;
    CanvasApariencia& s = Screen();
    // The loops below index both vectors up to 4, so a wrong size has to end the test before they
    // run.
    ASSERT_EQ(s.Dragon_Texturas.size(), 5u);
    ASSERT_EQ(s.Fuego_Texturas.size(), 5u);
    for (std::size_t a = 0; a < 5; ++a) {
        const Texture& body = *s.Dragon_Texturas[a];
        EXPECT_GE(body.width, 64);
        // Four bytes for each pixel: a texture of 64 by 64 must hold 16384 bytes.
        EXPECT_EQ(body.rgba.size(), static_cast<std::size_t>(body.width * body.height * 4));
        // Starting at a + 1 visits each of the ten pairs once and never compares a skin with
        // itself. The pixel bytes are compared, so two separate textures with the same picture
        // fail.
        for (std::size_t b = a + 1; b < 5; ++b) {
            EXPECT_NE(s.Dragon_Texturas[a]->rgba, s.Dragon_Texturas[b]->rgba) << a << " " << b;
            EXPECT_NE(s.Fuego_Texturas[a]->rgba, s.Fuego_Texturas[b]->rgba) << a << " " << b;
        }
    }
}
}  // namespace
