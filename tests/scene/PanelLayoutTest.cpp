// The panels' layouts at every window shape, tall to ultra-wide: each
// panel's content leaves the screen at its slide's hidden offsets and is all
// on the screen when shown, and the buttons shown together neither overlap
// nor hide one another from a finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestGame.h"
#include "WindowShapes.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Selectable.h"
#include "platform/Text.h"
#include "scene/UiBuilder.h"

namespace {
using Rect = RectTransform::Rect;

using ScreenSize = WindowShape;

// What a widget covers as drawn: its rectangle scaled, with its picture's rim and shadow.
Rect Drawn(const RectTransform& rt) {
    // Starts from the scaled rectangle and only ever grows it, first by the rim on all four sides,
    // then by the shadow on the sides it falls to. A widget with no Image, such as a bare text,
    // keeps its plain rectangle.
    Rect r = rt.DrawnRect();
    if (const auto* img = rt.gameObject().GetComponent<Image>()) {
        // The rim is multiplied by the widget's scale to match the already scaled rectangle: a
        // width of 4 at scale 0.5 adds 2 to each side. A fully transparent outline adds nothing,
        // whatever its width.
        float rim = img->outlineColor.a > 0 ? img->outlineWidth * std::fabs(rt.Scale2D().y) : 0;
        Rect out{r.x0 - rim, r.y0 - rim, r.x1 + rim, r.y1 + rim};
        if (img->shadowColor.a > 0) {
            // The result is the union of the rimmed rectangle and its copy moved by the offset.
            // With d.y = -6, a span of 10 to 50 becomes 4 to 50: the bottom follows the shadow and
            // the top stays.
            Vec2 d = img->shadowOffset;
            out = {std::min(out.x0, out.x0 + d.x), std::min(out.y0, out.y0 + d.y), std::max(out.x1, out.x1 + d.x),
                   std::max(out.y1, out.y1 + d.y)};
        }
        return out;
    }
    return r;
}

// Bare containers that only arrange their children draw nothing and may lie anywhere, so just
// pictures, texts and controls with a real area count. The 0.01 limit also drops widgets that are
// scaled or squeezed to nothing.
bool Shows(const RectTransform& rt) {
    const GameObject& g = rt.gameObject();
    bool content = g.GetComponent<Image>() || g.GetComponent<Text>() || g.GetComponent<Selectable>();
    Rect r = rt.DrawnRect();
    return content && r.width() > 0.01f && r.height() > 0.01f;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x0) + ", " + std::to_string(r.y0) + ") - (" + std::to_string(r.x1) + ", " +
           std::to_string(r.y1) + ")";
}

// Each test runs once per window shape with a game of its own, so offsets and active flags changed
// by one run never reach another.
class PanelLayout : public ::testing::TestWithParam<ScreenSize> {
protected:
    // The step has to come before the tests move any panel, since the screens set their own
    // offsets during it.
    void SetUp() override {
        game.Step();  // the screens lay themselves out and hide
        canvas = game.Find("Canvas")->GetComponent<Canvas>();
        canvas->SetScreenSize(GetParam().width, GetParam().height);
        // Read after SetScreenSize, so that it belongs to the shape under test; the on-screen and
        // off-screen checks compare rectangles with it.
        size = canvas->size;
    }
    std::vector<RectTransform*> ContentOf(const std::string& panel) const {
        std::vector<RectTransform*> rects;
        game.Find(panel)->GetComponentsInChildren(rects);
        // The panel's own rectangle is left out because a slide may hide a panel by stretching it
        // outwards, and then the panel still covers the screen while its content has gone. Widgets
        // that draw nothing go too.
        rects.erase(std::remove_if(rects.begin(), rects.end(),
                                   [&](RectTransform* r) { return &r->gameObject() == game.Find(panel) || !Shows(*r); }),
                    rects.end());
        return rects;
    }
    RectTransform& PanelRect(const std::string& panel) const { return *game.Find(panel)->GetComponent<RectTransform>(); }
    // Being wholly past any one side is enough, and touching counts as out: a rectangle ending
    // exactly at x = 0 shows no part of itself.
    bool OffScreen(const Rect& r) const { return r.x1 <= 0 || r.x0 >= size.x || r.y1 <= 0 || r.y0 >= size.y; }
    // All four sides must hold, with 0.01 of play so that float rounding does not fail a widget
    // lying flush with the edge.
    bool OnScreen(const Rect& r) const {
        return r.x0 >= -0.01f && r.y0 >= -0.01f && r.x1 <= size.x + 0.01f && r.y1 <= size.y + 0.01f;
    }

