/*
 * Turns a raw query string into key and value pairs. The text is cut at "&" and then at "=" before
 * anything is decoded, so an escaped %26 or %3D stays data and cannot split a field. One malformed
 * component fails the whole parse rather than yielding partial fields.
 */
#include "QueryString.h"

namespace records::query {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Field> ParseSegment(std::string_view segment) {
    // Only the first "=" separates: "a=b=c" gives key "a" and value "b=c".
    const auto equals = segment.find('=');
    const auto key = DecodeComponent(segment.substr(0, equals));
    const auto value = equals == std::string_view::npos
                           ? std::optional<std::string>(std::string())
                           : DecodeComponent(segment.substr(equals + 1));
    if (!key || !value) return std::nullopt;
    return Field{*key, *value};
}

}  // namespace

std::optional<std::string> DecodeComponent(std::string_view encoded) {
    std::string decoded;
    decoded.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            decoded.push_back(' ');
        } else if (c != '%') {
            decoded.push_back(c);
        } else {
            // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 rejects it.
            if (i + 2 >= encoded.size()) return std::nullopt;
            const int high = HexValue(encoded[i + 1]);
            const int low = HexValue(encoded[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        }
    }
    return decoded;
}

std::optional<std::vector<Field>> Parse(std::string_view rawQuery) {
    std::vector<Field> fields;
    std::size_t start = 0;
    while (start <= rawQuery.size()) {
        auto end = rawQuery.find('&', start);
        if (end == std::string_view::npos) end = rawQuery.size();
        const auto segment = rawQuery.substr(start, end - start);
        if (!segment.empty()) {
            auto field = ParseSegment(segment);
            if (!field) return std::nullopt;
            fields.push_back(std::move(*field));
        }
        // After the last segment this is size + 1, which ends the loop.
        start = end + 1;
    }
    return fields;
}

}  // namespace records::query
