#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Strict UTF-8 decoding for player names: what a browser or the game's text
// renderer would treat as one character is one code point here.
namespace records::utf8 {

struct DecodedCodePoint {
    char32_t value;
    std::size_t length;  // bytes consumed
};

// Decodes the code point starting at text[offset]. Refuses truncated sequences,
// stray continuation bytes, overlong forms, surrogates and values past U+10FFFF.
std::optional<DecodedCodePoint> DecodeAt(std::string_view text, std::size_t offset);

// All code points of text, or nothing if any byte sequence is not valid UTF-8.
std::optional<std::vector<char32_t>> Decode(std::string_view text);

// text cut to at most maxBytes, at the start of a character, followed by
// "...[cut from N bytes]" when anything was cut; as it is otherwise.
std::string Cut(std::string_view text, std::size_t maxBytes);

// C0 controls, DEL and C1 controls: never part of a name the table can show.
bool IsControl(char32_t codePoint);

}  // namespace records::utf8
