/*
 * Pins down how numbers turn into text and how halves are rounded. FormatNumber takes a letter and
 * a count of decimals, with n for digits grouped in threes and F for no grouping, and sends halves
 * away from zero. FormatFixed takes such choices as arguments, and RoundHalfToEven returns a
 * number instead of text. Halves are judged on the value's shortest decimal form, not on its
 * binary expansion.
 */
#include "platform/ui/NumberFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace eng::ui {
namespace {

struct FormatCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(NumberFormat, GroupedAmounts) {
    const FormatCase cases[] = {
        {0, "n0", "0"},
        {7, "n0", "7"},
        {999, "n0", "999"},
        {1000, "n0", "1,000"},
        {12500, "n0", "12,500"},
        {999999, "n0", "999,999"},
        {1000000, "n0", "1,000,000"},
        {1234567.4, "n0", "1,234,567"},
        {999999.5, "n0", "1,000,000"},  // the carry runs into a new group
        {-1234, "n0", "-1,234"},
        {-999.5, "n0", "-1,000"},
        {1234.5678, "N2", "1,234.57"},
        {-0.4, "n0", "0"},  // rounds to zero: no sign
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(NumberFormat, FixedPoint) {
    const FormatCase cases[] = {
        {0, "F2", "0.00"},
        {12.5, "F2", "12.50"},
        {0.01, "F2", "0.01"},
        {0.005, "F2", "0.01"},      // a half in decimal: away from zero
        {-0.005, "F2", "-0.01"},
        {0.0049, "F2", "0.00"},
        {-0.001, "F2", "0.00"},
        {1234567.891, "F2", "1234567.89"},  // no grouping
        {99.995, "F2", "100.00"},
        {134.04, "F0", "134"},
        {2.5, "F0", "3"},
        {3.5, "F0", "4"},
        {-2.5, "F0", "-3"},
        {0.5, "F0", "1"},
        {0.49999, "F0", "0"},
        {1e-9, "F2", "0.00"},
        {1.25, "f1", "1.3"},
        {7, "F", "7.00"},  // "F" alone: two decimals
        {1.5, "F3", "1.500"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(NumberFormat, FloatsAreReadAsTheirShortestDecimalForm) {
    // 2.675f is 2.67499995... in binary; as typed it is a half and goes up.
    EXPECT_EQ(FormatNumber(2.675f, "F2"), "2.68");
    // As a float this is about 1.004999995, so widening it to double before rounding would give
    // 1.00.
    EXPECT_EQ(FormatNumber(1.005f, "F2"), "1.01");
    EXPECT_EQ(FormatNumber(0.1f, "F2"), "0.10");
    EXPECT_EQ(FormatNumber(74.6f / 0.746f, "F0"), "100");
    // A float slider value on the 0.01 grid, off by an ulp, still shows its two decimals.
    EXPECT_EQ(FormatNumber(0.29000002f, "F2"), "0.29");
    EXPECT_EQ(FormatNumber(16777216.0f, "n0"), "16,777,216");
}

TEST(NumberFormat, IntegersAreExact) {
    EXPECT_EQ(FormatNumber(12500, "n0"), "12,500");
    EXPECT_EQ(FormatNumber(-5, "F2"), "-5.00");
    // The magnitude of LLONG_MIN does not fit in a long long, so it cannot be had by negating the
    // value in that type.
    EXPECT_EQ(FormatNumber(LLONG_MIN, "n0"), "-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatNumber(ULLONG_MAX, "n0"), "18,446,744,073,709,551,615");
    // This is 2^53 + 1; a trip through double would end it in 2 instead of 3.
    EXPECT_EQ(FormatNumber(9007199254740993LL, "F0"), "9007199254740993");  // not a double
    // A small unsigned type prints as a number, not as a character.
    EXPECT_EQ(FormatNumber(static_cast<unsigned char>(200), "n0"), "200");
    EXPECT_EQ(FormatNumber(42, ""), "42");
}

TEST(NumberFormat, SpecialValues) {
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "F2"), "NaN");
    EXPECT_EQ(FormatNumber(std::numeric_limits<float>::infinity(), "n0"), "Infinity");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "F0"), "-Infinity");
    // The zeros come from the shortest form, 1e300; the exact binary value has other digits.
    EXPECT_EQ(FormatNumber(1e300, "F0"), "1" + std::string(300, '0'));
    EXPECT_EQ(FormatNumber(5e-324, "F2"), "0.00");
}

TEST(NumberFormat, ShortestWithoutFormat) {
    EXPECT_EQ(FormatNumber(0.1f, ""), "0.1");
    EXPECT_EQ(FormatNumber(12.5, ""), "12.5");
}

TEST(NumberFormat, UnknownFormatWarnsAndFallsBack) {
    const char* bad[] = {"X4", "D", "F100", "n-1", "F2x", "0.00"};
    for (const char* format : bad) {
        // A fresh capture for each format keeps an earlier warning from satisfying the check. A
        // bad format is refused whole: F2x prints 1.5, where its leading F2 would have given 1.50.
        LogCapture log;
        EXPECT_EQ(FormatNumber(1.5, format), "1.5") << format;
        EXPECT_TRUE(log.Has(LogLevel::Warning, std::string("Unknown number format \"") + format + "\"")) << format;
    }
}

TEST(NumberFormat, FormatFixedOptions) {
    // 1234.5 is a tie: by default it goes away from zero to 1235, while ToEven picks 1234. A
    // negative count of decimals, as in the -3 case below, acts as 0.
    EXPECT_EQ(FormatFixed(1234.5, 0, true), "1,235");
    EXPECT_EQ(FormatFixed(1234.5, 0, true, Midpoint::ToEven), "1,234");
    EXPECT_EQ(FormatFixed(0.125, 2, false, Midpoint::ToEven), "0.12");
    EXPECT_EQ(FormatFixed(0.125, 2, false, Midpoint::AwayFromZero), "0.13");
    EXPECT_EQ(FormatFixed(2.0, -3), "2");
    EXPECT_EQ(FormatFixed(2.5f, 0), "3");
}

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(NumberFormat, RoundHalfToEven) {
    // A tie goes to the even last digit in decimal: 2.675 gives 2.68 and 2.665 gives 2.66, though
    // neither is an exact half in binary.
    const RoundCase cases[] = {
        {12.5, 0, 12},   {13.5, 0, 14},  {0.5, 0, 0},     {1.5, 0, 2},     {2.5, 0, 2},
        {-2.5, 0, -2},   {-3.5, 0, -4},  {2.4999, 0, 2},  {2.5001, 0, 3},  {-0.5, 0, -0.0},
        {2.675, 2, 2.68}, {2.665, 2, 2.66}, {0.125, 2, 0.12}, {0.135, 2, 0.14}, {1234.5678, 2, 1234.57},
        {9.5, 0, 10},    {99.5, 0, 100}, {0.0, 3, 0.0},   {7.0, 2, 7.0},   {1e-7, 2, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfToEven(c.value, c.decimals), c.expected) << c.value << " @" << c.decimals;
        EXPECT_EQ(RoundHalfToEven(static_cast<float>(c.value), c.decimals), static_cast<float>(c.expected))
            << c.value << " @" << c.decimals << " (float)";
    }
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the table cannot show the sign of a zero; signbit
    // does.
    EXPECT_TRUE(std::signbit(RoundHalfToEven(-0.25, 0)));
    EXPECT_TRUE(std::isnan(RoundHalfToEven(std::nan(""), 1)));
}

TEST(NumberFormat, RoundHalfToEvenAgreesWithTheFloatingPointRuleForWholeNumbers) {
    // For whole numbers the decimal route must match the hardware's ties-to-even exactly.
    for (int i = -4000; i <= 4000; ++i) {
        // Quarters are exact in binary, so real ties turn up: i = 10 is 2.5 and goes to 2.
        // nearbyint follows the current rounding mode, which is ties-to-even unless changed.
        const double v = i * 0.25;
        EXPECT_EQ(RoundHalfToEven(v), std::nearbyint(v)) << v;
        EXPECT_EQ(RoundHalfToEven(static_cast<float>(v)), std::nearbyint(static_cast<float>(v))) << v;
    }
    // The edges: the largest double below 0.5, where adding 0.5 and cutting off would give 1; a
    // tie just below 2^52, from which point doubles hold no fraction; and 1e20, too big for a
    // 64-bit integer.
    for (double v : {0.49999999999999994, 4503599627370495.5, 4503599627370497.0, 1e20})
        EXPECT_EQ(RoundHalfToEven(v), std::nearbyint(v)) << v;
}

}  // namespace
}  // namespace eng::ui
