// Skins earned at the end of a game, their notice and the advert after it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestGame.h"
#include "platform/UiSnapshot.h"
#include "world/Aldeas.h"

namespace {
// Writes one value under the store key of each village, from "aldea_0" to one below
// GetNumeroAldeas. It dereferences Aldeas::Instance, so a game has to exist first; the test below
// calls it after ToMenu.
void MarkAllVillages(KeyValueStore& store, int value) {
    for (int i = 0; i < Aldeas::Instance->GetNumeroAldeas(); ++i) store.SetInt("aldea_" + std::to_string(i), value);
}
}  // namespace

// Each row gives the game's count of destroyed villages and the skins already owned, then the one
// skin expected. A count of 4 with nothing owned gives dragon_hielo; once that is owned the same
// count falls through to dragon_sonico, and 3 with both owned falls to dragon_acido. A count of 1
// earns nothing. With every village marked, dragon_electrico comes first, even at a count of 0.
TEST(Unlocks, AtMostOneSkinPerGameInTheOrderElectricIceSonicAcid) {
    struct Case {
        int destroyedThisGame;
        std::vector<std::string> alreadyUnlocked;
        bool everyVillageDestroyed;
        std::string unlocked;  // empty: none
        std::string notice;
    };
    const std::vector<Case> cases = {
        {4, {}, false, "dragon_hielo", "DragonIce\nUnlocked"},
        {4, {"dragon_hielo"}, false, "dragon_sonico", "DragonSonic\nUnlocked"},
        {3, {"dragon_hielo"}, false, "dragon_sonico", "DragonSonic\nUnlocked"},
        {3, {"dragon_hielo", "dragon_sonico"}, false, "dragon_acido", "DragonAcid\nUnlocked"},
        {2, {}, false, "dragon_acido", "DragonAcid\nUnlocked"},
        {1, {}, false, "", ""},
        {0, {}, true, "dragon_electrico", "DragonElectric\nUnlocked"},
        {4, {}, true, "dragon_electrico", "DragonElectric\nUnlocked"},
        {4, {"dragon_electrico"}, true, "dragon_hielo", "DragonIce\nUnlocked"},
        {4, {"dragon_hielo", "dragon_sonico", "dragon_acido"}, false, "", ""},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.ToMenu();
        for (auto& key : c.alreadyUnlocked) g.store->SetInt(key, 1);
        MarkAllVillages(*g.store, c.everyVillageDestroyed ? 1 : 0);
        GameControl::aldeas_destruidas_partida = c.destroyedThisGame;
        // Taken after the seeding and just before the check, so that a difference found later was
        // written by Desbloqueos.
        auto before = g.store->All();
        g.gc().Desbloqueos();
        int newly = 0;
        for (const char* key : {"dragon_acido", "dragon_sonico", "dragon_hielo", "dragon_electrico"}) {
            bool was = std::find(c.alreadyUnlocked.begin(), c.alreadyUnlocked.end(), key) != c.alreadyUnlocked.end();
            // Skins the row seeded are left out, so a flag of 1 counts only if the check has just
            // set it.
            if (!was && g.store->GetInt(key) == 1) {
                ++newly;
                EXPECT_EQ(key, c.unlocked) << c.destroyedThisGame;
            }
        }
        // Needed beside the comparison in the loop, which is not reached when no flag is new: a
        // skin that failed to unlock would go unnoticed there.
        EXPECT_EQ(newly, c.unlocked.empty() ? 0 : 1) << c.destroyedThisGame;
        // The unlocked skin's flag is all the check stores.
        std::map<std::string, StoredValue> expected(before.begin(), before.end());
        if (!c.unlocked.empty()) expected[c.unlocked] = 1;
        const auto after = g.store->All();
        EXPECT_EQ((std::map<std::string, StoredValue>(after.begin(), after.end())), expected)
            << c.destroyedThisGame;
        EXPECT_EQ(g.TextOf("TMP_aviso"), c.notice);
        EXPECT_EQ(GameControl::aldeas_destruidas_partida, 0) << "every check clears the game's count";
    }
}

TEST(Unlocks, TheNoticeIsInThePlayersLanguage) {
    TestGame g(TestGame::Options{.language = SystemLanguage::Spanish});
    g.ToMenu();
    // The same count that earns the ice skin in the first row of the table above, so only the
    // language differs.
    GameControl::aldeas_destruidas_partida = 4;
    g.gc().Desbloqueos();
    EXPECT_EQ(g.TextOf("TMP_aviso"), "DragonHielo\nDesbloqueado");
}

TEST(Unlocks, TheAdvertComesThreeSecondsAfterTheCheckWithOrWithoutAnUnlock) {
    for (int destroyed : {4, 0}) {
        TestGame g;
        g.ToMenu();
        // Without a loaded advert the zero counts below would prove nothing.
        ASSERT_TRUE(g.ads.AnyLoaded());
        GameControl::estado = GameControl::Estado::gameover;
        GameControl::aldeas_destruidas_partida = destroyed;
        g.gc().Desbloqueos();
        g.Step();
        EXPECT_EQ(g.ads.ShownCount(), 0) << destroyed;
        // One frame plus 2.9 seconds stays short of the three; the further 0.15 brings the total
        // to a little over 3.05, just past it.
        g.StepSeconds(2.9);
        EXPECT_EQ(g.ads.ShownCount(), 0) << destroyed;
        g.StepSeconds(0.15);
        EXPECT_EQ(g.ads.ShownCount(), 1) << destroyed;
        if (destroyed > 0) {
            // Passes if the notice is hidden or a canvas animation is running; it fails only for a
            // notice standing still on the screen.
            EXPECT_FALSE(g.Active("Canvas_Avisos") && g.Find("Canvas_Avisos")->activeSelf() &&
                         !GameControl::animandoCanvas)
                << "the notice is leaving as the advert comes";
        }
    }
}

