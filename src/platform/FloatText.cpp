#include "platform/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// m * 10^q.
struct Decimal {
    long long m;
    int q;
};

std::string Text(Decimal d) {
    char t[48];
    std::snprintf(t, sizeof t, "%llde%d", d.m, d.q);
    return t;
}

bool ReadsBack(Decimal d, float a) { return std::strtof(Text(d).c_str(), nullptr) == a; }

// The shortest decimal that reads back as a (positive, finite), and of
// those the nearest. The correctly rounded one of each length mostly does;
// beside a power of two, where the floats below are twice as close as
// those above, a neighbour may read back where it does not.
Decimal ShortestDecimal(float a) {
    for (int digits = 1;; ++digits) {
        char text[48];
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(a));
        long long m = 0;
        const char* p = text;
        for (; *p != 'e'; ++p)
            if (*p != '.') m = m * 10 + (*p - '0');
        const Decimal nearest{m, std::atoi(p + 1) - (digits - 1)};
        if (ReadsBack(nearest, a) || digits == 9) return nearest;
        const bool above = static_cast<double>(a) > std::strtod(Text(nearest).c_str(), nullptr);
        const Decimal nearer{m + (above ? 1 : -1), nearest.q}, farther{m + (above ? -1 : 1), nearest.q};
        if (nearer.m > 0 && ReadsBack(nearer, a)) return nearer;
        if (farther.m > 0 && ReadsBack(farther, a)) return farther;
    }
}
}  // namespace

namespace FloatText {
std::string Shortest(float v) {
    const std::string sign = std::signbit(v) ? "-" : "";
    if (std::isnan(v)) return sign + "nan";
    if (std::isinf(v)) return sign + "inf";
    if (v == 0) return sign + "0";
    const float a = std::fabs(v);
    Decimal d = ShortestDecimal(a);
    while (d.m % 10 == 0) d.m /= 10, ++d.q;
    const std::string digits = std::to_string(d.m);
    const int count = static_cast<int>(digits.size());
    const int exponent = d.q + count - 1;  // of the first digit

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += power;

    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        // A whole number with more places than digits: to_chars writes its
        // exact value rather than zeros, and so does this.
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(a));
        fixed = whole;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}
}  // namespace FloatText
