// The name entry: cleaning, storing, and what the field shows.
#include <gtest/gtest.h>

#include "NameRules.h"
#include "ScreensGame.h"
#include "platform/InputField.h"
#include "screens/CanvasNombre.h"

namespace {
// Types names into the entry field, saves them, and compares the store, the field, the label and
// the click sound. The fixture walks the real path, from the menu through the settings to the name
// panel, and insists that this panel is the active one before a test begins. Saving goes through
// the button, so cleaning, refusal and sound are tested together; the trimming helper is also
// called directly at the end.
class NombreTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.game.ToMenu();
        g.Open("BtConfigurar");
        g.Click("BtEditar");
        g.StepSeconds(1);
        ASSERT_EQ(GameControl::CanvasActivado, g.game.Find("Canvas_Nombre"));
        g.game.Sounds();
    }
    InputField& Field() { return *g.game.Get<InputField>("mainInputField"); }
    void Save(const std::string& typed) {
        Field().SetText(typed);
        g.Click("BtGuardaNombre");
    }
    std::string Stored() { return g.game.store->GetString("nombre"); }

    ScreensGame g;
};

// Typed text beside the cleaned result. Underscores become spaces, because they separate fields in
// the records reply, and only then are the ends trimmed: "_Zoë_" gives "Zoë" and "a_b_c" gives "a
// b c". Control characters are dropped without a replacement, so "A\tB" closes up to "AB", while
// spaces inside a name keep their number.
struct Clean {
    const char* typed;
    const char* stored;  // "" when nothing may be stored
};

TEST_F(NombreTest, SavingCleansTheNameOrRefusesIt) {
    const Clean cases[] = {
        {"__", ""},
        {"   ", ""},
        {"\t\n ", ""},
        {"_ _\xC2\xA0", ""},
        {"  Ana_Maria  ", "Ana Maria"},
        {"Ana   Maria", "Ana   Maria"},
        {"_Zoë_", "Zoë"},
        {"\xE3\x80\x80Kai\xE2\x80\x83", "Kai"},
        {"a_b_c", "a b c"},
        // Controls, bidi controls, separators and broken bytes go wherever they
        // stand: the records table would refuse a name holding them.
        {"A\tB", "AB"},
        {"A\x7F" "B\x1B[0m", "AB[0m"},
        {"\xE2\x80\xAEnimdA", "nimdA"},
        {"Kai\xE2\x80\xA8", "Kai"},
        {"\xC2\x85" "Ash\xE2\x81\xA6", "Ash"},
        {"A\xFF" "B\xC3", "AB"},
        {"\xE2\x80\x8B", ""},
        {"\xEF\xBB\xBF_\xE2\x80\x8F", ""},
        {"\t\xE2\x80\x8D\n", ""},
    };
    for (const Clean& c : cases) {
        // The stored name is cleared for each case, so a refused save is seen as an empty string
        // and not as the name left by the case before.
        g.game.store->SetString("nombre", "");
        Save(c.typed);
        EXPECT_EQ(Stored(), c.stored) << c.typed;
        auto sounds = g.game.Sounds();
        if (std::string(c.stored).empty()) {
            EXPECT_TRUE(sounds.empty()) << c.typed;
            // A refused save keeps what was typed.
            EXPECT_EQ(Field().text(), c.typed);
        } else {
            EXPECT_EQ(sounds, std::vector<std::string>{"boton"}) << c.typed;
            // After a successful save the field shows the cleaned name, so the player sees what
            // was really stored.
            EXPECT_EQ(Field().text(), c.stored);
            EXPECT_EQ(g.TextOf("TxNombreEscrito"), c.stored);
            EXPECT_EQ(records::names::Problem(Stored()), "") << "the records table takes what is stored";
        }
    }
}

TEST_F(NombreTest, SavingTheSameNameAgainStoresItAgainAndStaysOnThePanel) {
    Save("Kai");
    Save("Kai");
    EXPECT_EQ(Stored(), "Kai");
    EXPECT_EQ(g.game.Sounds(), (std::vector<std::string>{"boton", "boton"}));
    EXPECT_EQ(GameControl::CanvasActivado, g.game.Find("Canvas_Nombre"));
}

TEST_F(NombreTest, ShowingThePanelAgainDiscardsUnsavedTyping) {
    Save("Kai");
    Field().SetText("Unsaved");
    // Leaving and coming back through the settings makes the panel fill its field from the store
    // again, which replaces the unsaved text.
    g.Open("BtBack");
    g.Open("BtConfigurar");
    EXPECT_EQ(g.TextOf("TxNombre"), "Kai");
    g.Click("BtEditar");
    g.StepSeconds(1);
    EXPECT_EQ(Field().text(), "Kai");
}

TEST_F(NombreTest, TheFieldTakesFifteenCharactersAndShowsTheHintWhileEmpty) {
    EXPECT_EQ(Field().characterLimit, 15);
    EXPECT_EQ(g.TextOf("placeHolder"), "Write name");
    EXPECT_TRUE(g.game.Active("placeHolder"));
    // The limit counts characters, not bytes: of the twenty typed, fifteen stay, and those take 21
    // bytes in UTF-8.
    Field().Type("ÑandúÑandúÑandúÑandú");
    EXPECT_EQ(Field().text(), "ÑandúÑandúÑandú");
    EXPECT_FALSE(g.game.Active("placeHolder"));
    EXPECT_EQ(g.TextOf("Canvas_Nombre/tx_titulo"), "Required for records");
    EXPECT_EQ(g.TextOf("tx_maximo"), "Maximum 15 characters");
}

TEST(NombreHelper, OnlyTheEndsAreTrimmed) {
    // The no-break space, two bytes in UTF-8, is trimmed at the ends like a plain one but stays
    // where it stands inside the name.
    EXPECT_EQ(CanvasNombre::LimpiarNombre(" \xC2\xA0 a \xC2\xA0 b \xC2\xA0 "), "a \xC2\xA0 b");
    EXPECT_EQ(CanvasNombre::LimpiarNombre(""), "");
}
}  // namespace
