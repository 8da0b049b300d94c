#pragma once
// The number formats labels use, independent of the machine's locale: "." is always the decimal
// point and "," the thousands separator.
//
//   FormatNumber(1234567, "n0")   -> "1,234,567"
//   FormatNumber(12.5f, "F2")     -> "12.50"
//   RoundHalfToEven(12.5f)        -> 12.0f
//
// Formats: "F" + digits (fixed point, no grouping; "F" alone means two decimals), "N" + digits
// (the same with thousands grouped by ","), either letter in either case, 0 to 99 digits. An empty
// format gives the shortest text that reads back to the same value. Any other format is a
// configuration mistake: it is logged as a warning and the shortest text is given.
//
// Rounding. A value is first taken as its shortest decimal form (the digits that read back to the
// same float or double), so 2.675f is the decimal 2.675 and 0.1 is 0.1, as a designer typed them.
// - The formats round a half away from zero: "F0" of 2.5 is "3", of -2.5 is "-3"; "F2" of 2.675f is
//   "2.68"; "n0" of 1234.5 is "1,235". Halves are rare on screen (prices are whole numbers), and
//   when one does show, away from zero is how people round by hand.
// - RoundHalfToEven rounds a half to the even neighbour (banker's rounding): 12.5 -> 12, 13.5 -> 14,
//   2.675 to two decimals -> 2.68, 2.665 -> 2.66. The slider's step grid asks for exactly this rule
//   ("round(value / step)", halves to the even integer), which is why it is a separate helper and
//   not what the formats do.
// - A value that rounds to zero shows without a sign ("-0.001" in "F2" is "0.00").
// - NaN shows as "NaN", infinities as "Infinity" and "-Infinity".
#include <concepts>
#include <string>
#include <string_view>

namespace eng::ui {

enum class Midpoint { AwayFromZero, ToEven };

std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(float value, std::string_view format);
std::string FormatNumber(long long value, std::string_view format);
std::string FormatNumber(unsigned long long value, std::string_view format);
// Integers are formatted exactly, however large.
template <std::integral I>
    requires(!std::same_as<I, bool>)
std::string FormatNumber(I value, std::string_view format) {
    if constexpr (std::signed_integral<I>)
        return FormatNumber(static_cast<long long>(value), format);
    else
        return FormatNumber(static_cast<unsigned long long>(value), format);
}

// Fixed point with the given number of decimals (clamped to 0..99), optionally grouped.
std::string FormatFixed(double value, int decimals, bool groupThousands = false,
                        Midpoint midpoint = Midpoint::AwayFromZero);
std::string FormatFixed(float value, int decimals, bool groupThousands = false,
                        Midpoint midpoint = Midpoint::AwayFromZero);

// Rounds to the given number of decimals (clamped to 0..99), a half to the even neighbour.
double RoundHalfToEven(double value, int decimals = 0);
float RoundHalfToEven(float value, int decimals = 0);

}  // namespace eng::ui
