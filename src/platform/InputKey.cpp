/*
 * Converts keys to names and back through one table, where a key's enum value is its index.
 */
#include "platform/InputKey.h"

namespace {
const char* const kNames[] = {"Left", "Right", "Up", "Down", "Space", "Escape", "Tab", "Return", "Backspace",
                              "A",    "B",     "C",  "D",    "E",     "F",      "G",   "H",      "I",
                              "J",    "K",     "L",  "M",    "N",     "O",      "P",   "Q",      "R",
                              "S",    "T",     "U",  "V",    "W",     "X",      "Y",   "Z",      "0",
                              "1",    "2",     "3",  "4",    "5",     "6",      "7",   "8",      "9",
                              "F11"};
// Catches a missing or extra name, but not two swapped ones, which would mislabel both keys in
// either direction.
static_assert(sizeof kNames / sizeof kNames[0] == static_cast<std::size_t>(InputKey::Count));
}  // namespace

// Case matters, and digits go by the bare character: "7" gives Num7, "Num7" gives false and leaves
// `out` as it was.
bool InputKeys::FromName(const std::string& name, InputKey& out) {
    for (int i = 0; i < static_cast<int>(InputKey::Count); ++i)
        if (name == kNames[i]) {
            out = static_cast<InputKey>(i);
            return true;
        }
    return false;
}

const char* InputKeys::Name(InputKey key) {
    auto i = static_cast<int>(key);
    // Count has no name and gives "?", which FromName does not accept back.
    return i >= 0 && i < static_cast<int>(InputKey::Count) ? kNames[i] : "?";
}
