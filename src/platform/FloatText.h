#pragma once
#include <string>

// The shortest decimal text that reads back as the same float, in the form
// std::to_chars gives it (fixed or scientific, whichever is shorter, fixed
// on a tie). Made of printf's and strtof's exact conversions, which every C
// library does alike, because the browser build's standard library has no
// to_chars for floats; recordings and labels print the same on every build.
namespace FloatText {
std::string Shortest(float v);
}
