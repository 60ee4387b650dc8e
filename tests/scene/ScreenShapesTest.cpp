// Every screen of the game, reached as a player reaches it, at every window
// shape from a tall phone to an ultra-wide desktop and in both languages:
// each shown button lies inside the window, no two shown buttons overlap, and
// each shown text, measured with the desktop's own fonts, fits its rectangle
// and the window.
#if defined(EMBERKEEP_DESKTOP)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestGame.h"
#include "WindowShapes.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UiSnapshot.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/UiPainter.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"

namespace {
using Estado = GameControl::Estado;
using WindowRect = Canvas::WindowRect;

// One run of the suite: a language with a window shape, and the name gtest shows for the pair.
struct Setup {
    std::string name;
    SystemLanguage language;
    WindowShape shape;
};

// Every shape is paired with both languages, since the same label can differ in length between
// them. The name goes to gtest unchanged, so a shape's name may hold only letters, digits and
// underscores.
std::vector<Setup> Setups() {
    std::vector<Setup> out;
    for (const WindowShape& shape : kWindowShapes)
        for (SystemLanguage l : {SystemLanguage::Spanish, SystemLanguage::English})
            out.push_back({std::string(l == SystemLanguage::Spanish ? "es_" : "en_") + shape.name, l, shape});
    return out;
}

constexpr float kSlack = 0.5f;  // pixels: rounding of the layout

// Rectangles must cut into each other by more than the slack on both axes. With one ending at x =
// 100, a neighbour starting at 99.6 passes, since 100.1 < 100 is false, while one starting at 99
// gives 99.5 < 100 and overlaps.
bool Overlap(const WindowRect& a, const WindowRect& b) {
    return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
}

std::string Describe(const WindowRect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + "]";
}

class ScreenShapes : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so the body never runs with
        // game or canvas still null.
        ASSERT_TRUE(fonts.Init(&error)) << error;
        // The language is fixed when the game is created, and the window shape is set before any
        // screen is opened.
        game = std::make_unique<TestGame>(TestGame::Options{.language = GetParam().language});
        canvas = game->Find("Canvas")->GetComponent<Canvas>();
        canvas->SetScreenSize(GetParam().shape.width, GetParam().shape.height);
    }

    bool InWindow(const WindowRect& r) const {
        return r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= GetParam().shape.width + kSlack &&
               r.y + r.h <= GetParam().shape.height + kSlack;
    }

    // The screen as it stands: what the player sees must all be usable and readable.
    void Check(const std::string& screen) {
        SCOPED_TRACE(screen);
        std::vector<UiSnapshot::Item> shown = UiSnapshot::ButtonsAndLabels(*game->scene);
        // Points into shown, which must not be changed while these pointers are in use.
        std::vector<const UiSnapshot::Item*> buttons;
        int labels = 0;
        for (const UiSnapshot::Item& item : shown) {
            const GameObject& g = *item.object;
            if (g.GetComponent<Button>()) {
                EXPECT_TRUE(InWindow(item.rect)) << g.Path() << " at " << Describe(item.rect);
                // A covered button must still lie inside the window; it is only left out of the
                // overlap comparison.
                if (!UnderACover(g)) buttons.push_back(&item);
            }
            if (const Text* t = g.GetComponent<Text>()) {
                ++labels;
                CheckText(*t, item.rect);
            }
        }
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(buttons[i]->rect, buttons[j]->rect))
                    << buttons[i]->object->Path() << " " << Describe(buttons[i]->rect) << " and "
                    << buttons[j]->object->Path() << " " << Describe(buttons[j]->rect);
        // Guards against an empty pass: a screen that failed to open would have nothing to
        // measure. The next check also wants at least two items, so a lone button is not taken for
        // a screen.
        EXPECT_FALSE(buttons.empty()) << "no button shown";
        EXPECT_GT(labels + static_cast<int>(buttons.size()), 1);
        ++checked;
    }

    // A button beneath a picture that takes the taps (an advert's cover) is
    // out of the player's reach, and nothing can overlap it in their eyes.
    bool UnderACover(const GameObject& button) const {
        Vec2 centre;
        if (!UiSystem::CentreOf(const_cast<GameObject&>(button), centre)) return false;
        const GameObject* hit = game->scene->ui.HitTest(centre);
        for (const GameObject* p = hit; p; p = p->parent())
            if (p == &button) return false;
        if (!hit) return false;
        if (!hit->GetComponent<Button>()) return true;
        // The advert's own button lies on its cover, which hides all beneath it.
        for (const GameObject* p = hit->parent(); p; p = p->parent()) {
            const Image* image = p->GetComponent<Image>();
            auto rect = UiSnapshot::RectOf(*p);
            if (image && image->raycastTarget && rect && rect->w >= GetParam().shape.width - kSlack &&
                rect->h >= GetParam().shape.height - kSlack)
                return true;
        }
        return false;
    }

    void CheckText(const Text& t, const WindowRect& rect) {
        const RectTransform& rt = *t.gameObject().GetComponent<RectTransform>();
        UiPainter::LabelPixels px = UiPainter::PixelsOf(t, rt, canvas->PixelsPerUnit());
        // Readable on any window: never under 12 pixels.
        EXPECT_GE(static_cast<float>(px.fontPixels) * std::fabs(rt.Scale2D().y), 12)
            << t.gameObject().Path() << " \"" << t.text << "\" is drawn at " << px.fontPixels << " px";
        TTF_Font* font = fonts.Font(px.fontPixels, t.bold);
        ASSERT_NE(font, nullptr);
        SdlFonts::Laid laid = SdlFonts::Lay(font, t.text, px.wrapWidth);
        float scale = std::fabs(rt.Scale2D().y);
        float w = static_cast<float>(laid.width) * scale, h = static_cast<float>(laid.height) * scale;
        EXPECT_LE(w, rect.w + 1) << t.gameObject().Path() << " \"" << t.text << "\" is wider than its rectangle";
        EXPECT_LE(h, rect.h + 1) << t.gameObject().Path() << " \"" << t.text << "\" in " << laid.lines.size()
                                 << " lines is taller than its rectangle";
        EXPECT_TRUE(InWindow(rect)) << t.gameObject().Path() << " \"" << t.text << "\" at " << Describe(rect);
    }

    // Below 1:1 the how-to-play card stacks its columns down the window's height.
    void CheckTallUse() {
        const WindowShape& shape = GetParam().shape;
        auto card = UiSnapshot::RectOf(*game->Find("ComoJugarFondo"));
        ASSERT_TRUE(card);
        if (shape.width < shape.height)
            EXPECT_GT(card->h, 0.8f * static_cast<float>(shape.height)) << "the tall window's height is left empty";
        else
            EXPECT_LT(card->h, card->w) << "a wide window took the tall arrangement";
    }

    // The second after the click lets the screen finish sliding in; measured earlier, its widgets
    // could still be outside the window.
    void Open(const std::string& button, const std::string& screen) {
        game->Click(button);
        game->StepSeconds(1);
        Check(screen);
    }
    void Back() {
        game->Click("BtBack");
        game->StepSeconds(1);
    }

    SdlFonts fonts;
    // Held by pointer because it can be made only in SetUp, once the language is known.
    std::unique_ptr<TestGame> game;
    Canvas* canvas = nullptr;
    int checked = 0;
};

