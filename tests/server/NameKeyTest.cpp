// Names as the table stores and compares them: one normal form, nothing
// invisible inside, and names that look alike sharing one key.
#include <gtest/gtest.h>

#include "NameKey.h"
#include "NameRules.h"
#include "SubmissionParser.h"

namespace {

namespace names = records::names;

// What a player might send, and what the table makes of it: the shown form
// (empty: refused, `refusal` holding part of the reason) and which name's
// key it shares (empty: its own).
struct NameCase {
    const char* label;
    std::string sent;
    std::string shown;
    std::string sameKeyAs;
    const char* refusal = nullptr;
};

const std::vector<NameCase>& Cases() {
    static const std::vector<NameCase> cases{
        {"plain", "Soak", "Soak", "Soak"},
        {"composed", "Jos\xC3\xA9", "Jos\xC3\xA9", "Jos\xC3\xA9"},
        {"decomposed", "Jose\xCC\x81", "Jos\xC3\xA9", "Jos\xC3\xA9"},
        {"zero_width_joiner_inside", "Soak\xE2\x80\x8D", "Soak", "Soak"},
        {"zero_width_space_inside", "So\xE2\x80\x8B" "ak", "Soak", "Soak"},
        {"soft_hyphen_inside", "So\xC2\xAD" "ak", "Soak", "Soak"},
        {"word_joiner_inside", "S\xE2\x81\xA0oak", "Soak", "Soak"},
        {"byte_order_mark_inside", "So\xEF\xBB\xBF" "ak", "Soak", "Soak"},
        {"cyrillic_dze", "\xD0\x85oak", "\xD0\x85oak", "Soak"},
        {"cyrillic_a_in_ana", "\xD0\x90n\xD0\xB0", "\xD0\x90n\xD0\xB0", "Ana"},
        {"greek_omicron", "B\xCE\xBF" "b", "B\xCE\xBF" "b", "Bob"},
        {"greek_capitals", "\xCE\x91\xCE\x92\xCE\x9F", "\xCE\x91\xCE\x92\xCE\x9F", "ABO"},
        {"digit_zero_for_o", "B0b", "B0b", "B0b"},
        {"other_case_is_another_name", "soak", "soak", "soak"},
        {"another_word", "Soap", "Soap", "Soap"},
        {"emoji_zwj_sequence", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA5",
         "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA5", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA5"},
        {"emoji_skin_tone_zwj", "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x9A\x80",
         "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x9A\x80",
         "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x9A\x80"},
        {"emoji_style_selector", "Bo\xE2\x9D\xA4\xEF\xB8\x8F", "Bo\xE2\x9D\xA4\xEF\xB8\x8F",
         "Bo\xE2\x9D\xA4\xEF\xB8\x8F"},
        {"selector_after_a_letter", "Bo\xEF\xB8\x8F", "Bo", "Bo"},
        {"joiner_between_letters", "A\xE2\x80\x8D" "B", "AB", "AB"},
        {"joiner_after_emoji_before_letter", "\xF0\x9F\x94\xA5\xE2\x80\x8D" "A", "\xF0\x9F\x94\xA5" "A",
         "\xF0\x9F\x94\xA5" "A"},
        {"arabic", "\xD8\xB9\xD9\x84\xD9\x8A", "\xD8\xB9\xD9\x84\xD9\x8A", "\xD8\xB9\xD9\x84\xD9\x8A"},
        {"hebrew_and_latin", "Ana \xD7\x93\xD7\x95\xD7\x93", "Ana \xD7\x93\xD7\x95\xD7\x93",
         "Ana \xD7\x93\xD7\x95\xD7\x93"},
        {"right_to_left_override", "\xE2\x80\xAE" "Soak", "", "", "bidirectional"},
        {"right_to_left_mark_inside", "So\xE2\x80\x8F" "ak", "", "", "bidirectional"},
        {"only_invisible", "\xE2\x80\x8B\xE2\x80\x8D\xC2\xAD", "", "", "shows nothing"},
        {"only_spaces_and_a_joiner", " \xE2\x80\x8D ", "", "", "shows nothing"},
        {"fifteen_letters", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        {"sixteen_letters", "ABCDEFGHIJKLMNOP", "", "", "longer than 15"},
        // Fifteen characters once composed, though thirty code points as sent.
        {"fifteen_decomposed",
         "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81"
         "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9"},
        // Sixteen with an invisible one among them: fifteen once it is gone.
        {"sixteen_with_an_invisible", "ABCDEFG\xE2\x80\x8BHIJKLMNO", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
    };
    return cases;
}

TEST(NameKey, EachNameHasOneShownFormAndLookalikesShareOneKey) {
    for (const NameCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        const auto normal = records::submission::NormalName(c.sent);
        if (c.refusal) {
            EXPECT_FALSE(normal.name) << *normal.name;
            EXPECT_NE(normal.error.find(c.refusal), std::string::npos) << normal.error;
            continue;
        }
        ASSERT_TRUE(normal.name) << normal.error;
        EXPECT_EQ(*normal.name, c.shown);
        EXPECT_EQ(names::Normal(*normal.name), *normal.name) << "the normal form is not stable";
        const std::string key = names::Key(c.sent);
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(key, names::Key(c.sameKeyAs));
        EXPECT_EQ(key, names::Skeleton(*normal.name));
    }
}

TEST(NameKey, NamesThatDoNotLookAlikeKeepKeysOfTheirOwn) {
    const std::vector<std::string> distinct{"Soak", "soak", "Soap", "Ana", "Bob", "Jos\xC3\xA9", "Jose",
                                            "\xD8\xB9\xD9\x84\xD9\x8A", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA5",
                                            "\xF0\x9F\x91\xA9\xF0\x9F\x94\xA5"};
    for (std::size_t i = 0; i < distinct.size(); ++i)
        for (std::size_t j = i + 1; j < distinct.size(); ++j)
            EXPECT_NE(names::Key(distinct[i]), names::Key(distinct[j])) << distinct[i] << " / " << distinct[j];
}

TEST(NameKey, AsciiNamesGetTheSkeletonIcuGives) {
    // Every printable ASCII pair, and some names: put together from the
    // characters' skeletons or asked of ICU whole, the same key.
    std::vector<std::string> texts{"Soak", "rn", "m", "Il1|", "O0o", "Player 123456", "vv w", "cl d"};
    for (char a = 0x20; a <= 0x7E; ++a)
        for (char b = 0x20; b <= 0x7E; ++b) texts.push_back(std::string{a, b});
    for (const std::string& text : texts) {
        EXPECT_EQ(names::Skeleton(text), names::IcuSkeleton(text)) << testing::PrintToString(text);
        EXPECT_EQ(names::Skeleton(names::Normal(text)), names::IcuSkeleton(names::Normal(text)));
    }
}

TEST(NameKey, WhatTheGameKeepsOfATypedNameTheTableShowsTheSame) {
    // The name screen cleans without ICU; the table takes whatever it keeps
    // and shows it as it would have shown the name as typed.
    for (const NameCase& c : Cases()) {
        if (c.refusal) continue;
        SCOPED_TRACE(c.label);
        const auto normal = records::submission::NormalName(names::Clean(c.sent));
        ASSERT_TRUE(normal.name) << normal.error;
        EXPECT_EQ(*normal.name, c.shown);
    }
}

}  // namespace
