// The pictures drawn in code: every icon shows a shape that fits its square,
// no two icons or covers are alike, the sound button gets both of its
// pictures, and the appearance screen's preview dragon wears the preview
// materials and shows a locked skin as a padlocked shadow without breath.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/Image.h"
#include "platform/Texture.h"
#include "scene/DragonPicture.h"
#include "scene/Icons.h"
#include "scene/ScreenTextures.h"
#include "scene/BuildSettings.h"
#include "scene/CarouselDots.h"
#include "screens/CanvasApariencia.h"
#include "screens/CanvasMarket.h"

namespace {
// Pixels are stored row by row, four bytes each with alpha last: in a texture 100 wide, pixel (2,
// 1) has its alpha at (100 + 2) * 4 + 3 = 411. The caller must keep x and y inside the texture.
int AlphaAt(const Texture& t, int x, int y) { return t.rgba[static_cast<std::size_t>((y * t.width + x) * 4 + 3)]; }

// Mean alpha from 0 to 1, so soft pixels count in part: a 4 by 4 texture with four solid pixels
// gives 0.25, and so does one with eight at about half alpha.
double Coverage(const Texture& t) {
    double sum = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) sum += AlphaAt(t, x, y) / 255.0;
    return sum / (t.width * t.height);
}

// The strongest alpha on the outermost rows and columns, from 0 to 255. One solid pixel on the
// border is enough to raise it.
int EdgeAlpha(const Texture& t) {
    int most = 0;
    for (int i = 0; i < t.width; ++i) most = std::max({most, AlphaAt(t, i, 0), AlphaAt(t, i, t.height - 1)});
    for (int i = 0; i < t.height; ++i) most = std::max({most, AlphaAt(t, 0, i), AlphaAt(t, t.width - 1, i)});
    return most;
}

TEST(Icons, EachIconIsAShapeInsideItsSquareAndNoTwoAreAlike) {
    // Holds the pixel bytes of every icon so far. Inserting an equal picture fails, which is how a
    // duplicate is found; pictures that differ in a single byte count as different.
    std::set<std::vector<std::uint8_t>> seen;
    for (Icons::Kind kind : Icons::kAll) {
        std::shared_ptr<Texture> t = Icons::Get(kind);
        SCOPED_TRACE(Icons::Name(kind));
        ASSERT_TRUE(t);
        ASSERT_EQ(t->width, Icons::kSize);
        ASSERT_EQ(t->height, Icons::kSize);
        // These checks are fatal because the measurements below index the pixels by width and
        // height and would read past a shorter buffer.
        ASSERT_EQ(t->rgba.size(), static_cast<std::size_t>(Icons::kSize * Icons::kSize * 4));
        double c = Coverage(*t);
        EXPECT_GT(c, 0.04) << "too faint to read on a button";
        EXPECT_LT(c, 0.7) << "a blot, not a shape";
        // A trace of up to 7 in 255 is let through, so a very faint soft edge does not count as
        // cut.
        EXPECT_LT(EdgeAlpha(*t), 8) << "the shape runs into the edge of its square and gets cut";
        EXPECT_TRUE(seen.insert(t->rgba).second) << "drawn the same as another icon";
        // Compares pointers, not pixels: a second request must hand back the same texture.
        EXPECT_EQ(Icons::Get(kind), t) << "made again instead of shared";
    }
}

TEST(Covers, EveryGameHasItsOwnRoundedCover) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int game = 0; game < 7; ++game) {
        std::shared_ptr<Texture> t = ScreenTextures::GameCover(game);
        SCOPED_TRACE(game);
        ASSERT_EQ(t->rgba.size(), static_cast<std::size_t>(t->width * t->height * 4));
        // The corner must be fully clear and the centre fully solid, which together tell a rounded
        // opaque picture from a plain square or a translucent one.
        EXPECT_EQ(AlphaAt(*t, 0, 0), 0) << "square corners under a rounded item";
        EXPECT_EQ(AlphaAt(*t, t->width / 2, t->height / 2), 255) << "a see-through cover";
        EXPECT_TRUE(seen.insert(t->rgba).second);
    }
    // Pointer equality again, so this shows both that the index wraps and that covers are shared.
    EXPECT_EQ(ScreenTextures::GameCover(7), ScreenTextures::GameCover(0)) << "games past the seventh wrap round";
}

