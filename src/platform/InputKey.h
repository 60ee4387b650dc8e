#pragma once
#include <string>

// The keyboard keys the game listens to, named as SDL names them.
enum class InputKey {
    Left, Right, Up, Down, Space, Escape, Tab, Return, Backspace,
    E, Q, W, A, S, D, I, J, K, L, F11,
    Count
};

class InputKeys {
public:
    // False for a name that is not one of the keys.
    static bool FromName(const std::string& name, InputKey& out);
    static const char* Name(InputKey key);
};
