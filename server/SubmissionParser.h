#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Turns the query of "consultar.php" into a checked submission. Pure: no I/O,
// no state, so it can be driven by a fuzzer directly.
namespace records::submission {

inline constexpr std::size_t kMaxNameCharacters = 15;
inline constexpr std::int64_t kMaxPoints = 2147483647;

struct Submission {
    // In its normal form (NormalName), valid UTF-8, 1..15 code points,
    // something visible, no "_" and nothing names::IsForbidden.
    std::string name;
    std::int64_t points = 0;
};

struct ParseResult {
    std::optional<Submission> submission;
    std::string error;  // one line, set when submission is empty
};

// Empty when the decoded, trimmed name is acceptable, otherwise the reason.
std::string CheckName(std::string_view name);

struct NormalResult {
    std::optional<std::string> name;
    std::string error;  // one line, set when name is empty
};
// A name as a player sent it, in the form the table stores and compares
// (names::Normal: NFC, nothing invisible inside it, trimmed), then checked
// by CheckName; its length is counted in that form.
NormalResult NormalName(std::string_view raw);

// The score written as 1 to 10 decimal digits, at most kMaxPoints.
std::optional<std::int64_t> ParsePoints(std::string_view digits);

// Decodes rawQuery once, brings "nombre" to its normal form and checks it
// and "puntos". Unknown keys are
// ignored so a newer game can add fields without breaking older servers.
ParseResult Parse(std::string_view rawQuery);

}  // namespace records::submission