TEST(SoundButton, ShowsTheSpeakerOnAndHasTheSpeakerOffReady) {
    TestGame g;
    g.ToMenu();
    GameControl& gc = g.gc();
    ASSERT_TRUE(gc.img_sonido_on);
    ASSERT_TRUE(gc.img_sonido_off);
    EXPECT_NE(gc.img_sonido_on, gc.img_sonido_off);
    // The shown sprite is compared by pointer with the two that GameControl holds, before and
    // after one click on the button.
    EXPECT_EQ(g.Get<Image>("img_sonido")->sprite, gc.img_sonido_on);
    g.Click("BtSonido");
    EXPECT_EQ(g.Get<Image>("img_sonido")->sprite, gc.img_sonido_off);
}

class PreviewDragon : public ::testing::Test {
protected:
    void SetUp() override {
        g.ToMenu();
        g.Click("BtApariencia");
        g.StepSeconds(1);
        // An advert may open over the appearance screen. It has to be closed before the tests
        // press the arrows beneath it.
        if (g.Active("Canvas_Publicidad")) g.Click("BtCerrarPublicidad");
        g.StepSeconds(0.5);
    }
    // The extra frames let the screen apply the newly shown skin before a test looks at it.
    void Browse(const std::string& button) {
        g.Click(button);
        g.Step(2);
    }
    TestGame g;
};

TEST_F(PreviewDragon, IsTexturedByThePreviewMaterialsThroughItsMasks) {
    struct Layer {
        const char* name;
        std::shared_ptr<Texture> mask;
    };
    const Layer layers[] = {{"DragonCanvasAlaLejana", DragonPicture::FarWingMask()},
                            {"DragonCanvas", DragonPicture::BodyMask()},
                            {"DragonCanvasVientre", DragonPicture::BellyMask()},
                            {"DragonCanvasAla", DragonPicture::WingMask()}};
    // Each layer must use the one shared preview material and its own mask, so a skin change made
    // on that material reaches all four layers. The clear corner shows that the mask cuts a shape
    // instead of filling the whole rectangle.
    for (const Layer& l : layers) {
        SCOPED_TRACE(l.name);
        auto* layer = g.Get<Image>(l.name);
        EXPECT_EQ(layer->material, CanvasApariencia::Instance->Dragon_Canvas);
        EXPECT_EQ(layer->mask, l.mask);
        EXPECT_GT(Coverage(*l.mask), 0.01) << "an empty layer";
        EXPECT_EQ(AlphaAt(*l.mask, 0, 0), 0) << "a layer filling its corner";
    }
    auto* breath = g.Get<Image>("FuegoCanvas");
    EXPECT_EQ(breath->material, CanvasApariencia::Instance->Fuego_MaterialCanvas);
    EXPECT_EQ(breath->mask, DragonPicture::BreathMask());
    // The breath begins where the head is.
    const Texture& mask = *DragonPicture::BodyMask();
    int mouthX = static_cast<int>(DragonPicture::kMouthX * mask.width);
    // kMouthY is measured from the bottom while rows count from the top, hence the flip: 0.75
    // would be the row a quarter of the way down.
    int mouthY = static_cast<int>((1 - DragonPicture::kMouthY) * mask.height);
    // Counts the solid pixels in a 25 by 25 window that ends at the mouth's column, 625 in all, of
    // which more than 50 must belong to the body. The mouth must lie at least 24 pixels from the
    // left and 12 from the top and bottom, or the window leaves the mask.
    int solidNearMouth = 0;
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -24; dx <= 0; ++dx) solidNearMouth += AlphaAt(mask, mouthX + dx, mouthY + dy) > 128;
    EXPECT_GT(solidNearMouth, 50) << "no head where the breath begins";
}

