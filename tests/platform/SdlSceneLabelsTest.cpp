// Every label of the game, in Spanish and in English, at every window shape
// from a tall phone to an ultra-wide desktop, measured with the very font and line
// breaking the desktop draws with: its text fits its rectangle, no two
// labels of a panel put ink on the same place, and each how-to-play caption
// lands beside the picture of the button it explains.
#if defined(EMBERKEEP_DESKTOP)
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/Canvas.h"
#include "platform/InputField.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/UiPainter.h"
#include "WindowShapes.h"
#include "scene/BuildSettings.h"
#include "services/Idiomas.h"

namespace {
// Measures the labels of a started game and checks their sizes and positions in pixels. Each run
// takes one language and one window shape, steps the game once and sizes the canvas, which fixes
// the pixels per canvas unit used from then on. Labels the game rewrites as it runs are tried with
// texts from a table, put in for the measurement and taken out again. The resulting boxes are
// compared with the label's own rectangle, with other labels of its panel, or with the icon a
// caption belongs to.
struct Setup {
    std::string name;
    SystemLanguage language;
    int width, height;
};
std::vector<Setup> Setups() {
    std::vector<Setup> out;
    for (const WindowShape& shape : kWindowShapes)
        for (SystemLanguage l : {SystemLanguage::Spanish, SystemLanguage::English})
            out.push_back({std::string(l == SystemLanguage::Spanish ? "es_" : "en_") + shape.name, l, shape.width,
                           shape.height});
    return out;
}
// GoogleTest finds this function by its name and argument and prints a case through it; otherwise
// the struct would show as raw bytes.
void PrintTo(const Setup& s, std::ostream* os) { *os << s.name; }

struct Box {
    float x0, y0, x1, y1;  // pixels, y up
    // The comparisons are strict, so boxes that only touch do not overlap: 0 to 10 beside 10 to 20
    // passes.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// A label as the desktop lays it out: its block, and the box of each line that shows ink.
struct Laid {
    float width = 0, height = 0;
    Box rect{};
    // Blank lines get no box, so this can be shorter than lines and the indices of the two need
    // not match.
    std::vector<Box> ink;
    std::vector<std::string> lines;
};

class SceneLabels : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fonts.Init(&error)) << error;
        TestGame::Options o;
        o.language = GetParam().language;
        game = std::make_unique<TestGame>(o);
        game->Step();  // every screen fills its captions
        canvas = game->Find("Canvas")->GetComponent<Canvas>();
        canvas->SetScreenSize(GetParam().width, GetParam().height);
        // Read only after SetScreenSize, because the scale follows from the window's shape. Every
        // pixel value below is canvas units times this number.
        ppu = canvas->PixelsPerUnit();
    }

    Laid Lay(const Text& t) {
        Laid out;
        const auto& rt = *t.gameObject().GetComponent<RectTransform>();
        UiPainter::LabelPixels px = UiPainter::PixelsOf(t, rt, ppu);
        TTF_Font* font = fonts.Font(px.fontPixels, t.bold);
        // Without a font the result stays empty: zero size, no lines and no ink.
        if (!font) return out;
        auto measure = [&](const std::string& s) { return SdlFonts::Width(font, s); };
        SdlFonts::Laid laid = SdlFonts::Lay(font, t.text, px.wrapWidth);
        out.lines = laid.lines;
        const std::vector<int>& widths = laid.widths;
        int skip = laid.lineSkip, lineHeight = TTF_FontHeight(font);
        out.width = static_cast<float>(laid.width);
        out.height = static_cast<float>(laid.height);
        auto r = rt.DrawnRect();
        out.rect = {r.x0 * ppu, r.y0 * ppu, r.x1 * ppu, r.y1 * ppu};
        float bx = t.align == Text::Align::Left    ? out.rect.x0
                   : t.align == Text::Align::Right ? out.rect.x1 - out.width
                                                   : (out.rect.x0 + out.rect.x1 - out.width) / 2;
        float by = t.valign == Text::VAlign::Bottom ? out.rect.y0
                   : t.valign == Text::VAlign::Top  ? out.rect.y1 - out.height
                                                    : (out.rect.y0 + out.rect.y1 - out.height) / 2;
        // y grows upwards here, so lines are placed from the top of the block by subtracting one
        // line step for each.
        float top = by + out.height;
        for (std::size_t i = 0; i < out.lines.size(); ++i) {
            const std::string& l = out.lines[i];
            std::size_t first = l.find_first_not_of(' ');
            // An empty line or one of spaces alone shows no ink, but i still counts it, so the
            // lines after it keep their row.
            if (first == std::string::npos) continue;
            float room = out.width - static_cast<float>(widths[i]);
            float x = bx + (t.align == Text::Align::Left ? 0 : t.align == Text::Align::Right ? room : room / 2);
            x += static_cast<float>(measure(l.substr(0, first)));
            float y1 = top - static_cast<float>(i) * static_cast<float>(skip);
            out.ink.push_back({x, y1 - static_cast<float>(lineHeight), x + static_cast<float>(measure(l.substr(first))), y1});
        }
        return out;
    }

    // The top-level panel a label belongs to.
    static std::string PanelOf(const GameObject& g) {
        // Climbs until the parent is the object named Canvas, or there is no parent. For
        // Canvas/Menu/Button/Label the answer is Menu; a label directly under the canvas is its
        // own panel.
        const GameObject* p = &g;
        while (p->parent() && p->parent()->name != "Canvas") p = p->parent();
        return p->name;
    }

    std::vector<Text*> AllLabels() const {
        std::vector<Text*> labels;
        canvas->gameObject().GetComponentsInChildren(labels);
        return labels;
    }

    // Each label that the game fills as it runs, with the longest it can hold.
    std::map<std::string, std::vector<std::string>> Longest() const {
        const std::string wide(15, 'W');  // as many of the widest letter as a name can hold
        // Keyed by object name, so labels that share a name share their texts. A label listed here
        // is tried with these instead of the text it holds. Within a list order matters: the
        // overlap test takes the first of the texts with the greatest length.
        std::map<std::string, std::vector<std::string>> texts;
        for (int r = 0; r < 10; ++r) {
            texts["Nombres" + std::to_string(r)] = {wide};
            texts["Puntos" + std::to_string(r)] = {"9999999"};
        }
        texts["tx_Puntos"] = texts["tx_res_puntos_valor"] = texts["tx_res_mejor_valor"] = {"9999999"};
        texts["tx_res_aldeas_valor"] = {"99"};
        // The game-over panel is filled as a game ends.
        for (const char* key : {"gameover_titulo", "gameover_puntos", "gameover_mejor", "gameover_aldeas", "gameover_record"})
            texts[std::string("tx_") + (std::string(key) == "gameover_titulo" ? "gameover"
                                        : std::string(key) == "gameover_record" ? "nuevo_record"
                                        : "res_" + std::string(key).substr(9))] = {Idiomas::GetString(key)};
        texts["tx_crono"] = {"88:88", "02:30"};
        texts["SliderTx"] = {"10", "0"};
        texts["TxNombre"] = {wide, Idiomas::GetString("no_name")};
        texts["TxNombreEscrito"] = {wide};
        // A float close to 0.9 written out in full takes ten characters where 1 takes a single
        // one.
        for (const char* v : {"TxSliderAudioAmbiente", "TxSliderAudioAvisos"}) texts[v] = {"0.90000004", "1", "0.1"};
        std::vector<std::string> notices{Idiomas::GetString("cargando")};
        for (const char* village : {"Willowmere", "Fernhollow", "Bramblecot", "Heatherby"})
            notices.push_back(Idiomas::GetAldeaDestruida(village));
        for (const char* skin : {"acido", "sonico", "hielo", "electrico"})
            notices.push_back("Dragon" + Idiomas::GetString(skin) + "\n" + Idiomas::GetString("desbloqueado"));
        texts["TMP_aviso"] = notices;
        texts["tx_avisos"] = {"Records unavailable: the request could not be sent",
                              "Could not resolve host: records.emberforge.games (Could not contact DNS servers) "
                              "after 3 attempts, giving up now"};
        std::vector<std::string> titles, descriptions;
        for (const BuildSettings::Game& gm : BuildSettings::kGames) {
            titles.emplace_back(gm.title);
            descriptions.push_back(Idiomas::GetString(std::string(gm.title)));
        }
        texts["TMP_nombre_juego"] = texts["tx_publicidad_titulo"] = titles;
        texts["TMP_descripcion"] = texts["tx_publicidad_descripcion"] = descriptions;
        std::vector<std::string> names, locks{""};
        for (const char* skin : {"fuego", "acido", "sonico", "hielo", "electrico"}) names.push_back(Idiomas::GetString(skin));
        for (const char* lock : {"dragon_acido", "dragon_sonico", "dragon_hielo", "dragon_electrico"})
            locks.push_back(Idiomas::GetString(lock));
        texts["tx_nombre_dragon"] = names;
        texts["tx_bloqueo"] = locks;
        return texts;
    }

    // Calls `check` once for every text each label can show, the label holding it.
    template <typename F>
    void ForEveryText(F&& check) {
        auto longest = Longest();
        for (Text* t : AllLabels()) {
            auto it = longest.find(t->gameObject().name);
            if (it == longest.end()) {
                if (!t->text.empty()) check(*t);
                continue;
            }
            // The text is swapped in the live label, so a check has to finish its measuring before
            // it returns. Putting the old text back leaves the scene as it was found.
            std::string kept = t->text;
            for (const std::string& s : it->second) {
                t->text = s;
                check(*t);
            }
            t->text = kept;
        }
    }

    SdlFonts fonts;
    std::unique_ptr<TestGame> game;
    Canvas* canvas = nullptr;
    float ppu = 1;
};

