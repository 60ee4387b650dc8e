/*
 * Checks how a raw query string becomes a name and a score, or a refusal with a reason. The
 * decoding tests call the query functions directly, while a table of whole queries goes through
 * submission::Parse, one test for each row. The rows write names percent-encoded and expect plain
 * UTF-8 bytes, so they cover decoding, trimming and the limits together. No state is shared
 * between tests, so rows can be added or moved freely.
 */
#include <gtest/gtest.h>

#include "QueryString.h"
#include "SubmissionParser.h"

namespace {

namespace submission = records::submission;

// The decoder returns an optional. Comparing it with a string also fails when it is empty, so a
// wrongly refused input cannot pass.
TEST(QueryDecoding, DecodesPercentAndPlusOnce) {
    // %C3%A9 gives the two bytes of one accented letter; decoding works on bytes, and the plus
    // becomes a space.
    EXPECT_EQ(records::query::DecodeComponent("Jos%C3%A9+%C3%91"), "Jos\xC3\xA9 \xC3\x91");
    // An encoded plus stays a plus. Turning plus signs into spaces after percent-decoding would
    // lose it.
    EXPECT_EQ(records::query::DecodeComponent("%2B%25"), "+%");
    // Decoded once: "%2541" is "%41", not "A".
    EXPECT_EQ(records::query::DecodeComponent("%2541"), "%41");
    // Hex digits may be lower case: 5f is the underscore, which a name may not hold.
    EXPECT_EQ(records::query::DecodeComponent("a%5fb"), "a_b");
    // A percent sign needs two hex digits after it. Cut short, or with a wrong first or second
    // digit, it makes the whole component fail instead of being kept as text.
    for (const char* malformed : {"%", "%4", "a%", "%G1", "%1G", "%%", "x%zz"})
        EXPECT_FALSE(records::query::DecodeComponent(malformed).has_value()) << malformed;
}

TEST(QueryDecoding, SplitsFieldsInOrderAndSkipsEmptySegments) {
    // The leading, doubled and trailing "&" give no field. "b=" and a bare "c" both give an empty
    // value, and only the first "=" splits, so d keeps "x=y".
    const auto fields = records::query::Parse("&a=1&&b=&c&d=x=y&");
    ASSERT_TRUE(fields.has_value());
    const std::vector<records::query::Field> expected{{"a", "1"}, {"b", ""}, {"c", ""}, {"d", "x=y"}};
    EXPECT_EQ(*fields, expected);
    // One bad field refuses the whole query, even with a good field before it.
    EXPECT_FALSE(records::query::Parse("a=1&b=%zz").has_value());
    // Keys are decoded as well as values, so an encoded spelling of a key cannot pass as a
    // different key.
    EXPECT_FALSE(records::query::Parse("%zz=1").has_value());
}

// One query and its expected result. An accepted row uses name and points and leaves reasonHolds
// empty; a refused row uses only reasonHolds, a piece of text the error must contain.
struct QueryCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    const char* query;
    // The name as it is to be stored, after decoding, trimming and composing: "Jose" with a
    // combining accent is expected with the single composed letter.
    const char* name;  // nullptr: refused
    std::int64_t points;
    const char* reasonHolds;
};

class SubmissionParsing : public ::testing::TestWithParam<QueryCase> {};

