#pragma once
#include <string>

// The pieces of the JSON lines the game prints (state dumps, inspect lines).
class Json {
public:
    // A JSON string written by nlohmann-json. Whatever bytes the text holds,
    // what comes out is valid UTF-8: a byte that is not part of a well-formed
    // sequence becomes U+FFFD.
    static std::string Quote(const std::string& s);
    // Six significant digits (printf's %.6g, always valid JSON); null when not
    // finite. Kept apart from the library, whose shortest round-trip form would
    // print a float's 0.1 as 0.10000000149011612 in every dump.
    static std::string Number(double v);
};
