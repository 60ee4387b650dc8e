#pragma once
#include <string>
#include <string_view>

// How the table tells one player name from another, with ICU's Unicode data:
// what names::Clean (NameRules.h) does for the game's name screen, without
// any data of its own, ICU does here for the stores and the server. This
// file is native only: the browser build's name screen uses NameRules alone.
//
// A name has two forms:
// - the shown form, Normal(): NFC, with the characters that show nothing
//   removed from inside it (what emoji sequences need is kept), and white
//   space trimmed. The table shows the first spelling stored under a key.
// - the key, Key(): the confusable skeleton (Unicode Technical Standard #39)
//   of the shown form. Two names that look alike ("Soak" and "Ѕoak" with a
//   Cyrillic S, "José" composed and decomposed) have one key, so they are
//   one row and one owner. The key is compared, never shown.
namespace records::names {

// text must be valid UTF-8 (checked by Problem() first); anything else
// gives an empty string, which no rule accepts.
std::string Normal(std::string_view text);

// The skeleton of Normal(text). Empty when ICU cannot make one (never for
// a valid name).
std::string Key(std::string_view text);
// The skeleton of a text already in its normal form.
std::string Skeleton(std::string_view normal);
// The same, always asked of ICU (Skeleton puts ASCII names' together from
// ICU's skeletons of their characters).
std::string IcuSkeleton(std::string_view normal);

}  // namespace records::names
