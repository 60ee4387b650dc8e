#include "NameRules.h"

#include <algorithm>
#include <iterator>

#include "Utf8.h"

namespace records::names {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t codePoint) {
    // Sorted by first; the range that could hold codePoint is the last one
    // starting at or before it.
    const auto after = std::upper_bound(std::begin(ranges), std::end(ranges), codePoint,
                                        [](char32_t value, const Range& range) { return value < range.first; });
    return after != std::begin(ranges) && codePoint <= std::prev(after)->last;
}

// Unicode's white space less the controls and separators among it, which
// are refused wherever they stand rather than trimmed.
constexpr Range kWhiteSpace[] = {
    {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

constexpr Range kBidiAndSeparators[] = {
    {0x061C, 0x061C},  // Arabic letter mark
    {0x200E, 0x200F},  // left-to-right and right-to-left marks
    {0x2028, 0x2029},  // line and paragraph separators
    {0x202A, 0x202E},  // embeddings and overrides
    {0x2066, 0x2069},  // isolates
};

// Format characters and the other code points that draw nothing by
// themselves (white space comes from kWhiteSpace).
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x0600, 0x0605}, {0x061C, 0x061C},
    {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x0890, 0x0891}, {0x08E2, 0x08E2},
    {0x115F, 0x1160}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F},
    {0x202A, 0x202E}, {0x2060, 0x206F}, {0x2800, 0x2800}, {0x3164, 0x3164},
    {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// What emoji sequences are made with (the joiner, the style selectors, the
// tags of subdivision flags): the game keeps them wherever they stand and
// leaves the finer rule (only inside an emoji) to the table, which has
// Unicode's data for it (NameKey.h).
constexpr Range kEmojiParts[] = {
    {0x200D, 0x200D}, {0xFE0E, 0xFE0F}, {0xE0020, 0xE007F},
};

}  // namespace

bool IsWhiteSpace(char32_t codePoint) { return InRanges(kWhiteSpace, codePoint); }

bool IsForbidden(char32_t codePoint) {
    return utf8::IsControl(codePoint) || InRanges(kBidiAndSeparators, codePoint);
}

bool IsInvisible(char32_t codePoint) {
    return IsWhiteSpace(codePoint) || InRanges(kInvisible, codePoint);
}

std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto decoded = utf8::DecodeAt(text, begin);
        if (!decoded || !IsWhiteSpace(decoded->value)) break;
        begin += decoded->length;
    }
    // From the end: step back over continuation bytes to the lead of the last
    // character, and stop at the first that is not white space.
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t lead = end - 1;
        while (lead > begin && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
        const auto decoded = utf8::DecodeAt(text, lead);
        if (!decoded || lead + decoded->length != end || !IsWhiteSpace(decoded->value)) break;
        end = lead;
    }
    return text.substr(begin, end - begin);
}

std::string Problem(std::string_view text) {
    const auto codePoints = utf8::Decode(text);
    if (!codePoints) return "nombre is not valid UTF-8";
    for (const char32_t c : *codePoints) {
        if (utf8::IsControl(c)) return "nombre holds a control character";
        if (IsForbidden(c)) return "nombre holds a bidirectional control or a line or paragraph separator";
    }
    if (std::all_of(codePoints->begin(), codePoints->end(), IsInvisible))
        return "nombre shows nothing (only white space or invisible characters)";
    return {};
}

bool IsDropped(char32_t codePoint) {
    return !IsWhiteSpace(codePoint) && InRanges(kInvisible, codePoint) && !InRanges(kEmojiParts, codePoint);
}

std::string Clean(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = utf8::DecodeAt(text, offset);
        if (!decoded) {
            ++offset;
            continue;
        }
        if (!IsForbidden(decoded->value) && !IsDropped(decoded->value))
            kept.append(text.substr(offset, decoded->length));
        offset += decoded->length;
    }
    std::string trimmed(Trim(kept));
    return Problem(trimmed).empty() ? trimmed : std::string();
}

}  // namespace records::names
