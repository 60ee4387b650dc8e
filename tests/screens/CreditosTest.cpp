// The credits screen: its three links and the exact share request.
#include <gtest/gtest.h>

#include "ScreensGame.h"

namespace {
// Opens the credits screen and checks what it hands to the system: three addresses, and one share
// request recorded call by call. The device and the bridge are recorders that keep what they
// receive, so each test presses a button and then takes the recorded entries. This helper brings
// the game to the credits in the given language and returns it with an emptied sound list. The
// caller owns the returned object; the tests put it into a unique_ptr at once.
ScreensGame* OpenCredits(SystemLanguage lang) {
    TestGame::Options o;
    o.language = lang;
    auto* g = new ScreensGame([](MemoryStore&) {}, o);
    g->game.ToMenu();
    g->Open("BtCreditos");
    g->game.Sounds();
    return g;
}

TEST(Creditos, EachLinkClicksThenHandsItsAddressToTheSystem) {
    std::unique_ptr<ScreensGame> g(OpenCredits(SystemLanguage::English));
    struct Case {
        const char* button;
        const char* url;
    };
    for (const Case& c : {Case{"BtWeb", "https://www.emberforge.games"},
                          Case{"BtEmail", "mailto:hello@emberforge.games?subject=Emberkeep"},
                          Case{"BtValorar", "https://play.google.com/store/apps/details?id=com.emberforge.emberkeep"}}) {
        g->Click(c.button);
        // Taking the addresses also empties the list, so each round must find its own address
        // alone, once and unaltered.
        EXPECT_EQ(g->game.device.TakeUrls(), std::vector<std::string>{c.url}) << c.button;
        EXPECT_EQ(g->game.Sounds(), std::vector<std::string>{"boton"}) << c.button;
    }
    // Plain links go through the device only; the bridge is used for sharing and must have seen
    // nothing.
    EXPECT_TRUE(g->bridge.calls.empty());
    EXPECT_EQ(g->TextOf("tx_valorar"), "Rate");
    EXPECT_EQ(g->TextOf("tx_compartir"), "Share");
}

// The parts of the share that change with the language; the title, the text and the chooser's
// caption are the same in both.
struct ShareCase {
    SystemLanguage lang;
    const char* subject;
    const char* caption;
};

class CreditosShare : public ::testing::TestWithParam<ShareCase> {};

TEST_P(CreditosShare, TheShareSheetIsRequestedCallByCall) {
    const ShareCase& c = GetParam();
    std::unique_ptr<ScreensGame> g(OpenCredits(c.lang));
    EXPECT_EQ(g->TextOf("tx_compartir"), c.caption);
    g->Click("BtCompartir");
    auto requests = g->bridge.TakeRequests();
    // The next lines read element 0, so a wrong count has to end the test here.
    ASSERT_EQ(requests.size(), 1u);
    std::vector<std::string> calls;
    for (const auto& call : requests[0]) calls.push_back(call.Describe());
    const std::string store = "https://play.google.com/store/apps/details?id=com.emberforge.emberkeep";
    // Each #n names an object in the order in which the bridge first returned it: #1 the intent,
    // #2 the chooser, #3 the activity. The order is part of the check, since the intent needs its
    // action, type and extras before it is wrapped in the chooser, and the chooser must exist
    // before the activity can start it.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "new android.content.Intent() -> #1",
                         "android.content.Intent.ACTION_SEND -> \"android.intent.action.SEND\"",
                         "#1.setAction(\"android.intent.action.SEND\")",
                         "#1.setType(\"text/plain\")",
                         "android.content.Intent.EXTRA_SUBJECT -> \"android.intent.extra.SUBJECT\"",
                         "#1.putExtra(\"android.intent.extra.SUBJECT\", \"" + std::string(c.subject) + "\")",
                         "android.content.Intent.EXTRA_TITLE -> \"android.intent.extra.TITLE\"",
                         "#1.putExtra(\"android.intent.extra.TITLE\", \"Emberkeep\")",
                         "android.content.Intent.EXTRA_TEXT -> \"android.intent.extra.TEXT\"",
                         "#1.putExtra(\"android.intent.extra.TEXT\", \"" + store + "\")",
                         "android.content.Intent.createChooser(#1, \"Share Via\") -> #2",
                         "currentActivity -> #3",
                         "#3.startActivity(#2)",
                     }));
    // What the system was asked to show: the store address alone as the text.
    ASSERT_EQ(g->bridge.started.size(), 1u);
    // The list above shows what was called; this shows what the started activity would receive, so
    // an extra put on the wrong object is noticed too.
    const auto& shown = g->bridge.started[0];
    EXPECT_EQ(shown.action, "android.intent.action.SEND");
    EXPECT_EQ(shown.type, "text/plain");
    EXPECT_EQ(shown.chooserTitle, "Share Via");
    EXPECT_EQ(shown.extras.at("android.intent.extra.TEXT"), store);
    EXPECT_EQ(shown.extras.at("android.intent.extra.SUBJECT"), c.subject);
    EXPECT_EQ(g->game.Sounds(), std::vector<std::string>{"boton"});
    // Sharing must not open the store page as well, although its address is the shared text.
    EXPECT_TRUE(g->game.device.TakeUrls().empty());
}

// The subject is the game's name with the phrase joined straight on, with no space between them,
// and the comparison is exact.
INSTANTIATE_TEST_SUITE_P(Languages, CreditosShare,
                         ::testing::Values(ShareCase{SystemLanguage::English, "EmberkeepI like this game", "Share"},
                                           ShareCase{SystemLanguage::Spanish, "EmberkeepMe gusta este juego",
                                                     "Compartir"}));

TEST(Creditos, WithoutABridgeSharingStillClicksAndDoesNothingElse) {
    std::unique_ptr<ScreensGame> g(OpenCredits(SystemLanguage::English));
    // A platform without the Android bridge is imitated by taking the service away after the
    // screen is open, so the click handler has to look for it at the time of the press.
    g->game.scene->services.bridge = nullptr;
    g->Click("BtCompartir");
    EXPECT_EQ(g->game.Sounds(), std::vector<std::string>{"boton"});
    // The recorder still exists inside the test game, so an empty list shows that it was not
    // reached by some other way.
    EXPECT_TRUE(g->bridge.calls.empty());
}

TEST(Creditos, TwoSharesAreTwoRequests) {
    std::unique_ptr<ScreensGame> g(OpenCredits(SystemLanguage::English));
    g->Click("BtCompartir");
    g->Click("BtCompartir");
    auto requests = g->bridge.TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    // Object numbers run on across requests: the second share makes a new intent #4 and a new
    // chooser #5, while the activity is the same object and keeps #3.
    EXPECT_EQ(requests[1].front().Describe(), "new android.content.Intent() -> #4");
    EXPECT_EQ(requests[1].back().Describe(), "#3.startActivity(#5)");
    // The requests were handed over by the first call and may not be delivered twice.
    EXPECT_TRUE(g->bridge.TakeRequests().empty());
}
}  // namespace