    TestGame game;
    // Points into the scene owned by game, so it is valid only as long as game is.
    Canvas* canvas = nullptr;
    Vec2 size;
};

// One panel and the offsets that put it away. hide sets only the sides its slide moves, so the
// caller must zero both offsets first.
struct Slide {
    const char* panel;
    std::function<void(RectTransform&)> hide;
};

// The offsets are written out here, not read from the panels, so a slide whose hidden position
// changes needs its entry changed too. Negative offsetMin and positive offsetMax push edges
// outwards, which carries off widgets pinned to them; an offsetMax.y of -1000 instead pulls the
// top edge down.
const Slide kSlides[] = {
    {"Canvas_Menu", [](RectTransform& r) { r.offsetMin.x = -200, r.offsetMax.x = 200; }},
    {"Canvas_BtPlay", [](RectTransform& r) { r.offsetMin.y = -300; }},
    {"Canvas_Juego", [](RectTransform& r) { r.offsetMax.y = 200, r.offsetMin.y = -300; }},
    {"Canvas_Gameover", [](RectTransform& r) { r.offsetMax.y = 300; }},
    {"Canvas_BtBack", [](RectTransform& r) { r.offsetMin.x = -200; }},
    {"Canvas_Avisos", [](RectTransform& r) { r.offsetMax.y = -1000; }},
    {"Canvas_ComoJugar", [](RectTransform& r) { r.offsetMax.y = -1000; }},
    {"Canvas_Creditos", [](RectTransform& r) { r.offsetMax.y = -1000; }},
    {"Canvas_Configurar", [](RectTransform& r) { r.offsetMax.y = -1000; }},
    {"Canvas_Apariencia", [](RectTransform& r) { r.offsetMax.y = -1000; }},
    {"Canvas_Records", [](RectTransform& r) { r.offsetMax.y = -1000; }},
    {"Canvas_Market", [](RectTransform& r) { r.offsetMax.y = -1000; }},
    {"Canvas_Nombre", [](RectTransform& r) { r.offsetMax.y = -1000; }},
};

TEST_P(PanelLayout, EachPanelsContentIsOffScreenWhereItsSlideHidesItAndOnScreenWhereItShows) {
    for (const Slide& slide : kSlides) {
        RectTransform& panel = PanelRect(slide.panel);
        std::vector<RectTransform*> content = ContentOf(slide.panel);
        // Without this a panel with no content would pass, since both loops below would have
        // nothing to check.
        ASSERT_FALSE(content.empty()) << slide.panel;
        // Zero offsets are the shown position, and also the clean start that hide needs for the
        // sides it leaves alone.
        panel.offsetMin = panel.offsetMax = {0, 0};
        for (RectTransform* r : content)
            EXPECT_TRUE(OnScreen(Drawn(*r))) << r->gameObject().Path() << " shown at " << Describe(Drawn(*r));
        // Only the panel's offsets change; the content pointers stay good, and Drawn works out
        // each rectangle again from the moved panel.
        slide.hide(panel);
        for (RectTransform* r : content)
            EXPECT_TRUE(OffScreen(Drawn(*r))) << r->gameObject().Path() << " hidden at " << Describe(Drawn(*r));
    }
}

// Panels that are on the screen at the same time.
struct Group {
    const char* what;
    std::vector<std::string> panels;
};

