#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The records server's reply: "name_points_name_points..." best first.
class RecordsReply {
public:
    static constexpr std::size_t kPlaces = 10;
    // Names are at most 15 characters and points 10 digits; anything longer
    // comes from a broken or hostile server and is cut for the label.
    static constexpr std::size_t kMaxShownCharacters = 32;

    struct Entry {
        std::string nombre;
        std::string puntos;
    };

    // The first `maxFields` fields, split at every "_"; empty fields count.
    static std::vector<std::string> Split(const std::string& body, std::size_t maxFields);
    // The places the reply fills, best first: complete name and points pairs of
    // the first 20 fields, as sent (not yet made printable).
    static std::vector<Entry> Entries(const std::string& body);
    // UTF-8 fit for a label: every byte that is not part of a well-formed
    // sequence, and every control character, becomes U+FFFD; at most
    // `maxCharacters` characters are kept.
    static std::string Printable(const std::string& raw, std::size_t maxCharacters = kMaxShownCharacters);
    // A decimal integer: an optional minus sign and digits, nothing else, within 64 bits.
    static std::optional<std::int64_t> ParsePoints(const std::string& text);
};
