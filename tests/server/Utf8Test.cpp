/*
 * Tests UTF-8 decoding at the edges of what the encoding allows, and the test for control
 * characters around its ranges. Each table row gives bytes and either the code points they must
 * yield or a refusal of the whole input, and one parameterized test runs them all.
 */
#include <gtest/gtest.h>

#include "Utf8.h"

namespace {

using records::utf8::Decode;

struct Utf8Case {
    const char* label;
    // Built from a literal, so it would end at a zero byte; the rows hold none.
    std::string bytes;
    std::vector<char32_t> codePoints;  // empty with valid == false: refused
    bool valid;
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, AcceptsExactlyWellFormedSequences) {
    const auto& c = GetParam();
    const auto decoded = Decode(c.bytes);
    // Fatal on a mismatch, so the result is not dereferenced below when it is empty.
    ASSERT_EQ(decoded.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(*decoded, c.codePoints);
    }
}

// Valid rows sit on both sides of each length limit. For example, C3 A9 gives 3 * 64 + 0x29 =
// 0xE9. The overlong rows would decode to a smaller value that has a shorter form: C0 AF gives 0 *
// 64 + 0x2F, a plain slash, and must be refused. The labels become test names, so they must be
// unique and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, Utf8Decoding,
    ::testing::Values(
        Utf8Case{"ascii", "Ana", {U'A', U'n', U'a'}, true},
        Utf8Case{"two_byte_smallest", "\xC2\x80", {0x80}, true},
        Utf8Case{"two_byte_largest", "\xDF\xBF", {0x7FF}, true},
        Utf8Case{"three_byte_smallest", "\xE0\xA0\x80", {0x800}, true},
        Utf8Case{"before_surrogates", "\xED\x9F\xBF", {0xD7FF}, true},
        Utf8Case{"after_surrogates", "\xEE\x80\x80", {0xE000}, true},
        Utf8Case{"four_byte_smallest", "\xF0\x90\x80\x80", {0x10000}, true},
        Utf8Case{"largest_code_point", "\xF4\x8F\xBF\xBF", {0x10FFFF}, true},
        Utf8Case{"accented", "Jos\xC3\xA9", {U'J', U'o', U's', 0xE9}, true},
        Utf8Case{"overlong_slash_2", "\xC0\xAF", {}, false},
        Utf8Case{"overlong_nul_2", "\xC0\x80", {}, false},
        Utf8Case{"overlong_c1_lead", "\xC1\xBF", {}, false},
        Utf8Case{"overlong_3", "\xE0\x80\xAF", {}, false},
        Utf8Case{"overlong_3_largest", "\xE0\x9F\xBF", {}, false},
        Utf8Case{"overlong_4", "\xF0\x8F\xBF\xBF", {}, false},
        Utf8Case{"surrogate_high", "\xED\xA0\x80", {}, false},
        Utf8Case{"surrogate_low", "\xED\xBF\xBF", {}, false},
        Utf8Case{"past_10ffff", "\xF4\x90\x80\x80", {}, false},
        Utf8Case{"five_byte_lead", "\xF8\x88\x80\x80\x80", {}, false},
        Utf8Case{"ff_byte", "a\xFF", {}, false},
        Utf8Case{"stray_continuation", "\x80", {}, false},
        Utf8Case{"truncated_two", "a\xC3", {}, false},
        Utf8Case{"truncated_four", "\xF0\x9F\x90", {}, false},
        Utf8Case{"continuation_replaced_by_ascii", "\xC3(", {}, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Utf8Controls, CoverC0DelAndC1Only) {
    for (char32_t c = 0; c < 0x20; ++c) EXPECT_TRUE(records::utf8::IsControl(c)) << unsigned(c);
    EXPECT_TRUE(records::utf8::IsControl(0x7F));
    for (char32_t c = 0x80; c <= 0x9F; ++c) EXPECT_TRUE(records::utf8::IsControl(c)) << unsigned(c);
    // Space, tilde and 0xA0 lie just outside the control ranges, so a limit that is off by one
    // fails here.
    for (char32_t c : {char32_t(' '), char32_t('~'), char32_t(0xA0), char32_t(0xE9), char32_t(0x10FFFF)})
        EXPECT_FALSE(records::utf8::IsControl(c)) << unsigned(c);
}

}  // namespace
