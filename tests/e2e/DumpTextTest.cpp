// Whatever bytes a stored text holds, every line a scripted run prints is one
// valid JSON value in UTF-8, and the text reads back with each broken byte
// sequence as U+FFFD.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunGame.h"
#include "platform/native/SqliteStore.h"

namespace {

TEST(DumpText, StoredNamesWithBrokenBytesComeOutAsValidJson) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    struct Case {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"A\xFF\nB", "A" + kReplacement + "\nB"},
        {"x\xE2\x82", "x" + kReplacement},                                   // cut short at the end
        {"\xC0\xAF" "z", kReplacement + kReplacement + "z"},                 // an overlong '/'
        {"\xED\xA0\x80!", kReplacement + kReplacement + kReplacement + "!"},  // a lone surrogate
        {"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9D\x84\x9E", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9D\x84\x9E"},
        {"q\"\\\t\x01", "q\"\\\t\x01"},
    };
    const std::string script = "11.5 click BtBack\n13 click BtConfigurar\n14.5 inspect TxNombre\n14.5 dump\n14.5 quit\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        const std::string dir = TempDir("dump-text");
        {
            std::string message;
            auto store = SqliteStore::Open(dir + "/settings.db", &message);
            ASSERT_TRUE(store) << message;
            store->SetString("nombre", c.stored);
        }
        RunResult run = RunGame("--headless --lang en --seed 3 --data-dir " + dir + " --script " +
                                WriteFile(dir, "script.txt", script));
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.lines.size(), 2u);
        std::vector<nlohmann::json> lines;
        for (const std::string& line : run.lines) {
            // The parser refuses ill-formed UTF-8 as well as broken JSON.
            nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(parsed.is_discarded()) << line;
            lines.push_back(parsed);
        }
        EXPECT_EQ(lines[0].value("inspect", ""), "TxNombre");
        EXPECT_EQ(lines[0].value("text", ""), c.shown);
        EXPECT_EQ(lines[1]["prefs"].value("nombre", ""), c.shown);
    }
}

}  // namespace
