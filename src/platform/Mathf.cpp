#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/Math.h"

// The simulation's own elementary functions. A recorded game is played again
// by the records server, a native build, and it must reach the same bits as
// the build that recorded it, a browser's among them; the C libraries'
// sine, arc tangent or power differ in their last bit from one library to
// another. So every function here is made of the operations IEEE 754 rounds
// the same on every machine (+ - * / and the square root, in double, with
// contraction off) and of integer arithmetic, and rounds to float once at
// the end. Working in double leaves the result within an ulp of the exact
// one, almost always the correctly rounded float.

namespace {
using Bits = std::uint64_t;

// std::bit_cast, which the browser build's libc++ 13 does not have.
template <typename To, typename From>
To BitCast(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
// ln 2 in two parts: the first has few enough bits that its product with
// any exponent below 2^20 is exact.
constexpr double kLn2Hi = 0x1.62e42feep-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

// 2/pi to 256 bits past the point, for the reduction of large angles.
constexpr std::uint32_t kTwoOverPi[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                        0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

bool IsNaN(double v) { return v != v; }

// The integer nearest v (ties to even) for |v| < 2^51: adding and taking
// away 1.5 * 2^52 leaves no bits below the point.
double Nearest(double v) {
    constexpr double kShift = 0x1.8p52;
    return (v + kShift) - kShift;
}

// 2^k for any k, as a product of powers that are each a normal double.
double Scale(double v, int k) {
    while (k > 1023) {
        v *= 0x1p1023;
        k -= 1023;
    }
    while (k < -1022) {
        v *= 0x1p-1022;
        k += 1022;
    }
    return v * BitCast<double>(static_cast<Bits>(k + 1023) << 52);
}

// 32 bits of 2/pi from the bit at place `first` after the point (1 is the
// first); places at or before the point are zeros.
std::uint64_t TwoOverPiBits(int first) {
    auto word = [](int k) -> std::uint64_t {
        return k >= 0 && k < static_cast<int>(std::size(kTwoOverPi)) ? kTwoOverPi[k] : 0;
    };
    const int zeroBased = first - 1;
    const int k = zeroBased >= 0 ? zeroBased / 32 : -((-zeroBased + 31) / 32);
    const int offset = zeroBased - 32 * k;
    const std::uint64_t two = (word(k) << 32) | word(k + 1);
    return (two >> (32 - offset)) & 0xFFFFFFFFu;
}

// |x| = (4n + quadrant) * pi/2 + reduced, |reduced| <= pi/4, exactly in
// integers: x is m * 2^e with a 24-bit m, and only the bits of 2/pi from
// place e - 1 on change x * 2/pi modulo 4.
struct Reduced {
    int quadrant;
    double angle;
};
Reduced ReduceHalfPi(float x) {
    const std::uint32_t bits = BitCast<std::uint32_t>(x) & 0x7FFFFFFFu;
    const int field = static_cast<int>(bits >> 23);
    const std::uint64_t m = field ? (bits & 0x7FFFFFu) | 0x800000u : bits & 0x7FFFFFu;
    const int e = (field ? field : 1) - 150;
    // The 96 bits of 2/pi from place e - 1, as the integer w0 w1 w2.
    const std::uint64_t w0 = TwoOverPiBits(e - 1), w1 = TwoOverPiBits(e + 31), w2 = TwoOverPiBits(e + 63);
    // m * w is x * 2/pi (mod 4) scaled by 2^94, in 32-bit limbs.
    const std::uint64_t p2 = m * w2;
    const std::uint64_t p1 = m * w1 + (p2 >> 32);
    const std::uint64_t p0 = m * w0 + (p1 >> 32);
    const std::uint64_t low = ((p1 & 0xFFFFFFFFu) << 32) | (p2 & 0xFFFFFFFFu);
    int quadrant = static_cast<int>((p0 >> 30) & 3);
    const std::uint64_t fractionHigh = p0 & 0x3FFFFFFFu;
    const bool up = fractionHigh >= 0x20000000u;
    if (up) quadrant = (quadrant + 1) & 3;
    const double fraction = (static_cast<double>(fractionHigh) * 0x1p-30 - (up ? 1.0 : 0.0)) + static_cast<double>(low) * 0x1p-94;
    return {quadrant, fraction * kHalfPi};
}

// Taylor series on |r| <= pi/4: the first term left out is below 2^-54 of the result.
double SinKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / 1307674368000.0;
    p = p * r2 - 1.0 / 6227020800.0;
    p = p * r2 + 1.0 / 39916800.0;
    p = p * r2 - 1.0 / 362880.0;
    p = p * r2 + 1.0 / 5040.0;
    p = p * r2 - 1.0 / 120.0;
    p = p * r2 + 1.0 / 6.0;
    return r - r * r2 * p;
}

double CosKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / 20922789888000.0;
    p = p * r2 - 1.0 / 87178291200.0;
    p = p * r2 + 1.0 / 479001600.0;
    p = p * r2 - 1.0 / 3628800.0;
    p = p * r2 + 1.0 / 40320.0;
    p = p * r2 - 1.0 / 720.0;
    p = p * r2 + 1.0 / 24.0;
    p = p * r2 - 0.5;
    return 1.0 + r2 * p;
}

// sin and cos of |x|, by quadrant.
struct SinCos {
    double s, c;
};
SinCos SinCosOfMagnitude(float x) {
    const float a = x < 0 ? -x : x;
    if (!(a <= std::numeric_limits<float>::max())) return {kNaN, kNaN};
    if (a <= static_cast<float>(kQuarterPi)) {
        const double r = a;
        return {SinKernel(r), CosKernel(r)};
    }
    const Reduced red = ReduceHalfPi(a);
    const double s = SinKernel(red.angle), c = CosKernel(red.angle);
    switch (red.quadrant) {
        case 0: return {s, c};
        case 1: return {c, -s};
        case 2: return {-s, -c};
        default: return {-c, s};
    }
}

// atan on [0, 1]: two half-angle steps bring the argument below 0.2, where
// eleven terms of the series are enough.
double AtanUnit(double t) {
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double p = 1.0 / 21.0;
    for (int n = 19; n >= 1; n -= 2) p = 1.0 / n - t2 * p;
    return 4.0 * t * p;
}

double AtanD(double v) {
    if (IsNaN(v)) return v;
    const double a = v < 0 ? -v : v;
    const double r = a <= 1.0 ? AtanUnit(a) : kHalfPi - AtanUnit(1.0 / a);
    return v < 0 ? -r : r;
}

// atan2 of doubles with the C library's answers on zeros and infinities.
double Atan2D(double y, double x) {
    if (IsNaN(x) || IsNaN(y)) return x + y;
    const bool yNegative = std::signbit(y), xNegative = std::signbit(x);
    const double ay = yNegative ? -y : y, ax = xNegative ? -x : x;
    double r;
    if (ay == 0)
        r = xNegative ? kPi : 0.0;
    else if (ax == 0)
        r = kHalfPi;
    else if (ax == kInf)
        r = ay == kInf ? (xNegative ? 3 * kQuarterPi : kQuarterPi) : (xNegative ? kPi : 0.0);
    else if (ay == kInf)
        r = kHalfPi;
    else {
        // The smaller over the larger keeps the quotient finite and in [0, 1].
        r = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
        if (xNegative) r = kPi - r;
    }
    return yNegative ? -r : r;
}

double ExpD(double v) {
    if (IsNaN(v)) return v;
    if (v > 710.0) return kInf;
    if (v < -746.0) return 0.0;
    const double k = Nearest(v * kInvLn2);
    // |r| <= ln2/2: thirteen terms leave out less than 2^-56.
    const double r = (v - k * kLn2Hi) - k * kLn2Lo;
    double p = 1.0;
    for (int n = 13; n >= 1; --n) p = 1.0 + r * p / n;
    return Scale(p, static_cast<int>(k));
}

// ln of a positive finite double: v = 2^e * m with m in (sqrt(1/2), sqrt(2)],
// and ln m = 2 atanh((m - 1) / (m + 1)).
double LogPositive(double v) {
    Bits bits = BitCast<Bits>(v);
    int e = 0;
    if ((bits >> 52) == 0) {
        bits = BitCast<Bits>(v * 0x1p54);
        e = -54;
    }
    e += static_cast<int>(bits >> 52) - 1023;
    double m = BitCast<double>((bits & 0xFFFFFFFFFFFFFull) | (Bits{1023} << 52));
    if (m > kSqrt2) {
        m *= 0.5;
        ++e;
    }
    const double s = (m - 1.0) / (m + 1.0), s2 = s * s;
    double p = 1.0 / 25.0;
    for (int n = 23; n >= 1; n -= 2) p = 1.0 / n + s2 * p;
    const double de = e;
    return de * kLn2Hi + (de * kLn2Lo + 2.0 * s * p);
}

double LogD(double v) {
    if (IsNaN(v) || v < 0) return kNaN;
    if (v == 0) return -kInf;
    if (v == kInf) return v;
    return LogPositive(v);
}

// Whether y is a whole number, and then whether it is odd.
struct Whole {
    bool whole, odd;
};
Whole WholeNumber(double y) {
    const double a = y < 0 ? -y : y;
    if (a == kInf) return {false, false};
    if (a >= 0x1p52) return {true, false};
    const double n = Nearest(a);
    if (n != a) return {false, false};
    return {true, (static_cast<std::int64_t>(n) & 1) != 0};
}

double PowD(double x, double y) {
    if (y == 0 || x == 1) return 1.0;
    if (IsNaN(x) || IsNaN(y)) return x + y;
    const Whole w = WholeNumber(y);
    const bool negative = std::signbit(x);
    double ax = negative ? -x : x;
    if (negative && !w.whole && ax != kInf && y != kInf && y != -kInf) return kNaN;
    if (ax == 1) return 1.0;  // -1 to an infinite power
    double r;
    if (ax == 0)
        r = y < 0 ? kInf : 0.0;
    else
        r = ExpD(y * LogD(ax));
    return negative && w.odd ? -r : r;
}
}  // namespace