TEST_P(ScreenShapes, EveryScreenFitsTheWindowWithItsButtonsApartAndItsTextsWhole) {
    TestGame& g = *game;
    g.ToMenu();
    Check("menu");
    const std::pair<const char*, const char*> screens[] = {{"BtComoJugar", "how to play"},
                                                           {"BtCreditos", "credits"},
                                                           {"BtConfigurar", "settings"},
                                                           {"BtApariencia", "appearance"},
                                                           {"BtMarket", "more games"},
                                                           {"BtRecords", "name entry"}};
    for (auto [button, screen] : screens) {
        Open(button, screen);
        if (std::string(screen) == "how to play") CheckTallUse();
        Back();
    }
    // The controls, opened from the settings.
    Open("BtConfigurar", "settings again");
    game->Click("BtTeclas");
    game->StepSeconds(1);
    Check("controls");
    Back();
    // With a name (the longest one can be), the records table.
    g.store->SetString(Prefs::nombre, std::string(15, 'W'));
    Open("BtRecords", "records");
    Back();

    g.gc().StartRoutine(GameControl::aviso(Idiomas::GetAldeaDestruida("Willowmere")));
    g.StepSeconds(1);
    Check("notice");
    g.StepSeconds(3);

    g.Click("BtPlay");
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::play; }, 20));
    g.StepSeconds(1);
    Check("play, with the first game's hint");
    // The keyboard flies: the touch controls step aside for the line of keys.
    g.run->Step([&] {
        g.run->input().Key(*g.scene, InputKey::Q, true);
        g.run->input().Key(*g.scene, InputKey::Q, false);
    });
    g.Step();
    Check("play, the keyboard in hand");
    g.Click("BtFuego");  // a touch brings the touch controls back
    g.Click("BtPausa");
    g.StepSeconds(1);
    Check("pause");
    g.Click("BtPlay");
    g.StepSeconds(1);

    g.store->SetInt(Prefs::best_score, 100);
    GameControl::puntos = 9999999;
    GameControl::aldeas_destruidas_partida = 1;
    GameControl::tiempo = 0.02f;
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::gameover; }, 1));
    g.StepSeconds(3.5);
    // The advert after the game covers all; once it has closed itself, the result shows.
    ASSERT_TRUE(g.StepUntil([&] { return !g.Active("Canvas_Publicidad"); }, 5));
    ASSERT_TRUE(g.Active("NuevoRecord"));
    Check("game over after a new best");
    EXPECT_EQ(checked, 15);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, ScreenShapes, ::testing::ValuesIn(Setups()),
                         [](const ::testing::TestParamInfo<Setup>& info) { return info.param.name; });

