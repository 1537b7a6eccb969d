// The number texts against the standard library's to_chars and from_chars, in the form each caller uses:
// stored files must come out byte for byte as they did.
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::NumberText::Read;

std::vector<double> Doubles() {
    // Edge cases come first: both zeros, the smallest subnormal 5e-324, the largest finite value,
    // and powers of ten around 1e22, the last one a double holds exactly. 9007199254740993 is 2^53
    // + 1, which a double cannot hold, so it is stored as a neighbour.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.1,
                                  2.5,
                                  1e21,
                                  1e22,
                                  1e23,
                                  100.0,
                                  1e15,
                                  1e16,
                                  1e17,
                                  1e-5,
                                  1e-7,
                                  123456,
                                  0.001,
                                  5e-324,
                                  3.14159265358979,
                                  -63908232000.123,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  1234567.0,
                                  9007199254740993.0,
                                  0.3};
    // A fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 3000; ++i) {
        // Random bits reach all magnitudes and both signs, which a uniform range would hardly do.
        // Some patterns are infinities or NaNs, and those are left out.
        double v = std::bit_cast<double>(rng());
        if (std::isfinite(v)) values.push_back(v);
        // Numbers of everyday size: times, versions, coordinates.
        values.push_back(std::ldexp(static_cast<double>(rng() % 1000000), static_cast<int>(rng() % 60) - 40));
        values.push_back(static_cast<double>(rng() % 100000) / 100.0);
    }
    return values;
}

std::vector<float> Floats() {
    std::vector<float> values = {0.0f,   -0.0f,      1.0f,        0.1f,  59.99f, 1e-7f, 3.4e38f,
                                 1e-45f, 1234567.0f, 12345678.0f, 1e10f, 0.5f,   60.0f, 299.75f};
    std::mt19937 rng(5);
    for (int i = 0; i < 3000; ++i) {
        float v = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (std::isfinite(v)) values.push_back(v);
        // Thousandths from 0 to 599.999: 299750 gives 299.75.
        values.push_back(static_cast<float>(rng() % 600000) / 1000.0f);
    }
    return values;
}

// The expected text. With no format arguments this is to_chars' shortest form; otherwise they pass
// straight through, as in (fixed, 2).
template <class T, class... Format>
std::string Std(T value, Format... format) {
    // The longest text is the largest double in fixed form: 309 digits, a point and two decimals,
    // with one more place for a sign, so 400 is enough.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    EXPECT_EQ(ec, std::errc());
    // to_chars writes no terminating NUL, so the string is built from the end pointer.
    return std::string(buffer, end);
}

// Analytics parameters and crash-report times: the shortest form of a double.
TEST(NumberText, ShortestDoubleIsToCharsShortest) {
    // ASSERT stops at the first mismatch instead of printing thousands, and the bit pattern names
    // the exact value.
    for (double v : Doubles()) ASSERT_EQ(engine::NumberText::Shortest(v), Std(v)) << std::bit_cast<uint64_t>(v);
}

// Stored floats (JSON saves of obscured values): the shortest form of a float.
TEST(NumberText, ShortestFloatIsToCharsShortest) {
    // A float needs its own shortest form: 0.1f is "0.1", but widened to double it would be
    // 0.10000000149011612.
    for (float v : Floats()) ASSERT_EQ(engine::NumberText::Shortest(v), Std(v)) << std::bit_cast<uint32_t>(v);
}

// The level save's time left: seven significant digits of a float.
TEST(NumberText, GeneralSevenDigitsOfAFloatIsToCharsGeneral) {
    // Seven digits also decide the notation: 59.99f stays "59.99", while 12345678 needs eight and
    // becomes "1.234568e+07".
    for (float v : Floats()) ASSERT_EQ(engine::NumberText::General(v, 7), Std(v, std::chars_format::general, 7)) << v;
}

// A board's JSON: two decimals.
TEST(NumberText, FixedTwoDecimalsIsToCharsFixed) {
    // Small values keep both decimals and the sign: 0.001 gives "0.00" and -0.0 gives "-0.00".
    for (double v : Doubles()) ASSERT_EQ(engine::NumberText::Fixed(v, 2), Std(v, std::chars_format::fixed, 2)) << v;
}

// Remote values, JSON numbers in strings, version numbers, the save's numbers in strings: reading.
TEST(NumberText, ReadStopsAndFailsWhereFromCharsDoes) {
    // Texts that fail, stop early or overflow: "+1" and " 1" are refused, "0x10" reads 0 and stops
    // at the x, "1e" reads 1 and stops at the e. The last two hold a NUL, so they need explicit
    // lengths, and their literals are split so that the digit does not join the octal escape.
    std::vector<std::string> texts = {"1",
                                      "-2.5",
                                      "+1",
                                      " 1",
                                      "0x10",
                                      "-0x1p3",
                                      "1e400",
                                      "-1e400",
                                      "1e-400",
                                      "inf",
                                      "-inf",
                                      "INF",
                                      "infinity",
                                      "nan",
                                      "nan(12)",
                                      ".5",
                                      "5.",
                                      "1e",
                                      "1e+",
                                      "abc",
                                      "",
                                      "-",
                                      "1.5abc",
                                      "4.9e-324",
                                      "2.2250738585072011e-308",
                                      "0.10",
                                      "1,5",
                                      "--1",
                                      "0.12.3",
                                      "12e3x",
                                      std::string("\0"
                                                  "1",
                                                  2),
                                      std::string("1\0"
                                                  "2",
                                                  3)};
    for (double v : Doubles()) texts.push_back(Std(v));
    for (const std::string& text : texts) {
        // Both start at 7 because from_chars leaves its value alone on failure; after "abc" both
        // must still be 7.
        double ours = 7, theirs = 7;
        const char* first = text.data();
        const auto mine = Read(first, first + text.size(), ours);
        const auto std = std::from_chars(first, first + text.size(), theirs);
        EXPECT_EQ(mine.ec, std.ec) << '"' << text << '"';
        // The stopping place counts as much as the value, since a caller can use it to spot
        // trailing text: "0.12.3" must stop at offset 4.
        EXPECT_EQ(mine.ptr - first, std.ptr - first) << '"' << text << '"';
        // NaN equals nothing, itself included, so it gets its own check. Other values are compared
        // as bits, which tells -0.0 from 0.0.
        if (std::isnan(theirs)) EXPECT_TRUE(std::isnan(ours)) << '"' << text << '"';
        else EXPECT_EQ(std::bit_cast<uint64_t>(ours), std::bit_cast<uint64_t>(theirs)) << '"' << text << '"';
    }
}

}  // namespace
