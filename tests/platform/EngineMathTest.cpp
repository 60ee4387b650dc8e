// The game's own elementary functions. A browser's recorded game is played
// again by the native records server, so these must give the same bits on
// every build: close to the true values (checked here against the C
// library's double functions, whose errors are far below a float's), with
// the C library's answers at zeros, infinities and NaN, and with the exact
// bits of a table of awkward inputs, so that any change of the algorithm is
// noticed as a change of every recorded game's numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace {

// Four tests hold the Mathf functions from two sides. The sweep tests build their inputs with
// Spread and Exponents, round a double result to float for the wanted answer, and let UlpsApart
// measure the gap, so a neighbouring float still passes. The edge test and the table compare raw
// bits, which allow no gap at all, except that where the answer is NaN it need only be some NaN. A
// changed algorithm can therefore pass the sweeps and still fail the table. Each test builds its
// own lists and shares no changing state, so their order does not matter.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// How many floats apart a and b are (0 for the same value, counting -0 as 0).
std::int64_t UlpsApart(float a, float b) {
    // Turns a float's sign and magnitude bits into an integer that rises with the value, so that
    // neighbouring floats differ by 1 even across zero. -0 (0x80000000) gives 0x80000000 -
    // 0x80000000 = 0, the same as +0, and the smallest negative float (0x80000001) gives -1. The
    // smallest floats on either side of zero thus lie 2 apart.
    auto ordered = [](float v) {
        // The bits are taken unsigned and then widened, so the sign bit is not spread into the
        // upper half and the negative results and the difference below have room: from the lowest
        // float to the highest is almost 2^32 steps.
        const auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v));
        return bits & 0x80000000 ? 0x80000000 - bits : bits;
    };
    // NaN gets no special case. Its bits lie beyond those of infinity, so a quiet NaN against any
    // number comes out millions of steps apart and fails a limit of 1. Infinity and the largest
    // float count as neighbours.
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Floats spread evenly over [lo, hi], plus the same over [-hi, -lo].
std::vector<float> Spread(float lo, float hi, int count) {
    std::vector<float> out;
    // Both ends are included, so the list holds 2 * (count + 1) values. A range that starts at 0
    // gives both +0 and -0, and one that is symmetric about 0 gives each magnitude more than once.
    for (int i = 0; i <= count; ++i) {
        // Worked in double and rounded to float once. Multiplying by i before dividing lets the
        // last step land on hi: for 0 to 1 it is 0 + 1 * 20000 / 20000 = 1, so the inputs of Asin
        // and Acos reach 1 and never pass it.
        const float v = static_cast<float>(lo + (static_cast<double>(hi) - lo) * i / count);
        out.push_back(v);
        out.push_back(-v);
    }
    return out;
}

// Floats spread evenly over the exponents of [lo, hi] (both positive), both signs.
std::vector<float> Exponents(float lo, float hi, int count) {
    std::vector<float> out;
    // Even steps between the logarithms give each power of ten about as many inputs as the next,
    // where Spread would put nearly all of them near hi. Both bounds must be above 0 for the
    // logarithm to be finite. A hi of 1 has logarithm 0, so that run ends at 1 and stays inside
    // the domain of Asin.
    const double a = std::log(lo), b = std::log(hi);
    for (int i = 0; i <= count; ++i) {
        const float v = static_cast<float>(std::exp(a + (b - a) * i / count));
        out.push_back(v);
        out.push_back(-v);
    }
    return out;
}

struct Unary {
    const char* name;
    std::function<float(float)> ours;
    // Takes and gives double, so the float input arrives unchanged and the result is rounded only
    // once, when it is compared.
    std::function<double(double)> exact;
    std::vector<float> inputs;
};