TEST_P(SceneLabels, EveryTextFitsItsRectangle) {
    int checked = 0;
    ForEveryText([&](const Text& t) {
        Laid l = Lay(t);
        ++checked;
        float w = l.rect.x1 - l.rect.x0, h = l.rect.y1 - l.rect.y0;
        // One pixel of slack takes up the rounding between whole-pixel text sizes and rectangles
        // scaled by a fraction.
        EXPECT_LE(l.width, w + 1) << t.gameObject().Path() << " \"" << t.text << "\" is wider than its rectangle";
        EXPECT_LE(l.height, h + 1) << t.gameObject().Path() << " \"" << t.text << "\" in " << l.lines.size()
                                   << " lines is taller than its rectangle";
    });
    // Without a lower bound the test would pass on a canvas where no label was found. It counts
    // texts tried, so one label can add several.
    EXPECT_GT(checked, 60) << "the labels were not found";
}

TEST_P(SceneLabels, NoTwoLabelsOfAPanelPutInkOnTheSamePlace) {
    std::map<std::string, std::vector<std::pair<const Text*, std::vector<Box>>>> byPanel;
    auto longest = Longest();
    for (Text* t : AllLabels()) {
        // Labels the game fills are laid out with their longest text.
        auto it = longest.find(t->gameObject().name);
        std::string kept = t->text;
        if (it != longest.end()) {
            // Length is counted in bytes, not pixels, so an accented letter counts as two in
            // UTF-8. On a tie the earlier text stays: of 88:88 and 02:30, both five long, the
            // first is laid out.
            std::size_t widest = 0;
            for (std::size_t i = 0; i < it->second.size(); ++i)
                if (it->second[i].size() > it->second[widest].size()) widest = i;
            t->text = it->second[widest];
        }
        if (!t->text.empty()) byPanel[PanelOf(t->gameObject())].push_back({t, Lay(*t).ink});
        t->text = kept;
    }
    // An entry field shows its hint only while it holds no text.
    std::vector<InputField*> fields;
    canvas->gameObject().GetComponentsInChildren(fields);
    auto exclusive = [&](const Text* a, const Text* b) {
        for (InputField* f : fields)
            if ((f->placeholder == a && f->textComponent == b) || (f->placeholder == b && f->textComponent == a))
                return true;
        return false;
    };
    auto inkMeets = [](const std::vector<Box>& a, const std::vector<Box>& b) {
        for (const Box& x : a)
            for (const Box& y : b)
                if (x.Overlaps(y)) return true;
        return false;
    };
    // Each pair is met once, as j starts after i. Labels of different panels are never compared
    // and may share a place.
    for (auto& [panel, labels] : byPanel)
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                if (exclusive(labels[i].first, labels[j].first)) continue;
                EXPECT_FALSE(inkMeets(labels[i].second, labels[j].second))
                    << panel << ": " << labels[i].first->gameObject().name << " and "
                    << labels[j].first->gameObject().name;
            }
}