// A result is either a submission with an empty error or no submission with a reason, and both
// halves are checked.
TEST_P(SubmissionParsing, AcceptsOrRefusesWithAReason) {
    const auto& c = GetParam();
    const auto result = submission::Parse(c.query);
    if (c.name) {
        // ASSERT rather than EXPECT, as the lines below read through the optional.
        ASSERT_TRUE(result.submission.has_value()) << result.error;
        EXPECT_EQ(result.submission->name, c.name);
        EXPECT_EQ(result.submission->points, c.points);
        EXPECT_TRUE(result.error.empty());
    } else {
        EXPECT_FALSE(result.submission.has_value());
        EXPECT_NE(result.error.find(c.reasonHolds), std::string::npos) << result.error;
        // The reason must stay on one line. The row with %0A in its name would break this if the
        // error repeated the name unescaped.
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
}

// Names are limited by code points, not bytes: fifteen two-byte letters, 30 bytes, pass and
// sixteen fail. Outer spaces go before counting. Points take one to ten ASCII digits up to
// 2147483647: 0000000042 is 42, but 00000000001 is refused for its eleven digits although its
// value is 1. Some expected names are split into two literals because a hex escape takes in every
// hex digit after it, so "\xB1" followed directly by "e" would be read as one longer escape.
INSTANTIATE_TEST_SUITE_P(
    Queries, SubmissionParsing,
    ::testing::Values(
        QueryCase{"plain", "nombre=Ana&puntos=120", "Ana", 120, ""},
        QueryCase{"keys_in_any_order", "puntos=7&nombre=Bo", "Bo", 7, ""},
        QueryCase{"unknown_keys_ignored", "v=2&nombre=Bo&puntos=7&extra", "Bo", 7, ""},
        QueryCase{"accented", "nombre=Jos%C3%A9%20%C3%91%C3%BA%C3%B1ez&puntos=5", "Jos\xC3\xA9 \xC3\x91\xC3\xBA\xC3\xB1" "ez", 5, ""},
        QueryCase{"plus_is_space", "nombre=Ana+Mar%C3%ADa&puntos=5", "Ana Mar\xC3\xAD" "a", 5, ""},
        QueryCase{"fifteen_ascii", "nombre=abcdefghijklmno&puntos=1", "abcdefghijklmno", 1, ""},
        QueryCase{"fifteen_two_byte", "nombre=%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9&puntos=1",
                  "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 1, ""},
        QueryCase{"injection_text_is_a_name", "nombre=x'%20OR%20'1'%3D'1&puntos=3", "x' OR '1'='1", 3, ""},
        QueryCase{"zero", "nombre=a&puntos=0", "a", 0, ""},
        QueryCase{"trimmed", "nombre=+%20Ana+Mar%C3%ADa%C2%A0&puntos=5", "Ana Mar\xC3\xAD" "a", 5, ""},
        QueryCase{"trimmed_before_counting", "nombre=++abcdefghijklmno++&puntos=1", "abcdefghijklmno", 1, ""},
        QueryCase{"inner_zero_width", "nombre=A%E2%80%8BB&puntos=1", "AB", 1, ""},
        QueryCase{"decomposed_is_stored_composed", "nombre=Jose%CC%81&puntos=1", "Jos\xC3\xA9", 1, ""},
        QueryCase{"single_space", "nombre=+&puntos=1", nullptr, 0, "empty"},
        QueryCase{"zero_width_space", "nombre=%E2%80%8B&puntos=1", nullptr, 0, "shows nothing"},
        QueryCase{"byte_order_mark", "nombre=%EF%BB%BF&puntos=1", nullptr, 0, "shows nothing"},
        QueryCase{"right_to_left_mark", "nombre=%E2%80%8F&puntos=1", nullptr, 0, "bidirectional"},
        QueryCase{"override_then_text", "nombre=%E2%80%AEnimda&puntos=1", nullptr, 0, "bidirectional"},
        QueryCase{"line_separator_alone", "nombre=%E2%80%A8&puntos=1", nullptr, 0, "separator"},
        QueryCase{"tab_at_the_end", "nombre=Ana%09&puntos=1", nullptr, 0, "control"},
        QueryCase{"line_separator_inside", "nombre=a%E2%80%A8b&puntos=1", nullptr, 0, "separator"},
        QueryCase{"leading_zeros_ten_digits", "nombre=a&puntos=0000000042", "a", 42, ""},
        QueryCase{"largest", "nombre=a&puntos=2147483647", "a", 2147483647, ""},
        QueryCase{"no_name", "puntos=1", nullptr, 0, "nombre is missing"},
        QueryCase{"no_points", "nombre=a", nullptr, 0, "puntos is missing"},
        QueryCase{"empty_query", "", nullptr, 0, "missing"},
        QueryCase{"name_twice", "nombre=a&nombre=b&puntos=1", nullptr, 0, "nombre is given more than once"},
        QueryCase{"name_twice_once_encoded", "nombre=a&%6Eombre=b&puntos=1", nullptr, 0, "more than once"},
        QueryCase{"points_twice", "nombre=a&puntos=1&puntos=2", nullptr, 0, "puntos is given more than once"},
        QueryCase{"empty_name", "nombre=&puntos=1", nullptr, 0, "empty"},
        QueryCase{"sixteen_ascii", "nombre=abcdefghijklmnop&puntos=1", nullptr, 0, "longer than 15"},
        QueryCase{"sixteen_code_points", "nombre=%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9&puntos=1", nullptr, 0, "longer than 15"},
        QueryCase{"separator", "nombre=a_b&puntos=1", nullptr, 0, "\"_\""},
        QueryCase{"encoded_separator", "nombre=a%5Fb&puntos=1", nullptr, 0, "\"_\""},
        QueryCase{"nul", "nombre=a%00b&puntos=1", nullptr, 0, "control"},
        QueryCase{"newline", "nombre=a%0Ab&puntos=1", nullptr, 0, "control"},
        QueryCase{"escape", "nombre=%1B%5B31m&puntos=1", nullptr, 0, "control"},
        QueryCase{"del", "nombre=a%7F&puntos=1", nullptr, 0, "control"},
        QueryCase{"c1_nel", "nombre=a%C2%85&puntos=1", nullptr, 0, "control"},
        QueryCase{"c1_last", "nombre=a%C2%9F&puntos=1", nullptr, 0, "control"},
        QueryCase{"overlong", "nombre=%C0%AF&puntos=1", nullptr, 0, "UTF-8"},
        QueryCase{"surrogate", "nombre=%ED%A0%80&puntos=1", nullptr, 0, "UTF-8"},
        QueryCase{"past_unicode", "nombre=%F4%90%80%80&puntos=1", nullptr, 0, "UTF-8"},
        QueryCase{"latin1_byte", "nombre=Jos%E9&puntos=1", nullptr, 0, "UTF-8"},
        QueryCase{"bad_percent_in_name", "nombre=a%G0&puntos=1", nullptr, 0, "percent-encoding"},
        QueryCase{"bad_percent_in_unknown_key", "x=%&nombre=a&puntos=1", nullptr, 0, "percent-encoding"},
        QueryCase{"long_injection", "nombre=%27%3B%20DROP%20TABLE%20records%3B--&puntos=1", nullptr, 0, "longer than 15"},
        QueryCase{"points_empty", "nombre=a&puntos=", nullptr, 0, "puntos"},
        QueryCase{"points_negative", "nombre=a&puntos=-1", nullptr, 0, "puntos"},
        QueryCase{"points_plus", "nombre=a&puntos=%2B1", nullptr, 0, "puntos"},
        QueryCase{"points_space", "nombre=a&puntos=+1", nullptr, 0, "puntos"},
        QueryCase{"points_fraction", "nombre=a&puntos=1.5", nullptr, 0, "puntos"},
        QueryCase{"points_exponent", "nombre=a&puntos=1e3", nullptr, 0, "puntos"},
        QueryCase{"points_hex", "nombre=a&puntos=0x10", nullptr, 0, "puntos"},
        QueryCase{"points_eleven_digits", "nombre=a&puntos=00000000001", nullptr, 0, "puntos"},
        QueryCase{"points_past_int32", "nombre=a&puntos=2147483648", nullptr, 0, "puntos"},
        QueryCase{"points_ten_nines", "nombre=a&puntos=9999999999", nullptr, 0, "puntos"},
        QueryCase{"points_arabic_digit", "nombre=a&puntos=%D9%A1", nullptr, 0, "puntos"},
        QueryCase{"points_nul", "nombre=a&puntos=1%00", nullptr, 0, "puntos"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