namespace Mathf {
float Sin(float x) {
    if (x == 0) return x;  // keeps the sign of a zero
    const double s = SinCosOfMagnitude(x).s;
    return static_cast<float>(x < 0 ? -s : s);
}

float Cos(float x) { return static_cast<float>(SinCosOfMagnitude(x).c); }

float Tan(float x) {
    if (x == 0) return x;
    const SinCos sc = SinCosOfMagnitude(x);
    const double t = sc.s / sc.c;
    return static_cast<float>(x < 0 ? -t : t);
}

float Asin(float x) {
    const double v = x;
    if (!(v >= -1.0 && v <= 1.0)) return static_cast<float>(kNaN);
    return static_cast<float>(Atan2D(v, std::sqrt((1.0 - v) * (1.0 + v))));
}

float Acos(float x) {
    const double v = x;
    if (!(v >= -1.0 && v <= 1.0)) return static_cast<float>(kNaN);
    return static_cast<float>(Atan2D(std::sqrt((1.0 - v) * (1.0 + v)), v));
}

float Atan(float x) { return static_cast<float>(AtanD(x)); }
float Atan2(float y, float x) { return static_cast<float>(Atan2D(y, x)); }
float Exp(float x) { return static_cast<float>(ExpD(x)); }
float Log(float x) { return static_cast<float>(LogD(x)); }
float Pow(float x, float y) { return static_cast<float>(PowD(x, y)); }
}  // namespace Mathf
