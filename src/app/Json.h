#pragma once
#include <string>

// Just enough JSON writing for the state dumps: one object on one line.
class Json {
public:
    static std::string Quote(const std::string& s);
    static std::string Number(double v);
};
