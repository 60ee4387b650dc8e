/*
 * Checks the name rules against fixed tables of names and code points. Trim cuts white space at
 * the ends, Problem gives a reason for refusing a name or an empty string for accepting it, and
 * Clean turns typed text into something to keep. The tests tie these together: whatever Clean
 * leaves of the listed names must pass Problem. The last test goes below them, to the three
 * predicates that sort single code points, and checks the borders of their ranges. No state is
 * shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "NameRules.h"

namespace {

namespace names = records::names;

// Trimming has to go by code point, not by byte: the no-break space is two bytes and the
// ideographic space three, and each must go whole, while the accented letter before a trailing
// space keeps both of its bytes. Controls and line separators stay in place even at the ends,
// where Problem can still find and refuse them.
TEST(NameRules, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string raw;
        std::string trimmed;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // without the split, the B of Bo would be read as part of \xA0.
    const std::vector<Case> cases{
        {"Ana", "Ana"},
        {"  Ana  ", "Ana"},
        {"\tAna\n", "\tAna\n"},                                   // controls are refused, not trimmed
        {"Ana Mar\xC3\xAD" "a", "Ana Mar\xC3\xAD" "a"},             // inner space stays
        {"\xC2\xA0" "Bo\xE3\x80\x80", "Bo"},                        // no-break, ideographic
        {"\xE2\x80\xA8" "Bo\xE2\x80\xA9", "\xE2\x80\xA8" "Bo\xE2\x80\xA9"},  // so are the separators
        {"\xE2\x80\x83" "Bo\xE2\x80\xAF", "Bo"},                    // em space, narrow no-break
        {"Bo\xE2\x80\x8B", "Bo\xE2\x80\x8B"},                       // zero-width space is not white space
        {" ", ""},
        {"", ""},
        {" \xFF ", "\xFF"},                                         // a stray byte is kept
        {"Jos\xC3\xA9 ", "Jos\xC3\xA9"},                            // multi-byte before the cut
    };
    // PrintToString shows unprintable bytes as escapes; printed raw, many of these names would
    // look alike in a failure message.
    for (const auto& c : cases) EXPECT_EQ(names::Trim(c.raw), c.trimmed) << testing::PrintToString(c.raw);
}

TEST(NameRules, NamesThatShowNothingOrMisleadAreRefused) {
    struct Case {
        const char* label;
        std::string name;
        // Part of the expected message, searched for rather than compared, so the rest of the
        // wording may change.
        const char* reasonHolds;  // nullptr: acceptable
    };
    // A lone right-to-left mark also shows nothing, yet the reason expected is the bidirectional
    // one, so that check has to win. A zero-width space between letters is accepted here, because
    // something visible remains, although Clean would remove it.
    const std::vector<Case> cases{
        {"plain", "Ana", nullptr},
        {"accented", "Jos\xC3\xA9", nullptr},
        {"emoji_with_joiner", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA5", nullptr},
        {"arabic_text", "\xD8\xB9\xD9\x84\xD9\x8A", nullptr},
        {"inner_zero_width", "A\xE2\x80\x8B" "B", nullptr},
        {"space", " ", "shows nothing"},
        {"zero_width_space", "\xE2\x80\x8B", "shows nothing"},
        {"byte_order_mark", "\xEF\xBB\xBF", "shows nothing"},
        {"word_joiner_twice", "\xE2\x81\xA0\xE2\x81\xA0", "shows nothing"},
        {"soft_hyphen", "\xC2\xAD", "shows nothing"},
        {"hangul_filler", "\xE3\x85\xA4", "shows nothing"},
        {"variation_selector", "\xEF\xB8\x8F", "shows nothing"},
        {"tag_characters", "\xF3\xA0\x80\x81\xF3\xA0\x81\xA1", "shows nothing"},
        {"spaces_and_joiners", "\xE2\x80\x8C \xE2\x80\x8D", "shows nothing"},
        {"right_to_left_mark", "\xE2\x80\x8F", "bidirectional"},
        {"override_then_text", "\xE2\x80\xAE" "Ana", "bidirectional"},
        {"isolate_inside", "A\xE2\x81\xA6" "B", "bidirectional"},
        {"arabic_letter_mark", "A\xD8\x9C", "bidirectional"},
        {"line_separator_inside", "A\xE2\x80\xA8" "B", "separator"},
        {"paragraph_separator_inside", "A\xE2\x80\xA9" "B", "separator"},
        {"tab", "A\tB", "control"},
        {"c1", "A\xC2\x9B", "control"},
        {"invalid", "A\xFF", "UTF-8"},
    };
    for (const auto& c : cases) {
        const std::string problem = names::Problem(c.name);
        if (!c.reasonHolds) {
            EXPECT_EQ(problem, "") << c.label;
        } else {
            EXPECT_NE(problem.find(c.reasonHolds), std::string::npos) << c.label << ": " << problem;
            // The reason must fit on one line, whatever the name held.
            EXPECT_EQ(problem.find('\n'), std::string::npos) << c.label;
        }
    }
}

TEST(NameRules, CleaningKeepsWhatTheServerAccepts) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    // The order of the steps matters for "\x01 Bo \x7F": trimming first would meet a control at
    // each end and cut nothing, and dropping the controls afterwards would leave " Bo " with its
    // spaces.
    const std::vector<Case> cases{
        {"Ana", "Ana"},
        {"  Ana ", "Ana"},
        {"A\tB", "AB"},
        {"\xE2\x80\xAE" "Ana", "Ana"},
        {"A\xE2\x80\xA8" "B", "AB"},
        {"A\xFF" "B", "AB"},
        {"\x01 Bo \x7F", "Bo"},                  // trimmed after the controls go
        {"\xE2\x80\x8B", ""},                    // nothing visible left
        {"\xE2\x80\x8F \xE2\x80\x8B", ""},
        {"A\xE2\x80\x8B" "B", "AB"},              // invisible inside: removed
        {"So\xC2\xAD" "ak", "Soak"},               // soft hyphen
        {"Soak\xE2\x81\xA0", "Soak"},             // word joiner
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA5", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA5"},  // emoji's joiner kept
    };
    for (const auto& c : cases) {
        const std::string kept = names::Clean(c.typed);
        EXPECT_EQ(kept, c.kept) << testing::PrintToString(c.typed);
        // Cleaning may leave nothing at all, which is no name and would not be submitted to the
        // rules; anything else it keeps must be acceptable as it stands.
        if (!kept.empty()) {
            EXPECT_EQ(names::Problem(kept), "") << testing::PrintToString(c.typed);
        }
    }
}

TEST(NameRules, EveryCodePointFallsOnOneSideOfEachRule) {
    // The tables are looked up by binary search: a code point at each edge of
    // a range must land inside it and its neighbours outside.
    struct Edge {
        char32_t codePoint;
        // The flags are not exclusive. A space is both white space and invisible, so a name of
        // spaces shows nothing; a bidirectional mark is both forbidden and invisible; a tab is
        // forbidden only.
        bool whiteSpace, forbidden, invisible;
    };
    // Neighbours differ in at least one flag where a range begins or ends: 0x200A is white space
    // but 0x200B is not, 0x2069 is forbidden but 0x2070 is not, and 0xE0FFF is invisible but
    // 0xE1000 is not. A search that is off by one at a border fails on one of such a pair.
    const std::vector<Edge> edges{
        {0x0008, false, true, false},  {0x0009, false, true, false}, {0x000D, false, true, false},
        {0x000E, false, true, false},  {0x001F, false, true, false}, {0x0020, true, false, true},
        {0x0021, false, false, false}, {0x007E, false, false, false}, {0x00A0, true, false, true},
        {0x00AD, false, false, true},  {0x061B, false, false, false}, {0x061C, false, true, true},
        {0x200A, true, false, true},   {0x200B, false, false, true},  {0x200D, false, false, true},
        {0x200E, false, true, true},   {0x2010, false, false, false}, {0x2027, false, false, false},
        {0x2028, false, true, false},  {0x2029, false, true, false},    {0x202A, false, true, true},
        {0x202E, false, true, true},   {0x202F, true, false, true},   {0x2065, false, false, true},
        {0x2066, false, true, true},   {0x2069, false, true, true},   {0x2070, false, false, false},
        {0xFEFE, false, false, false}, {0xFEFF, false, false, true},  {0xFF00, false, false, false},
        {0xE0001, false, false, true}, {0xE0FFF, false, false, true}, {0xE1000, false, false, false},
        {0x10FFFF, false, false, false},
    };
    for (const auto& e : edges) {
        // The cast prints the code point as a number; C++20 deletes the stream operator for
        // char32_t on a narrow stream.
        EXPECT_EQ(names::IsWhiteSpace(e.codePoint), e.whiteSpace) << std::hex << unsigned(e.codePoint);
        EXPECT_EQ(names::IsForbidden(e.codePoint), e.forbidden) << std::hex << unsigned(e.codePoint);
        EXPECT_EQ(names::IsInvisible(e.codePoint), e.invisible) << std::hex << unsigned(e.codePoint);
    }
}

}  // namespace
