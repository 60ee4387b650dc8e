/*
 * Turns bytes into code points one sequence at a time, refusing ill-formed input instead of
 * replacing it. DecodeAt sizes a sequence from its lead byte and checks the finished value; Decode
 * repeats that from offset to offset until the text ends or a sequence fails. Cut works on raw
 * bytes without validating them.
 */
#include "Utf8.h"

namespace records::utf8 {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct LeadByte {
    std::size_t length;
    char32_t bits;
    char32_t minimum;  // smallest value this length may encode (overlong guard)
};

// Continuation bytes (0x80 to 0xBF) and 0xF8 upward lead nothing. 0xC0 and 0xF5 still pass here;
// DecodeAt's range check on the finished value stops them.
std::optional<LeadByte> ClassifyLead(unsigned char byte) {
    if (byte < 0x80) return LeadByte{1, byte, 0};
    if ((byte & 0xE0) == 0xC0) return LeadByte{2, char32_t(byte & 0x1F), 0x80};
    if ((byte & 0xF0) == 0xE0) return LeadByte{3, char32_t(byte & 0x0F), 0x800};
    if ((byte & 0xF8) == 0xF0) return LeadByte{4, char32_t(byte & 0x07), 0x10000};
    return std::nullopt;
}

}  // namespace

std::optional<DecodedCodePoint> DecodeAt(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return std::nullopt;
    const auto lead = ClassifyLead(static_cast<unsigned char>(text[offset]));
    if (!lead || offset + lead->length > text.size()) return std::nullopt;
    char32_t value = lead->bits;
    for (std::size_t i = 1; i < lead->length; ++i) {
        const auto byte = static_cast<unsigned char>(text[offset + i]);
        if (!IsContinuation(byte)) return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts at 3 and becomes 0xC0 | 0x29 = 0xE9.
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < lead->minimum || value > 0x10FFFF) return std::nullopt;
    if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
    return DecodedCodePoint{value, lead->length};
}

std::optional<std::vector<char32_t>> Decode(std::string_view text) {
    std::vector<char32_t> codePoints;
    codePoints.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = DecodeAt(text, offset);
        if (!decoded) return std::nullopt;
        codePoints.push_back(decoded->value);
        offset += decoded->length;
    }
    return codePoints;
}

bool IsControl(char32_t codePoint) {
    return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F);
}

// With maxBytes 2, "a" followed by C3 A9 backs up from byte 2 to 1 and gives "a...[cut from 3
// bytes]". The marker comes on top of maxBytes.
std::string Cut(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Back to the start of a character, so the cut does not leave half of one.
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...[cut from " + std::to_string(text.size()) + " bytes]";
}

}  // namespace records::utf8
