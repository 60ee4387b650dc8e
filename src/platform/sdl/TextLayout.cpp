/*
 * Fills lines greedily: spaces and the word after them form one unit, and units are joined while
 * the caller's measure says they fit. Lines cuts the text into paragraphs and Wrap appends to the
 * same list, so lines come out in text order. Every paragraph gives at least one line, even an
 * empty one.
 */
#include "platform/sdl/TextLayout.h"

namespace {
// Pieces of a paragraph: the spaces before a word together with the word.
std::vector<std::string> Units(const std::string& p) {
    // "  ab c " gives "  ab", " c" and " ", so joining the units restores the paragraph.
    std::vector<std::string> units;
    std::size_t i = 0;
    while (i < p.size()) {
        std::size_t start = i;
        while (i < p.size() && p[i] == ' ') ++i;
        while (i < p.size() && p[i] != ' ') ++i;
        units.push_back(p.substr(start, i - start));
    }
    return units;
}

std::string WithoutLeadingSpaces(const std::string& s) {
    std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}
}  // namespace

void TextLayout::Wrap(const std::string& paragraph, int maxWidth, const Measure& width, std::vector<std::string>& out) {
    std::string line;
    bool lineStarted = false;
    for (const std::string& unit : Units(paragraph)) {
        std::string candidate = line + unit;
        // The first unit is taken unmeasured, so a word wider than maxWidth stays whole instead of
        // leaving an empty line before it.
        if (!lineStarted || width(candidate) <= maxWidth) {
            line = candidate;
            lineStarted = true;
            continue;
        }
        std::string rest = WithoutLeadingSpaces(unit);
        if (rest.empty()) continue;  // trailing spaces past the edge show nothing
        out.push_back(line);
        line = rest;
    }
    out.push_back(line);
}

std::vector<std::string> TextLayout::Lines(const std::string& text, int maxWidth, const Measure& width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth > 0)
            Wrap(paragraph, maxWidth, width, lines);
        else
            lines.push_back(paragraph);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
