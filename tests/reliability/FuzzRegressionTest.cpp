// Every input kept under tests/fuzz/corpus (the seeds and each crash the
// fuzzers found) goes through the same checks as in the fuzz targets, in the
// normal build and under the sanitizers of the test command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/probes/RecordsReplyProbe.h"
#include "fuzz/probes/ReplayProbe.h"
#include "fuzz/probes/ScriptProbe.h"
#include "fuzz/probes/ServerReplyProbe.h"
#include "fuzz/probes/ServerRequestProbe.h"

namespace {

struct FuzzTarget {
    const char* corpus;
    std::string (*check)(std::string_view);
};

void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.corpus; }

const FuzzTarget kTargets[] = {
    {"script_parser", &ScriptProbe::Check},
    {"records_reply", &RecordsReplyProbe::Check},
    {"server_request", &ServerRequestProbe::Check},
    {"server_reply", &ServerReplyProbe::Check},
    {"replay_parser", &ReplayProbe::Check},
};

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class FuzzRegressionTest : public testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzRegressionTest, EveryKeptInputHoldsTheTargetsProperties) {
    const auto folder = std::filesystem::path(EMBERKEEP_SOURCE_DIR) / "tests/fuzz/corpus" / GetParam().corpus;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << folder;
    for (const auto& input : inputs) EXPECT_EQ(GetParam().check(ReadBytes(input)), "") << input;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.corpus); });

// Lines the parser once took although they are not what they seem.
TEST(ScriptHostileNumbers, LinesWithNumbersTheGameCannotHoldAreRefusedByLine) {
    const struct {
        std::string script;
        int badLine;
    } cases[] = {
        {std::string("0 dump\n1\0junk dump\n", 19), 2},
        {std::string("0 slider slider_fuego 2\0x\n", 27), 1},
        {"0 dump\n0 dump\n3 accel 1e39 0 0\n", 3},
        {"0 slider slider_fuego -3.5e38\n", 1},
        {"0 axis Vertical 1e400\n", 1},
        // Times and values are decimal: hex would make "0x10" sixteen seconds.
        {"0x10 dump\n", 1},
        {"0 dump\n0X1A dump\n", 2},
        {"0 slider slider_fuego 0x1p3\n", 1},
        {"0 accel 0 -0x0.8 0\n", 1},
        {"0 dump\ninf dump\n", 2},
        {"nan dump\n", 1},
        {"1e dump\n", 1},
        {". dump\n", 1},
        {"1.2.3 dump\n", 1},
    };
    for (const auto& c : cases) {
        std::vector<ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(Script::Parse(c.script, actions, error)) << testing::PrintToString(c.script);
        EXPECT_EQ(error.rfind("script line " + std::to_string(c.badLine) + ":", 0), 0u) << error;
    }
    // The largest float is still a number a script may give.
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_TRUE(Script::Parse("0 accel 3.4e38 -3.4e38 0\n", actions, error)) << error;
    // Every decimal way of writing a time still reads as that time.
    const struct {
        const char* script;
        double time;
    } decimals[] = {{"10 dump", 10}, {"1e1 dump", 10}, {"2.5E-1 dump", 0.25}, {".5 dump", 0.5},
                    {"5. dump", 5},   {"+2 dump", 2},   {"0007 dump", 7},      {"1e+1 dump", 10}};
    for (const auto& d : decimals) {
        actions.clear();
        ASSERT_TRUE(Script::Parse(d.script, actions, error)) << d.script << ": " << error;
        ASSERT_EQ(actions.size(), 1u) << d.script;
        EXPECT_DOUBLE_EQ(actions[0].time, d.time) << d.script;
    }
}

// A refusal quotes the script's own words; raw NUL, control and non-ASCII bytes
// in them are written as \xNN so that the message is plain text on any terminal.
TEST(ScriptHostileNumbers, RefusalsEscapeTheBytesTheyQuote) {
    const struct {
        std::string script;
        std::string shown;
    } cases[] = {
        {std::string("1 fl\0y\n", 7), "'fl\\x00y'"},
        {"1 fly\xff\xfe\n", "'fly\\xFF\\xFE'"},
        {"1 fly\x1b[2J\n", "'fly\\x1B[2J'"},
        {"1 back\\slash\n", "'back\\x5Cslash'"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(Script::Parse(c.script, actions, error)) << testing::PrintToString(c.script);
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        for (unsigned char b : error) EXPECT_TRUE(b >= 0x20 && b < 0x7F) << "raw byte " << int(b) << " in " << error;
    }
}

}  // namespace
