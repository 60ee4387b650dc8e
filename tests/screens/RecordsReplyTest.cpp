// The reply's pieces on their own: splitting, printable UTF-8, points.
#include <gtest/gtest.h>

#include "screens/RecordsReply.h"

namespace {
// Tests the steps that turn a records reply into rows, without a game or a connection. The body is
// split at underscores, neighbouring fields are paired into entries, names are made printable, and
// points are parsed strictly. Each step has to cope with whatever a server may send, so most cases
// are malformed input.
TEST(RecordsReply, SplitCountsEmptyFieldsAndStopsAtTheLimit) {
    EXPECT_EQ(RecordsReply::Split("a__b_", 10), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(RecordsReply::Split("", 10), (std::vector<std::string>{""}));
    // Fields past the limit are dropped; the last one kept is "b" and not the remainder "b_c_d".
    EXPECT_EQ(RecordsReply::Split("a_b_c_d", 2), (std::vector<std::string>{"a", "b"}));
    // A reply of nothing but separators is split no further than needed.
    EXPECT_EQ(RecordsReply::Split(std::string(100000, '_'), 20).size(), 20u);
}

TEST(RecordsReply, PrintableKeepsGoodUtf8AndReplacesTheRest) {
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string bad = "\xEF\xBF\xBD";
    struct Case {
        std::string raw, shown;
    };
    // Malformed sequences give one replacement for each byte, so three bad bytes show three marks.
    // A well-formed control character gives a single one, even when it takes two bytes, as the C1
    // case does.
    const Case cases[] = {
        {"Zoë Ñandú 🐉", "Zoë Ñandú 🐉"},
        {"\xC0\x80", bad + bad},                        // an overlong NUL
        {"\xE0\x80\xAF", bad + bad + bad},              // an overlong slash
        {"\xED\xA0\x80", bad + bad + bad},              // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},    // beyond U+10FFFF
        {"ab\xE2\x82", "ab" + bad + bad},               // cut short at the end
        {"\xE2\x82x", bad + bad + "x"},                 // cut short before a letter
        {std::string("a\0b", 3), "a" + bad + "b"},      // control characters
        {"a\nb\x7F", "a" + bad + "b" + bad},
        {"\xC2\x85", bad},                              // a C1 control
    };
    for (const Case& c : cases) EXPECT_EQ(RecordsReply::Printable(c.raw), c.shown) << c.raw;
}

TEST(RecordsReply, PrintableCutsByCharactersNotBytes) {
    std::string accents;
    for (int i = 0; i < 40; ++i) accents += "é";
    std::string shown = RecordsReply::Printable(accents);
    // Each accented letter takes two bytes, so this size means that the full number of characters
    // is kept and none is cut in half.
    EXPECT_EQ(shown.size(), 2 * RecordsReply::kMaxShownCharacters);
    EXPECT_EQ(RecordsReply::Printable("abcdef", 3), "abc");
}

TEST(RecordsReply, PointsAreADecimalIntegerAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Ten nines do not fit in 32 bits and must still parse, while twenty nines exceed 64 bits and
    // yield no value instead of a wrapped one. Signs other than a minus, blanks, exponents and
    // digits outside ASCII are refused.
    const Case cases[] = {
        {"0", 0},
        {"2147483647", 2147483647},
        {"9999999999", 9999999999},
        {"-5", -5},
        {"", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5x", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordsReply::ParsePoints(c.text), c.value) << c.text;
}

TEST(RecordsReply, EntriesAreCompletePairsOfTheFirstTwentyFields) {
    std::string body;
    // Twelve pairs with a closing underscore make 25 fields. Only the first twenty are used, which
    // leaves ten entries ending with n9.
    for (int i = 0; i < 12; ++i) body += "n" + std::to_string(i) + "_" + std::to_string(i) + "_";
    auto entries = RecordsReply::Entries(body);
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[9].nombre, "n9");
    EXPECT_EQ(entries[9].puntos, "9");
    // The third field has no points after it, so it makes no entry.
    EXPECT_EQ(RecordsReply::Entries("a_1_b").size(), 1u);
    EXPECT_TRUE(RecordsReply::Entries("").empty());
}
}  // namespace
