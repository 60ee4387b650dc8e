#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The query part of a request target, decoded exactly once.
namespace records::query {

using Field = std::pair<std::string, std::string>;

// Percent-decodes one key or value; "+" stands for a space as in HTML forms.
// A "%" not followed by two hex digits makes the whole component malformed.
std::optional<std::string> DecodeComponent(std::string_view encoded);

// Splits "a=1&b=2" into decoded fields in order of appearance. Empty segments
// ("a=1&&b=2") are skipped; a segment without "=" is a key with an empty value.
// Nothing when any key or value is malformed.
std::optional<std::vector<Field>> Parse(std::string_view rawQuery);

}  // namespace records::query