TEST_F(PreviewDragon, ALockedSkinShowsAsAPadlockedShadowWithoutBreathAndTheChosenOneWearsItsMark) {
    struct Case {
        const char* button;
        bool locked, chosen;
    };
    // The order matters, as each case starts from the skin the last one left: two steps forward,
    // then two back to the start. Browsing alone must not move the chosen mark, so it appears
    // again only on the last step.
    const Case cases[] = {{"BtAparienciaNext", true, false}, {"BtAparienciaNext", true, false},
                          {"BtAparienciaBack", true, false}, {"BtAparienciaBack", false, true}};
    ASSERT_TRUE(g.Active("FuegoCanvas")) << "the fire skin, always available";
    EXPECT_TRUE(g.Active("DragonElegido")) << "the fire skin is the one chosen";
    for (const Case& c : cases) {
        Browse(c.button);
        SCOPED_TRACE(g.TextOf("tx_nombre_dragon"));
        EXPECT_EQ(g.Active("CandadoDragon"), c.locked);
        EXPECT_EQ(g.Active("FuegoCanvas"), !c.locked);
        EXPECT_EQ(g.Active("DragonElegido"), c.chosen);
        Color body = g.Get<Image>("DragonCanvasAla")->color;
        // White sums to 3 over its channels, so a sum below 1 means the picture is tinted to less
        // than a third of full brightness. An unlocked skin must have no tint at all.
        if (c.locked)
            EXPECT_LT(body.r + body.g + body.b, 1.0f) << "a locked skin still shows in full colour";
        else
            EXPECT_EQ(body, Color::White());
    }
}
TEST(HouseAdvert, ShowsTheCoverOfTheGameItAdvertises) {
    TestGame g;
    g.ToMenu();
    g.Click("BtApariencia");
    ASSERT_TRUE(g.StepUntil([&g] { return g.Active("Canvas_Publicidad"); }, 3)) << "no advert came";
    std::string title = g.TextOf("tx_publicidad_titulo");
    // The advert shows only a title, so its game is looked up by that title. The index stays at -1
    // when no game matches, and the check below stops the test before it asks for a cover.
    int index = -1;
    for (std::size_t i = 0; i < BuildSettings::kGames.size(); ++i)
        if (BuildSettings::kGames[i].title == title) index = static_cast<int>(i);
    ASSERT_GE(index, 0) << title;
    EXPECT_EQ(g.Get<Image>("ArtePublicidad")->sprite, ScreenTextures::GameCover(index));
}

TEST(CarouselDots, TheDotOfTheGameInTheCentreIsTheOneLit) {
    TestGame g;
    g.ToMenu();
    g.Click("BtMarket");
    g.StepSeconds(1);
    // Returns every lit dot, not just the first, so comparing with a list of one also proves that
    // the other six are unlit.
    auto lit = [&g] {
        std::vector<int> on;
        for (int i = 0; i < 7; ++i)
            if (g.Get<Image>("PuntoMarket" + std::to_string(i))->color == CarouselDots::kLit) on.push_back(i);
        return on;
    };
    EXPECT_EQ(lit(), std::vector<int>{1}) << "the carousel opens on its second game";
    // Next brings the left neighbour to the centre, back the right one; both wrap.
    const std::pair<const char*, int> steps[] = {{"BtMarketNext", 0}, {"BtMarketNext", 6}, {"BtMarketBack", 0}};
    for (auto [arrow, centre] : steps) {
        g.Click(arrow);
        g.StepSeconds(0.7);
        SCOPED_TRACE(arrow);
        // Checked first and fatally, so that a failure on the next line points to the dots and not
        // to the carousel's own position.
        ASSERT_EQ(g.Find("Canvas_Market")->GetComponent<CanvasMarket>()->puntero, centre);
        EXPECT_EQ(lit(), std::vector<int>{centre});
    }
}
}  // namespace