namespace {
// The game-over card's rectangle lies whole inside the window.
bool CardWhole(TestGame& g) {
    // A card is not counted while a canvas animation runs, even if its rectangle already fits,
    // because the player could not yet read it at rest.
    if (!g.Active("Canvas_Gameover") || GameControl::animandoCanvas) return false;
    auto r = UiSnapshot::RectOf(*g.Find("GameoverFondo"));
    const Canvas& c = *g.scene->ui.canvases().front();
    return r && r->x >= 0 && r->y >= 0 && r->x + r->w <= static_cast<float>(c.screenWidth()) &&
           r->y + r->h <= static_cast<float>(c.screenHeight());
}
}  // namespace

TEST(Unlocks, TheResultStandsWholeOnTheScreenBeforeAnAdvertCoversIt) {
    TestGame g;
    g.StartGame();
    GameControl::puntos = 700;
    GameControl::tiempo = 0.01f;
    double wholeSince = -1;
    ASSERT_TRUE(g.StepUntil([&] {
        // Keeps only the first moment the card is whole; -1 means not yet. The card is looked at
        // before the advert count, so if both come in the same step the gap is 0 and the
        // two-second check fails.
        if (wholeSince < 0 && CardWhole(g)) wholeSince = Time::time;
        return g.ads.ShownCount() > 0;
    }, 15));
    ASSERT_GE(wholeSince, 0) << "the advert came before the card was whole on the screen";
    EXPECT_GE(Time::time - wholeSince, 2.0) << "the card stood whole for too short a time to be read";
}

TEST(Unlocks, AnAdvertDueAfterTheResultIsDroppedOnceTheNextGameStarts) {
    TestGame g;
    g.StartGame();
    GameControl::tiempo = 0.01f;
    ASSERT_TRUE(g.StepUntil([&] { return CardWhole(g); }, 6));
    g.Click("BtPlay");
    // Longer than the three seconds between check and advert, so one still pending from the
    // finished game would have shown by now.
    g.StepSeconds(4);
    EXPECT_EQ(g.ads.ShownCount(), 0) << "an advert stopped the next game";
}

TEST(Unlocks, TheCloseButtonCountsTheAdvertDownAndItClosesItself) {
    struct Case {
        float autoClose;
        std::vector<std::string> counts;
    };
    for (const Case& c : {Case{2, {"2", "1"}}, Case{5, {"5", "4", "3", "2", "1"}}}) {
        TestGame g;
        g.ads.SetTiming({1.0f, c.autoClose});
        g.ToMenu();
        GameControl::estado = GameControl::Estado::gameover;
        g.gc().Desbloqueos();
        ASSERT_TRUE(g.StepUntil([&] { return g.Active("Canvas_Publicidad"); }, 4));
        std::vector<std::string> seen;
        double shownAt = Time::time;
        ASSERT_TRUE(g.StepUntil([&] {
            if (!g.Active("Canvas_Publicidad")) return true;
            EXPECT_TRUE(g.Active("CuentaPublicidad"));
            std::string t = g.TextOf("tx_cuenta_publicidad");
            // Stores a label only when it changes, so many frames of "2" leave one entry. An
            // advert of 2 seconds must read "2", then "1", and close without showing "0".
            if (seen.empty() || seen.back() != t) seen.push_back(t);
            return false;
        }, c.autoClose + 1));
        EXPECT_EQ(seen, c.counts);
        EXPECT_NEAR(Time::time - shownAt, c.autoClose, 0.05);
    }
}

TEST(Unlocks, AnAdvertThatWaitsForThePlayerShowsNoCountdown) {
    TestGame g;
    g.ads.SetTiming({1.0f, 0.0f});
    g.ToMenu();
    g.Click("BtApariencia");
    ASSERT_TRUE(g.StepUntil([&] { return g.Active("Canvas_Publicidad"); }, 1));
    // An auto-close time of 0 means the advert stays until its button is clicked. Eight seconds
    // outlasts the longest countdown tested above.
    g.StepSeconds(8);
    EXPECT_TRUE(g.Active("Canvas_Publicidad"));
    EXPECT_FALSE(g.Active("CuentaPublicidad"));
    g.Click("BtCerrarPublicidad");
    EXPECT_FALSE(g.Active("Canvas_Publicidad"));
}

TEST(Unlocks, AGameEndRunsTheCheckAfterTheLanding) {
    TestGame g;
    g.StartGame();
    GameControl::aldeas_destruidas_partida = 2;
    GameControl::tiempo = 0.01f;
    // The game ends almost at once, yet two seconds later the skin is still locked. The check must
    // fall between 2 and 3.3 seconds, which pins the wait for the landing.
    g.StepSeconds(2);
    EXPECT_EQ(g.store->GetInt("dragon_acido"), 0);
    g.StepSeconds(1.3);
    EXPECT_EQ(g.store->GetInt("dragon_acido"), 1);
    EXPECT_EQ(g.TextOf("TMP_aviso"), "DragonAcid\nUnlocked");
}
