/*
 * Turns a raw query string into a name and a score, or into a one-line reason for refusing it.
 * Parse splits the query, picks out the two fields with FindOnce, then passes one to NormalName
 * and the other to ParsePoints; the first failure ends the work and supplies the reason.
 * NormalName changes the name and leaves the final verdict to CheckName, which changes nothing.
 */
#include "SubmissionParser.h"


#include "NameKey.h"
#include "NameRules.h"
#include "QueryString.h"
#include "Utf8.h"

namespace records::submission {
namespace {

constexpr std::string_view kNameKey = "nombre";
constexpr std::string_view kPointsKey = "puntos";
constexpr std::size_t kMaxPointsDigits = 10;

struct LookupResult {
    const std::string* value = nullptr;
    std::string error;
};

// A repeated key is refused rather than letting the first or last value win. The pointer returned
// leads into fields, so the caller must keep that vector alive and unchanged while using it.
LookupResult FindOnce(const std::vector<query::Field>& fields, std::string_view key) {
    LookupResult result;
    for (const auto& [fieldKey, value] : fields) {
        if (fieldKey != key) continue;
        if (result.value) return {nullptr, std::string(key) + " is given more than once"};
        result.value = &value;
    }
    if (!result.value) result.error = std::string(key) + " is missing";
    return result;
}

ParseResult Refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

std::string CheckName(std::string_view name) {
    if (name.empty()) return "nombre is empty";
    const auto codePoints = utf8::Decode(name);
    if (!codePoints) return "nombre is not valid UTF-8";
    // The limit counts code points, not bytes: "ñ" in composed form is one character but two
    // bytes. The message spells the limit out, so both must change together.
    if (codePoints->size() > kMaxNameCharacters) return "nombre is longer than 15 characters";
    if (auto problem = names::Problem(name); !problem.empty()) return problem;
    // "_" separates the fields of the reply the game splits.
    if (name.find('_') != std::string_view::npos) return "nombre holds \"_\"";
    if (names::Trim(name).size() != name.size()) return "nombre starts or ends with white space";
    return {};
}

NormalResult NormalName(std::string_view raw) {
    // Trimmed as the game's name screen trims: " Ana " is Ana's row.
    const std::string_view trimmed = names::Trim(raw);
    if (trimmed.empty()) return {std::nullopt, "nombre is empty"};
    // What would be refused whatever else is done to the name (bad bytes,
    // controls, bidirectional controls) is refused before it is changed.
    if (auto problem = names::Problem(trimmed); !problem.empty()) return {std::nullopt, std::move(problem)};
    std::string normal = names::Normal(trimmed);
    if (normal.empty()) return {std::nullopt, "nombre shows nothing (only white space or invisible characters)"};
    // The length is checked only now because the normal form can be shorter: fifteen "n" each
    // followed by a combining tilde are 30 code points before it and 15 after.
    if (auto problem = CheckName(normal); !problem.empty()) return {std::nullopt, std::move(problem)};
    return {std::move(normal), {}};
}

std::optional<std::int64_t> ParsePoints(std::string_view digits) {
    // Ten digits reach at most 9999999999, so value cannot overflow before it is compared with
    // kMaxPoints. Leading zeros count as digits: "0000000007" is 7, but one more zero is refused.
    if (digits.empty() || digits.size() > kMaxPointsDigits) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMaxPoints) return std::nullopt;
    return value;
}

ParseResult Parse(std::string_view rawQuery) {
    const auto fields = query::Parse(rawQuery);
    if (!fields) return Refuse("the query holds malformed percent-encoding");
    const auto name = FindOnce(*fields, kNameKey);
    if (!name.value) return Refuse(name.error);
    const auto points = FindOnce(*fields, kPointsKey);
    if (!points.value) return Refuse(points.error);
    auto normal = NormalName(*name.value);
    if (!normal.name) return Refuse(std::move(normal.error));
    const auto value = ParsePoints(*points.value);
    if (!value) return Refuse("puntos must be a whole number from 0 to 2147483647 in at most 10 digits");
    return {Submission{std::move(*normal.name), *value}, {}};
}

}  // namespace records::submission