TEST(EngineOwnMath, WithinAnUlpOfTheTrueValue) {
    // Even steps cover the first few turns and then the larger angles; beyond 1e5 only exponents
    // can be sampled, and there neighbouring floats soon lie further apart than a whole turn, so
    // the reduction of the angle is what is tested. The tiny inputs show whether a result near
    // zero keeps its relative precision.
    const std::vector<float> angles = Spread(0, 20, 20000), wide = Spread(20, 1e5f, 20000),
                             huge = Exponents(1e5f, 3e38f, 4000), small = Exponents(1e-30f, 1, 4000),
                             unit = Spread(0, 1, 20000), any = Exponents(1e-20f, 1e20f, 8000);
    // The first list is taken by value and the copy extended, so lists such as unit and small can
    // be used again in several cases.
    auto join = [](std::vector<float> a, const std::vector<float>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<float> trig = join(join(join(angles, wide), huge), small);
    std::vector<float> positive, exponents = Spread(0, 88, 20000);
    // Log has a finite answer only above 0, and the list holds both signs.
    for (float v : any)
        if (v > 0) positive.push_back(v);
    // Carries on from 88 on both sides, to where results leave the normal floats: e^x passes the
    // largest float at about 88.72, and below about -87.34 it sinks into the subnormals, which Exp
    // must still round to within one step.
    exponents = join(exponents, Spread(88, 103, 2000));
    // The library functions are overloaded, so a lambda is needed to pick the double version of
    // each.
    const std::vector<Unary> cases = {
        {"sin", Mathf::Sin, [](double v) { return std::sin(v); }, trig},
        {"cos", Mathf::Cos, [](double v) { return std::cos(v); }, trig},
        {"tan", Mathf::Tan, [](double v) { return std::tan(v); }, trig},
        {"asin", Mathf::Asin, [](double v) { return std::asin(v); }, join(unit, small)},
        {"acos", Mathf::Acos, [](double v) { return std::acos(v); }, join(unit, small)},
        {"atan", Mathf::Atan, [](double v) { return std::atan(v); }, join(any, angles)},
        {"exp", Mathf::Exp, [](double v) { return std::exp(v); }, exponents},
        {"log", Mathf::Log, [](double v) { return std::log(v); }, positive},
    };
    for (const Unary& c : cases) {
        std::int64_t worst = 0;
        float worstAt = 0;
        for (float x : c.inputs) {
            const float want = static_cast<float>(c.exact(x));
            const std::int64_t d = UlpsApart(c.ours(x), want);
            // Only a strictly greater error replaces the worst, so the message names the first
            // input that reached it.
            if (d > worst) worst = d, worstAt = x;
        }
        // One step is allowed because a true value almost halfway between two floats may be
        // rounded either way by a tiny error. Checking once per function gives one failure instead
        // of thousands.
        EXPECT_LE(worst, 1) << c.name << " at " << worstAt;
    }
}

TEST(EngineOwnMath, TwoArgumentFunctionsWithinAnUlp) {
    std::int64_t worstAtan2 = 0, worstPow = 0;
    // The steps of xs are a third, and the middle one is exactly 0, so Atan2 also meets both
    // signed zeros on either axis. A wrong half plane there would give 0 for pi, a gap far above
    // the limit.
    const std::vector<float> xs = Spread(-50, 50, 300), bases = Exponents(1e-3f, 1e3f, 300),
                             powers = Spread(0, 12, 300);
    for (float y : xs)
        for (float x : xs) {
            const float want = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
            worstAtan2 = std::max(worstAtan2, UlpsApart(Mathf::Atan2(y, x), want));
        }
    for (float b : bases)
        for (float p : powers) {
            // The bases come in both signs, and a negative base to a fractional power is NaN, so
            // the magnitude is used on both sides of the comparison.
            const double exact = std::pow(std::fabs(static_cast<double>(b)), static_cast<double>(p));
            // Keeps the comparison among normal floats, clear of the overflow at about 3.4e38 and
            // the subnormals below about 1.2e-38. The present lists reach about 1000^12 = 1e36 and
            // 0.001^12 = 1e-36.
            if (exact > 3e38 || exact < 1e-37) continue;
            const float want = static_cast<float>(exact);
            worstPow = std::max(worstPow, UlpsApart(Mathf::Pow(std::fabs(b), p), want));
        }
    EXPECT_LE(worstAtan2, 1);
    EXPECT_LE(worstPow, 1);
    // Whole powers of negative bases keep their sign.
    EXPECT_EQ(Mathf::Pow(-2, 3), -8);
    EXPECT_EQ(Mathf::Pow(-2, 2), 4);
    // A power of two, 2^-6, is held exactly by a float, so plain equality is fair here.
    EXPECT_EQ(Mathf::Pow(0.5f, 6), 0.015625f);
}

// The C library's answers where the value is not a plain number.
TEST(EngineOwnMath, EdgesAnswerAsTheCLibraryDoes) {
    struct Edge {
        std::string what;
        float ours, library;
    };
    // Float variables rather than literals, so that the library calls below choose their float
    // versions and the sign of the zero is kept.
    const float z = 0, nz = -0.0f;
    // The sign of a zero decides several answers: atan2(+0, +0) is 0 but atan2(+0, -0) is pi, and
    // 0 to the power -3 is +inf but -0 to the same power is -inf. The two finite exp cases lie
    // just past the float range: e^89 is about 4.5e38 and gives infinity, while e^-104, about
    // 6.8e-46, is less than half the smallest float and gives 0.
    const std::vector<Edge> edges = {
        {"sin -0", Mathf::Sin(nz), std::sin(nz)},
        {"tan -0", Mathf::Tan(nz), std::tan(nz)},
        {"atan -0", Mathf::Atan(nz), std::atan(nz)},
        {"asin -0", Mathf::Asin(nz), std::asin(nz)},
        {"atan +inf", Mathf::Atan(kInf), std::atan(kInf)},
        {"atan -inf", Mathf::Atan(-kInf), std::atan(-kInf)},
        {"atan2 +0 +0", Mathf::Atan2(z, z), std::atan2(z, z)},
        {"atan2 +0 -0", Mathf::Atan2(z, nz), std::atan2(z, nz)},
        {"atan2 -0 -0", Mathf::Atan2(nz, nz), std::atan2(nz, nz)},
        {"atan2 -0 +1", Mathf::Atan2(nz, 1), std::atan2(nz, 1.0f)},
        {"atan2 +1 -0", Mathf::Atan2(1, nz), std::atan2(1.0f, nz)},
        {"atan2 -1 -inf", Mathf::Atan2(-1, -kInf), std::atan2(-1.0f, -kInf)},
        {"atan2 +inf -inf", Mathf::Atan2(kInf, -kInf), std::atan2(kInf, -kInf)},
        {"atan2 +inf +inf", Mathf::Atan2(kInf, kInf), std::atan2(kInf, kInf)},
        {"atan2 -inf 3", Mathf::Atan2(-kInf, 3), std::atan2(-kInf, 3.0f)},
        {"acos 1", Mathf::Acos(1), std::acos(1.0f)},
        {"acos -1", Mathf::Acos(-1), std::acos(-1.0f)},
        {"exp -inf", Mathf::Exp(-kInf), std::exp(-kInf)},
        {"exp +inf", Mathf::Exp(kInf), std::exp(kInf)},
        {"exp 89", Mathf::Exp(89), std::exp(89.0f)},
        {"exp -104", Mathf::Exp(-104), std::exp(-104.0f)},
        {"log 0", Mathf::Log(z), std::log(z)},
        {"log -0", Mathf::Log(nz), std::log(nz)},
        {"log 1", Mathf::Log(1), std::log(1.0f)},
        {"log +inf", Mathf::Log(kInf), std::log(kInf)},
        {"pow 0 -3", Mathf::Pow(z, -3), std::pow(z, -3.0f)},
        {"pow -0 -3", Mathf::Pow(nz, -3), std::pow(nz, -3.0f)},
        {"pow -0 3", Mathf::Pow(nz, 3), std::pow(nz, 3.0f)},
        {"pow -0 2", Mathf::Pow(nz, 2), std::pow(nz, 2.0f)},
        {"pow 0 -inf", Mathf::Pow(z, -kInf), std::pow(z, -kInf)},
        {"pow -1 +inf", Mathf::Pow(-1, kInf), std::pow(-1.0f, kInf)},
        {"pow 0.5 +inf", Mathf::Pow(0.5f, kInf), std::pow(0.5f, kInf)},
        {"pow 2 -inf", Mathf::Pow(2, -kInf), std::pow(2.0f, -kInf)},
        {"pow -inf 3", Mathf::Pow(-kInf, 3), std::pow(-kInf, 3.0f)},
        {"pow -inf 0.5", Mathf::Pow(-kInf, 0.5f), std::pow(-kInf, 0.5f)},
        {"pow -inf -3", Mathf::Pow(-kInf, -3), std::pow(-kInf, -3.0f)},
        {"pow nan 0", Mathf::Pow(kNaN, 0), std::pow(kNaN, 0.0f)},
        {"pow 1 nan", Mathf::Pow(1, kNaN), std::pow(1.0f, kNaN)},
        {"pow 1e10 10", Mathf::Pow(1e10f, 10), std::pow(1e10f, 10.0f)},
    };
    // Bits are compared because == takes -0 and +0 as equal, and a lost sign would go unseen.
    for (const Edge& e : edges)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(e.ours), std::bit_cast<std::uint32_t>(e.library)) << e.what;
    // Kept apart from the edges because NaN has many bit patterns, and which one comes out is not
    // part of the answer.
    const std::vector<std::pair<std::string, float>> nans = {
        {"sin inf", Mathf::Sin(kInf)},  {"cos -inf", Mathf::Cos(-kInf)}, {"tan nan", Mathf::Tan(kNaN)},
        {"asin 1.5", Mathf::Asin(1.5f)}, {"acos -2", Mathf::Acos(-2)},   {"log -1", Mathf::Log(-1)},
        {"pow -2 0.5", Mathf::Pow(-2, 0.5f)}, {"atan2 nan 1", Mathf::Atan2(kNaN, 1)}, {"exp nan", Mathf::Exp(kNaN)},
    };
    for (const auto& [what, v] : nans) EXPECT_TRUE(std::isnan(v)) << what;
}

