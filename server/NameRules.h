#pragma once
#include <string>
#include <string_view>

// Which player names can be shown on the records table, shared by the server
// (which refuses the others) and the game (which cleans what the player
// typed with the same rule, so a cleaned name is never refused).
namespace records::names {

// The spaces of Unicode (space, no-break, ideographic, the typographic
// widths, ...): cut from both ends of a name. Tabs, line ends and the line
// and paragraph separators are not among them: they are refused.
bool IsWhiteSpace(char32_t codePoint);

// Never in a name, wherever it stands: C0 and C1 controls and DEL,
// bidirectional controls (they reorder the text around them, even in other
// rows of the table), and the line and paragraph separators.
bool IsForbidden(char32_t codePoint);

// Takes no room of its own on screen: white space, format characters
// (zero-width space and joiners, the byte order mark, soft hyphen, tags),
// variation selectors and the blank fillers. A name must hold something else.
bool IsInvisible(char32_t codePoint);

// text without white space at either end. Bytes that are not valid UTF-8
// are not white space and stay.
std::string_view Trim(std::string_view text);

// Empty when text (already trimmed) can stand as a name, else why not, in
// one line: invalid UTF-8, a forbidden character, or nothing visible. Says
// nothing about length or the table's separator; the protocol checks those.
std::string Problem(std::string_view text);

// Invisible characters a name loses wherever they stand (zero-width space,
// soft hyphen, word joiner, the byte order mark, fillers, ...), but for
// white space and what emoji sequences are made of.
bool IsDropped(char32_t codePoint);

// What the game keeps of a name the player typed: invalid bytes, forbidden
// characters and the dropped ones removed, white space trimmed, and nothing
// at all when what is left shows nothing. The table goes further with ICU
// (NameKey.h: NFC, joiners outside emoji); it never refuses what this keeps.
std::string Clean(std::string_view text);

}  // namespace records::names