TEST_P(SceneLabels, EachHowToPlayCaptionSitsBesideItsButtonsPicture) {
    const std::pair<const char*, const char*> rows[] = {
        {"tx_bt_about", "IconoCreditos"},   {"tx_bt_como_jugar", "IconoComoJugar"}, {"tx_bt_configurar", "IconoConfigurar"},
        {"tx_bt_apariencia", "IconoApariencia"}, {"tx_bt_sonido", "IconoSonido"}, {"tx_bt_market", "IconoMarket"},
        {"tx_bt_fuego", "IconoFuego"}};
    for (auto [label, icon] : rows) {
        SCOPED_TRACE(label);
        Laid l = Lay(*game->Get<Text>(label));
        // front() and back() below need at least one line with ink.
        ASSERT_FALSE(l.ink.empty());
        auto r = game->Find(icon)->GetComponent<RectTransform>()->DrawnRect();
        Box pic{r.x0 * ppu, r.y0 * ppu, r.x1 * ppu, r.y1 * ppu};
        float picMiddle = (pic.y0 + pic.y1) / 2;
        float wordsTop = l.ink.front().y1, wordsBottom = l.ink.back().y0;
        // The words stand level with the picture and start to its right, close by.
        EXPECT_LT(std::fabs((wordsTop + wordsBottom) / 2 - picMiddle), 6 * ppu);
        // Limits are in canvas units and grow with the window: at 0.5 pixels per unit the words
        // must start between 2 and 25 pixels right of the picture.
        EXPECT_GT(l.ink.front().x0, pic.x1 + 4 * ppu) << "the words run into the picture";
        EXPECT_LT(l.ink.front().x0, pic.x1 + 50 * ppu) << "the words stand far from their picture";
    }
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores; language prefix plus shape name gives one for each pair.
INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, SceneLabels, ::testing::ValuesIn(Setups()),
                         [](const ::testing::TestParamInfo<Setup>& info) { return info.param.name; });
}  // namespace
#endif
