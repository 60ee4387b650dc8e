#pragma once
#include <functional>
#include <string>
#include <vector>

// Breaks a label into the lines it shows: at each "\n", and at spaces where a
// line would grow wider than the room. Leading spaces of a paragraph stay (the
// game indents with them); the space at a wrap point goes.
class TextLayout {
public:
    using Measure = std::function<int(const std::string&)>;
    // maxWidth <= 0: no wrapping.
    static std::vector<std::string> Lines(const std::string& text, int maxWidth, const Measure& width);

private:
    static void Wrap(const std::string& paragraph, int maxWidth, const Measure& width, std::vector<std::string>& out);
};