// The bits every build gives at inputs where an algorithm is most likely
// to differ: zeros, the smallest and largest floats, the floats nearest
// multiples of pi/2, and arguments whose reduction needs many bits of pi.
// A change here changes every recorded game: the build name's simulation
// must change with it.
TEST(EngineOwnMath, KnownBitsAtAwkwardInputs) {
    // Held as bits, so that no decimal text has to be read back and rounded to reach the intended
    // float.
    struct Pair {
        std::uint32_t input, output;
    };
    struct Known {
        const char* name;
        // A plain pointer is enough, as the lambdas in the table capture nothing and convert to
        // it.
        float (*f)(float);
        std::vector<Pair> pairs;
    };
    // Each pair is an input and the output it must give. For the functions of two arguments a
    // lambda fixes one of them, as in x^1.4 and 1.4^x, so that every row takes a single float.
    const Known known[] = {
        {"sin", Mathf::Sin, {{0x00000000, 0x00000000}, {0x80000000, 0x80000000}, {0x00000001, 0x00000001}, {0x00800000, 0x00800000}, {0x0da24260, 0x0da24260}, {0x3f490fdb, 0x3f3504f3}, {0x3f490fdc, 0x3f3504f4}, {0x3fc90fdb, 0x3f800000}, {0xbfc90fdb, 0xbf800000}, {0x40490fdb, 0xb3bbbd2e}, {0x4096cbe4, 0xbf800000}, {0x40c90fdb, 0x343bbd2e}, {0x439d1463, 0x36c55799}, {0x49742400, 0xbeb33259}, {0x4b000000, 0x3edd4fa3}, {0x6f79be45, 0x3f800000}, {0x7149f2ca, 0xbf4a89b0}, {0x7f7fffff, 0xbf0599b3}, {0xff7fffff, 0x3f0599b3}}},
        {"cos", Mathf::Cos, {{0x00000000, 0x3f800000}, {0x80000000, 0x3f800000}, {0x00000001, 0x3f800000}, {0x00800000, 0x3f800000}, {0x0da24260, 0x3f800000}, {0x3f490fdb, 0x3f3504f3}, {0x3f490fdc, 0x3f3504f2}, {0x3fc90fdb, 0xb33bbd2e}, {0xbfc90fdb, 0xb33bbd2e}, {0x40490fdb, 0xbf800000}, {0x4096cbe4, 0x324cde2e}, {0x40c90fdb, 0x3f800000}, {0x439d1463, 0x3f800000}, {0x49742400, 0x3f6fcefd}, {0x4b000000, 0xbf66d965}, {0x6f79be45, 0xb0ddeea9}, {0x7149f2ca, 0xbf1c9222}, {0x7f7fffff, 0x3f5a5f96}, {0xff7fffff, 0x3f5a5f96}}},
        {"tan", Mathf::Tan, {{0x00000000, 0x00000000}, {0x80000000, 0x80000000}, {0x00000001, 0x00000001}, {0x00800000, 0x00800000}, {0x0da24260, 0x0da24260}, {0x3f490fdb, 0x3f800000}, {0x3f490fdc, 0x3f800001}, {0x3fc90fdb, 0xcbae8a4a}, {0xbfc90fdb, 0x4bae8a4a}, {0x40490fdb, 0x33bbbd2e}, {0x4096cbe4, 0xcc9ff26d}, {0x40c90fdb, 0x343bbd2e}, {0x439d1463, 0x36c55799}, {0x49742400, 0xbebf4bb4}, {0x4b000000, 0xbef56c37}, {0x6f79be45, 0xce13a60e}, {0x7149f2ca, 0x3fa5943b}, {0x7f7fffff, 0xbf1c9eca}, {0xff7fffff, 0x3f1c9eca}}},
        {"atan", Mathf::Atan, {{0x00000000, 0x00000000}, {0x80000000, 0x80000000}, {0x00000001, 0x00000001}, {0x0da24260, 0x0da24260}, {0x3a83126f, 0x3a83126c}, {0x3f000000, 0x3eed6338}, {0x3f800000, 0x3f490fdb}, {0xbf800000, 0xbf490fdb}, {0x3fb33333, 0x3f73570a}, {0x42b16666, 0x3fc79e72}, {0xc2cf0000, 0xbfc7d344}, {0x7f7fffff, 0x3fc90fdb}}},
        {"asin", Mathf::Asin, {{0x00000000, 0x00000000}, {0x80000000, 0x80000000}, {0x00000001, 0x00000001}, {0x0da24260, 0x0da24260}, {0x3a83126f, 0x3a831270}, {0x3f000000, 0x3f060a92}, {0x3f800000, 0x3fc90fdb}, {0xbf800000, 0xbfc90fdb}}},
        {"acos", Mathf::Acos, {{0x00000000, 0x3fc90fdb}, {0x80000000, 0x3fc90fdb}, {0x00000001, 0x3fc90fdb}, {0x0da24260, 0x3fc90fdb}, {0x3a83126f, 0x3fc8ef16}, {0x3f000000, 0x3f860a92}, {0x3f800000, 0x00000000}, {0xbf800000, 0x40490fdb}}},
        {"exp", Mathf::Exp, {{0x00000000, 0x3f800000}, {0x80000000, 0x3f800000}, {0x00000001, 0x3f800000}, {0x0da24260, 0x3f800000}, {0x3a83126f, 0x3f8020c9}, {0x3f000000, 0x3fd3094c}, {0x3f800000, 0x402df854}, {0xbf800000, 0x3ebc5ab2}, {0x3fb33333, 0x4081c433}, {0x42b16666, 0x7f7a37fc}, {0xc2cf0000, 0x00000001}, {0x7f7fffff, 0x7f800000}}},
        {"log", Mathf::Log, {{0x00000000, 0xff800000}, {0x80000000, 0xff800000}, {0x00000001, 0xc2ce8ed0}, {0x0da24260, 0xc28a27b5}, {0x3a83126f, 0xc0dd0c55}, {0x3f000000, 0xbf317218}, {0x3f800000, 0x00000000}, {0x3fb33333, 0x3eac4616}, {0x42b16666, 0x408f8740}, {0x7f7fffff, 0x42b17218}}},
        {"x^1.4", [](float x) { return Mathf::Pow(x, 1.4f); }, {{0x00000000, 0x00000000}, {0x00000001, 0x00000000}, {0x0da24260, 0x000002ca}, {0x3a83126f, 0x38845246}, {0x3f000000, 0x3ec20300}, {0x3f800000, 0x3f800000}, {0x3fb33333, 0x3fcd0445}, {0x42b16666, 0x44055cbe}, {0x7f7fffff, 0x7f800000}}},
        {"1.4^x", [](float x) { return Mathf::Pow(1.4f, x); }, {{0x00000000, 0x3f800000}, {0x80000000, 0x3f800000}, {0x00000001, 0x3f800000}, {0x0da24260, 0x3f800000}, {0x3a83126f, 0x3f800b07}, {0x3f000000, 0x3f97739f}, {0x3f800000, 0x3fb33333}, {0xbf800000, 0x3f36db6e}, {0x3fb33333, 0x3fcd0445}, {0x42b16666, 0x550530f8}, {0xc2cf0000, 0x265883f2}, {0x7f7fffff, 0x7f800000}}},
        {"atan2(x, -1)", [](float x) { return Mathf::Atan2(x, -1); }, {{0x00000000, 0x40490fdb}, {0x80000000, 0xc0490fdb}, {0x00000001, 0x40490fdb}, {0x0da24260, 0x40490fdb}, {0x3a83126f, 0x4048ff78}, {0x3f000000, 0x402b6374}, {0x3f800000, 0x4016cbe4}, {0xbf800000, 0xc016cbe4}, {0x3fb33333, 0x400c3a18}, {0x42b16666, 0x3fca8143}, {0xc2cf0000, 0xbfca4c71}, {0x7f7fffff, 0x3fc90fdb}}},
    };
    for (const Known& k : known)
        for (const Pair& p : k.pairs) {
            const float x = std::bit_cast<float>(p.input);
            // An expectation rather than an assertion, so one run lists every input whose bits
            // have changed, with its value and its bits in hex to find it in the table.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(k.f(x)), p.output) << k.name << " of " << x << std::hex << " (0x" << p.input << ")";
        }
}

}  // namespace
