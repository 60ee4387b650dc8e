// The more-games carousel: first layout, wrap-around, labels during a slide,
// store pages, and recovery from a slide the closing panel cut off.
#include <gtest/gtest.h>

#include "ScreensGame.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "screens/CanvasMarket.h"

namespace {
const char* kTitles[] = {"Cindervale", "Finmarrow", "Kelpwick", "Tarnpool", "Shoalcraft", "Orbwarden", "Emberkeep"};

class MarketTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.game.ToMenu();
        g.Open("BtMarket");
        g.game.Sounds();
    }
    CanvasMarket& Screen() { return *g.game.Get<CanvasMarket>("Canvas_Market"); }
    Vec2 Pos(const char* item) { return g.game.Get<RectTransform>(item)->anchoredPosition(); }
    float Scale(const char* item) { return g.game.Find(item)->transform.localScale().x; }
    float Alpha(const char* item) { return g.game.Get<Image>(item)->color.a; }
    bool Interactable(const char* item) { return g.game.Get<Button>(item)->interactable; }
    // One arrow press and the slide's end.
    void Slide(const char* arrow) {
        g.Click(arrow);
        g.StepSeconds(0.6);
    }
    void ExpectCentre(int index) {
        ASSERT_EQ(Screen().puntero, index);
        const char* t = kTitles[index];
        EXPECT_EQ(g.TextOf("TMP_nombre_juego"), t);
        EXPECT_EQ(g.TextOf("TMP_descripcion"), Idiomas::GetString(t));
        EXPECT_NEAR(Pos(t).x, 0, 40);
        EXPECT_NEAR(Scale(t), 1, 0.1f);
        EXPECT_TRUE(Interactable(t));
        EXPECT_TRUE(Interactable("BtMarketNext"));
        EXPECT_TRUE(Interactable("BtMarketBack"));
    }
    ScreensGame g;
};

TEST_F(MarketTest, TheFirstShowingHasItemOneInTheCentreBetweenItemsZeroAndTwo) {
    ExpectCentre(1);
    EXPECT_EQ(g.TextOf("TMP_titulo"), "More Games");
    EXPECT_EQ(g.TextOf("TMP_descripcion"), "Sidescroller game, where you drive a shark");
    EXPECT_EQ(Pos("Cindervale"), (Vec2{-500, -500}));
    EXPECT_EQ(Pos("Kelpwick"), (Vec2{500, -500}));
    EXPECT_FLOAT_EQ(Alpha("Cindervale"), 0.5f);
    EXPECT_FLOAT_EQ(Alpha("Finmarrow"), 1);
    for (int i = 3; i < 7; ++i) {
        EXPECT_EQ(Pos(kTitles[i]), (Vec2{1000, -500})) << kTitles[i];
        EXPECT_FLOAT_EQ(Scale(kTitles[i]), 0);
    }
    for (const char* side : {"Cindervale", "Kelpwick"}) EXPECT_FALSE(Interactable(side));
}

TEST_F(MarketTest, NextAndBackWrapAroundBothEnds) {
    Slide("BtMarketNext");
    ExpectCentre(0);
    Slide("BtMarketNext");
    ExpectCentre(6);
    EXPECT_NEAR(Pos("Orbwarden").x, -500, 40);
    EXPECT_NEAR(Pos("Cindervale").x, 500, 40);
    Slide("BtMarketBack");
    ExpectCentre(0);
    Slide("BtMarketBack");
    ExpectCentre(1);
    for (int i = 0; i < 7; ++i) Slide("BtMarketBack");
    ExpectCentre(1);
}

TEST_F(MarketTest, DuringASlideBothLabelsAreEmptyAndNothingAnswers) {
    g.Click("BtMarketNext");
    g.StepSeconds(0.25);
    EXPECT_EQ(g.TextOf("TMP_nombre_juego"), "");
    EXPECT_EQ(g.TextOf("TMP_descripcion"), "");
    EXPECT_FALSE(Interactable("BtMarketNext"));
    EXPECT_FALSE(Interactable("BtMarketBack"));
    EXPECT_FALSE(Interactable("Finmarrow"));
    // A second press is lost, so one slide moves by one item.
    g.Click("BtMarketNext");
    g.StepSeconds(0.4);
    ExpectCentre(0);
    // The arrows play the click effect only.
    EXPECT_TRUE(g.game.Sounds().empty());
}

TEST_F(MarketTest, TheCentreItemOpensItsStorePage) {
    g.Click("Finmarrow");
    EXPECT_EQ(g.game.device.urls.back(), "https://play.google.com/store/apps/details?id=com.emberforge.finmarrow");
    EXPECT_EQ(g.game.Sounds(), std::vector<std::string>{"boton"});
    Slide("BtMarketNext");
    Slide("BtMarketNext");
    g.Click("Emberkeep");
    EXPECT_EQ(g.game.device.urls.back(), "https://play.google.com/store/apps/details?id=com.emberforge.emberkeep");
    // A side item takes no tap.
    std::size_t before = g.game.device.urls.size();
    g.Click("Orbwarden");
    EXPECT_EQ(g.game.device.urls.size(), before);
    EXPECT_EQ(CanvasMarket::StorePageOf("Unknown"), "https://play.google.com/store/apps/details?id=");
}

TEST_F(MarketTest, ASlideCutOffByTheClosingPanelIsFinishedAtTheNextShowing) {
    g.Click("BtBack");
    g.StepSeconds(0.65);  // the last moments of the closing slide
    // The arrow is off the screen by now, out of reach of any tap: its handler
    // runs directly, for a slide that the closing panel cuts off.
    ASSERT_FALSE(g.game.OnScreen("BtMarketNext"));
    g.game.run->Step([&] { g.game.Get<Button>("BtMarketNext")->Click(); });
    g.StepSeconds(1);
    ASSERT_FALSE(g.game.Active("Canvas_Market"));
    EXPECT_FALSE(Interactable("BtMarketNext"));  // as the cut-off slide left it
    g.Open("BtMarket");
    ExpectCentre(0);
    EXPECT_EQ(Pos("Kelpwick"), (Vec2{1000, -500}));
    EXPECT_EQ(Pos("Finmarrow"), (Vec2{500, -500}));
    EXPECT_FLOAT_EQ(Alpha("Finmarrow"), 0.5f);
    Slide("BtMarketNext");
    ExpectCentre(6);
}
}  // namespace
