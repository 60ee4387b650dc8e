/*
 * Answers which action has a key or pad button, rebinds actions, and turns pad buttons into names
 * and back. Keys and buttons share the same two templates, which work on arrays indexed by
 * InputAction.
 */
#include "platform/InputBindings.h"

#include <utility>

namespace {
const char* const kPadNames[] = {"A",    "B",     "X",      "Y",        "LB",       "RB",
                                 "Back", "Start", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
// Checks the number of names only; their order must follow PadButton, whose values index the
// table.
static_assert(sizeof kPadNames / sizeof kPadNames[0] == static_cast<std::size_t>(PadButton::Count));

template <typename T>
InputAction Find(const std::array<T, InputKeyMap::kActions>& bound, T what) {
    for (int i = 0; i < InputKeyMap::kActions; ++i)
        if (bound[static_cast<std::size_t>(i)] == what) return static_cast<InputAction>(i);
    return InputAction::Count;
}

template <typename T>
void Swap(std::array<T, InputKeyMap::kActions>& bound, InputAction a, T what) {
    // Found before the write below, while `what` still has its old owner. With the default keys,
    // binding Pause to Space hands Escape to Breathe. Rebinding an action to its own key changes
    // nothing.
    InputAction had = Find(bound, what);
    auto i = static_cast<std::size_t>(a);
    if (had != InputAction::Count) bound[static_cast<std::size_t>(had)] = bound[i];
    bound[i] = what;
}
}  // namespace

InputAction InputKeyMap::ActionOf(InputKey k) const { return Find(keys, k); }
InputAction InputKeyMap::ActionOf(PadButton b) const { return Find(pads, b); }
void InputKeyMap::Bind(InputAction a, InputKey k) { Swap(keys, a, k); }
void InputKeyMap::Bind(InputAction a, PadButton b) { Swap(pads, a, b); }

const char* InputKeyMap::PadName(PadButton b) {
    auto i = static_cast<int>(b);
    return i >= 0 && i < static_cast<int>(PadButton::Count) ? kPadNames[i] : "?";
}

// Matches exactly, case included; `out` is left untouched on false.
bool InputKeyMap::PadFromName(const std::string& name, PadButton& out) {
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
        if (name == kPadNames[i]) {
            out = static_cast<PadButton>(i);
            return true;
        }
    return false;
}
