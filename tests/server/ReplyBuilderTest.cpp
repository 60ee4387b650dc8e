#include <gtest/gtest.h>

#include "ReplyBuilder.h"

namespace {

using records::RankedEntry;

TEST(ReplyBuilder, JoinsPairsBestFirstWithoutTrailingSeparator) {
    EXPECT_EQ(records::reply::Build({}), "");
    EXPECT_EQ(records::reply::Build({{"Ana", 300}}), "Ana_300");
    EXPECT_EQ(records::reply::Build({{"Ana", 300}, {"Jos\xC3\xA9", 2147483647}, {"b c", 0}}),
              "Ana_300_Jos\xC3\xA9_2147483647_b c_0");
}

TEST(ReplyBuilder, NameHoldingTheSeparatorCannotShiftThePairs) {
    // Only a hand-edited database can hold such a name; the game must still
    // read Ana's points in the second field and Bo's in the fourth.
    const std::string body = records::reply::Build({{"A_na", 5}, {"Bo", 4}});
    EXPECT_EQ(body, "A na_5_Bo_4");
}

}  // namespace
