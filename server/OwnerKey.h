#pragma once
#include <string>
#include <string_view>

// The secret an install of the game proves a name is its own with. The
// table keeps only a digest of it: a copy of the database (a backup, a
// leak) must not let anyone send games under the names it lists.
namespace records::owner {

// Whether text can be an install's key: 32 to 128 hexadecimal digits (the
// game makes 64, from 32 random bytes).
bool WellFormed(std::string_view text);

// SHA-256 of the key, in 64 lowercase hexadecimal digits.
std::string Digest(std::string_view key);

}  // namespace records::owner
