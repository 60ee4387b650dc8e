#pragma once
// Bytes from a file or a peer, made safe to show on a terminal: printable
// ASCII as it is, every other byte (and the backslash itself) as \xNN, so
// that no escape sequence of theirs reaches the screen and the original
// bytes can still be read back from what is shown.
#include <string>

struct PrintableBytes {
    static std::string Of(const std::string& text);
};
