#pragma once
#include <string>

// The keyboard keys the game listens to, named as SDL names them: the ones
// it acts on by default and every key a player may bind an action to.
enum class InputKey {
    Left, Right, Up, Down, Space, Escape, Tab, Return, Backspace,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F11,
    Count
};

class InputKeys {
public:
    // False for a name that is not one of the keys.
    static bool FromName(const std::string& name, InputKey& out);
    static const char* Name(InputKey key);
};