// A phone held upright (390x844): the screens whose tall arrangement keeps
// every text at 12 pixels or more there, each card reaching down the window;
// how to play, the name entry, the records table (its rows are moved as it
// animates, from places taken on its first frame), more games, the settings,
// the controls and the flight's hints do not yet.
class PhoneScreens : public ScreenShapes {
protected:
    void CheckCardDown(const char* card) {
        auto rect = UiSnapshot::RectOf(*game->Find(card));
        ASSERT_TRUE(rect) << card;
        EXPECT_GT(rect->h, 0.6f * static_cast<float>(GetParam().shape.height)) << card << " leaves the window empty";
    }
};

std::vector<Setup> PhoneSetups() {
    std::vector<Setup> out;
    for (SystemLanguage l : {SystemLanguage::Spanish, SystemLanguage::English})
        out.push_back({std::string(l == SystemLanguage::Spanish ? "es" : "en") + "_390x844", l, {"390x844", 390, 844}});
    return out;
}

TEST_P(PhoneScreens, CreditsAppearanceAndTheNoticeFitAndStayReadable) {
    game->ToMenu();
    Check("menu");
    Open("BtCreditos", "credits");
    CheckCardDown("CreditosFondo");
    Back();
    Open("BtApariencia", "appearance");
    CheckCardDown("AparienciaFondo");
    Back();
    game->gc().StartRoutine(GameControl::aviso(Idiomas::GetAldeaDestruida("Willowmere")));
    game->StepSeconds(1);
    Check("notice");
    EXPECT_EQ(checked, 4);
}

INSTANTIATE_TEST_SUITE_P(Phone, PhoneScreens, ::testing::ValuesIn(PhoneSetups()),
                         [](const ::testing::TestParamInfo<Setup>& info) { return info.param.name; });
}  // namespace
#endif
