/*
 * Cuts the server's body into name and points pairs, and cleans or parses single fields. Entries
 * relies on Split and leaves the text raw, so a caller can compare names exactly before it passes
 * them through Printable. Nothing is kept between calls.
 */
#include "screens/RecordsReply.h"

#include <charconv>

namespace {
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t SequenceLength(const std::string& s, std::size_t i, std::uint32_t& codePoint) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The lead byte's top bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // stray continuation byte matches no case and gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    codePoint = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3Fu);
    }
    // Indexed by length: the lowest code point that needs that many bytes. C0 AF decodes to 0x2F,
    // below 0x80, so it is refused as overlong.
    static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool overlong = codePoint < smallest[n];
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) return 0;
    return n;
}

bool IsControl(std::uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
}  // namespace

std::vector<std::string> RecordsReply::Split(const std::string& body, std::size_t maxFields) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < maxFields) {
        std::size_t end = body.find('_', start);
        // An empty body still gives one empty field. With a limit of 2, "a_b_c" gives "a" and "b",
        // and the rest is dropped.
        fields.push_back(body.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

std::vector<RecordsReply::Entry> RecordsReply::Entries(const std::string& body) {
    std::vector<std::string> fields = Split(body, 2 * kPlaces);
    std::vector<Entry> entries;
    // A name without points is left out: "Ana_50_Luis" gives one entry.
    for (std::size_t p = 0; 2 * p + 1 < fields.size(); ++p) entries.push_back({fields[2 * p], fields[2 * p + 1]});
    return entries;
}

std::string RecordsReply::Printable(const std::string& raw, std::size_t maxCharacters) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < raw.size() && characters < maxCharacters; ++characters) {
        std::uint32_t c = 0;
        std::size_t n = SequenceLength(raw, i, c);
        if (n == 0 || IsControl(c)) {
            out += kReplacement;
            // A bad byte advances by one only, so a valid character right after it survives; a
            // control character is skipped whole.
            i += n == 0 ? 1 : n;
        } else {
            out.append(raw, i, n);
            i += n;
        }
    }
    return out;
}

std::optional<std::int64_t> RecordsReply::ParsePoints(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first non-digit, so "12a" leaves ptr short of end; a value beyond 64
    // bits sets ec.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