// Builds the fixed combinations, then pairs each of the builder's screens with the back button. A
// screen added to UiBuilder::kScreens is therefore covered without a change here.
std::vector<Group> Groups() {
    std::vector<Group> groups = {
        {"menu, play button and game over", {"Canvas_Menu", "Canvas_BtPlay", "Canvas_Gameover"}},
        {"play panel and joystick", {"Canvas_Juego", "Canvas_Joystick"}},
        {"notice and back button", {"Canvas_Avisos", "Canvas_BtBack"}},
        {"house advert", {"Canvas_Publicidad"}},
    };
    for (const char* screen : UiBuilder::kScreens) groups.push_back({screen, {screen, "Canvas_BtBack"}});
    return groups;
}

// Inherits the window set-up but is a suite of its own, so it needs its own instantiation at the
// end.
class PanelGroups : public PanelLayout {
protected:
    // Shows exactly the group's panels at their shown offsets, as a player sees them.
    void ShowOnly(const Group& group) {
        // Only direct children of the canvas are switched, so a group must name panels at that
        // level. Everything not named is turned off, including what an earlier group showed.
        for (Transform* child : canvas->gameObject().transform.children()) {
            GameObject& g = child->gameObject();
            bool in = std::find(group.panels.begin(), group.panels.end(), g.name) != group.panels.end();
            g.SetActive(in);
            if (in) g.GetComponent<RectTransform>()->offsetMin = g.GetComponent<RectTransform>()->offsetMax = {0, 0};
        }
        // The speed slider comes and goes with play on its own.
        game.Find("SliderSpeed")->SetActive(true);
    }
    // Gathers the visible controls of all the group's panels into one list, so that controls in
    // different panels are compared with each other as well. Disabled ones are included, as they
    // still take up room.
    std::vector<Selectable*> WidgetsOf(const Group& group) const {
        std::vector<Selectable*> out;
        for (const std::string& p : group.panels) {
            std::vector<Selectable*> found;
            game.Find(p)->GetComponentsInChildren(found);
            for (Selectable* s : found)
                if (s->gameObject().activeInHierarchy() && Shows(*s->gameObject().GetComponent<RectTransform>()))
                    out.push_back(s);
        }
        return out;
    }
};

TEST_P(PanelGroups, ButtonsShownTogetherNeitherOverlapNorHideEachOtherFromAFinger) {
    for (const Group& group : Groups()) {
        ShowOnly(group);
        std::vector<Selectable*> widgets = WidgetsOf(group);
        ASSERT_FALSE(widgets.empty()) << group.what;
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            // The bare rectangle is used here, not Drawn, so rims and shadows of neighbouring
            // buttons may meet.
            Rect a = widgets[i]->gameObject().GetComponent<RectTransform>()->DrawnRect();
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                Rect b = widgets[j]->gameObject().GetComponent<RectTransform>()->DrawnRect();
                // The comparisons are strict, so sharing an edge is allowed: spans 0 to 100 and
                // 100 to 200 fail 100 < 100 and do not overlap.
                bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
                EXPECT_FALSE(overlap) << group.what << ": " << widgets[i]->gameObject().Path() << " and "
                                      << widgets[j]->gameObject().Path();
            }
            // A disabled control must still keep clear of the others, but is not expected to
            // answer a tap.
            if (!widgets[i]->interactable) continue;
            Vec2 centre;
            ASSERT_TRUE(UiSystem::CentreOf(widgets[i]->gameObject(), centre));
            // The overlap check sees only controls; this one also catches a picture or text lying
            // on top that would take the tap.
            EXPECT_EQ(game.scene->ui.TargetAt(centre), widgets[i])
                << group.what << ": a tap on " << widgets[i]->gameObject().Path() << " reaches something else";
        }
    }
}

// gtest accepts only letters, digits and underscores in these names, so a name like "16:9" becomes
// "16_9". Shapes whose names differ only in punctuation would clash. The cast is needed because
// isalnum is undefined for negative char values.
std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    std::string n = info.param.name;
    std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return n;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelLayout, ::testing::ValuesIn(kWindowShapes), SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, PanelGroups, ::testing::ValuesIn(kWindowShapes), SizeName);
}  // namespace
