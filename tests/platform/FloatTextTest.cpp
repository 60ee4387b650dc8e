// The game's own shortest float text stands in for std::to_chars, which the
// browser build's standard library lacks: recordings must read back to the
// same bits, and labels and recordings must read the same on every build.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/FloatText.h"

namespace {

std::string ToChars(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("error");
}

// A spread over every float's bit pattern, every power of two (where the
// floats below are twice as close as those above) and the whole numbers
// that to_chars writes out in full.
TEST(FloatText, WritesWhatToCharsWritesAndReadsBack) {
    int differ = 0;
    auto check = [&](float v) {
        const std::string ours = FloatText::Shortest(v);
        if (ours != ToChars(v) && ++differ <= 10) {
            ADD_FAILURE() << ToChars(v) << " written as " << ours;
        }
        if (std::isfinite(v)) {
            EXPECT_EQ(std::strtof(ours.c_str(), nullptr), v) << ours;
        }
    };
    for (std::uint64_t bits = 0; bits < 0x100000000ull; bits += 9973) check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    for (int k = -149; k < 128; ++k) {
        check(std::ldexp(1.0f, k));
        check(-std::ldexp(1.0f, k));
    }
    for (float v : {0.0f, -0.0f, 0.1f, 0.5f, 1.0f, 100.0f, 1e7f, 33565872.0f, 123456792.0f, 1e-5f, 0.0001f, 3.4028235e38f})
        check(v);
}

TEST(FloatText, NamesTheValuesThatAreNotNumbers) {
    EXPECT_EQ(FloatText::Shortest(INFINITY), "inf");
    EXPECT_EQ(FloatText::Shortest(-INFINITY), "-inf");
    EXPECT_EQ(FloatText::Shortest(NAN), "nan");
}

}  // namespace
