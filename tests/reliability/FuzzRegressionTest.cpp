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
}

}  // namespace
