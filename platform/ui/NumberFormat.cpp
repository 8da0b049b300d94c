/*
 * Formats and rounds numbers on their decimal digits instead of with binary arithmetic. A value
 * becomes a Decimal, from its shortest round-trip text or from an integer's digits; Round cuts
 * that to the wanted place, and Fixed writes it out with padding zeros and separators. The format
 * string is parsed separately, and the shortest text serves both the empty format and an unknown
 * one. NaN and infinities are turned aside before any digits are taken.
 */
#include "platform/ui/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"

namespace eng::ui {

namespace {

// value = (negative ? -1 : 1) * 0.d1 d2 d3 ... * 10^exponent, with d1 != 0 and no trailing zeros;
// zero has no digits. Rounding on these digits is what lets a half be a half: 2.675f has no exact
// binary form, but its shortest decimal form ends in 5.
struct Decimal {
    bool negative = false;
    std::string digits;
    // Where the point stands relative to the first digit: 12.5 is "125" with exponent 2, 0.05 is
    // "5" with exponent -1.
    int exponent = 0;

    void Trim() {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        size_t lead = 0;
        while (lead < digits.size() && digits[lead] == '0') ++lead;
        digits.erase(0, lead);
        // Each leading zero dropped moves the point by one: "050" with exponent 3 becomes "5" with
        // exponent 2, still 50.
        exponent -= static_cast<int>(lead);
        if (digits.empty()) exponent = 0;
    }
};

enum class Special { None, NaN, PositiveInfinity, NegativeInfinity };

template <class F>
Special Classify(F value) {
    if (std::isnan(value)) return Special::NaN;
    if (std::isinf(value)) return value > 0 ? Special::PositiveInfinity : Special::NegativeInfinity;
    return Special::None;
}

std::string SpecialText(Special s) {
    switch (s) {
        case Special::NaN: return "NaN";
        case Special::PositiveInfinity: return "Infinity";
        case Special::NegativeInfinity: return "-Infinity";
        case Special::None: break;
    }
    return {};
}

template <class F>
Decimal FromFloating(F value) {
    Decimal d;
    // signbit also catches -0.0, which a comparison with zero would miss; the text below is made
    // from the absolute value and has no sign.
    d.negative = std::signbit(value);
    char buffer[64];
    // Shortest round-trip digits in the form d.ddde[+-]x.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    if (ec != std::errc()) return d;
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    int exp10 = 0;
    // from_chars accepts a minus but not a plus, so a plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exp10);
    // Scientific form has one digit before the point and Decimal has none, hence the extra one:
    // 12.5 is 1.25e+01, so "125" with exponent 2.
    d.exponent = exp10 + 1;
    d.Trim();
    return d;
}

Decimal FromInteger(bool negative, unsigned long long magnitude) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    d.exponent = static_cast<int>(d.digits.size());
    d.Trim();
    return d;
}

// Keeps `decimals` digits after the point.
void Round(Decimal& d, int decimals, Midpoint midpoint) {
    if (d.digits.empty()) return;
    // How many leading digits survive. For 2.675 to two decimals it is 1 + 2 = 3: "267" stays, and
    // the 5 is the first digit dropped.
    const long keep = static_cast<long>(d.exponent) + decimals;
    const long size = static_cast<long>(d.digits.size());
    if (keep >= size) return;
    if (keep < 0) {  // below a tenth of the last kept place: nowhere near a half
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const char first = d.digits[static_cast<size_t>(keep)];
    // There are no trailing zeros, so any digit after a 5 puts the value above the half, and a 5
    // in last place is exactly the half.
    const bool beyondHalf = first > '5' || (first == '5' && size > keep + 1);
    const bool exactHalf = first == '5' && size == keep + 1;
    // With no digit kept the neighbour below is zero, which is even: 0.5 under ToEven goes to 0.
    const bool lastKeptOdd = keep > 0 && ((d.digits[static_cast<size_t>(keep - 1)] - '0') % 2 == 1);
    const bool up = beyondHalf || (exactHalf && (midpoint == Midpoint::AwayFromZero || lastKeptOdd));
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // Carries through nines. 9.99 to one decimal keeps "99", which turns to "00", gets a 1 in
        // front and exponent 2, and is trimmed to "1", that is 10. With keep at 0 the loop is
        // skipped and the 1 is simply inserted, as for 0.6 to 1.
        long i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    d.Trim();
}

// Places outside the stored digits read as zero, both the trimmed ones at the end and those
// between the point and the first digit.
char DigitAt(const Decimal& d, long index) {
    return index >= 0 && index < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

std::string Fixed(Decimal d, int decimals, bool group, Midpoint midpoint) {
    decimals = std::clamp(decimals, 0, 99);
    Round(d, decimals, midpoint);
    std::string integer;
    for (long i = 0; i < d.exponent; ++i) integer.push_back(DigitAt(d, i));
    if (integer.empty()) integer = "0";
    std::string out;
    if (d.negative && !d.digits.empty()) out.push_back('-');
    if (group) {
        const size_t n = integer.size();
        for (size_t i = 0; i < n; ++i) {
            // A comma goes wherever the digits still to come are a multiple of three: in 1234567,
            // before the second and the fifth digit.
            if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
            out.push_back(integer[i]);
        }
    } else {
        out += integer;
    }
    if (decimals > 0) {
        out.push_back('.');
        // For 0.05 with two decimals the indexes are -1 and 0, giving '0' and '5'.
        for (long i = 0; i < decimals; ++i) out.push_back(DigitAt(d, d.exponent + i));
    }
    return out;
}

struct FormatCode {
    enum Kind { Shortest, Fixed, Number } kind = Shortest;
    int decimals = 0;
};

bool ParseFormat(std::string_view format, FormatCode& code) {
    if (format.empty()) {
        code.kind = FormatCode::Shortest;
        return true;
    }
    const char letter = format[0];
    if (letter == 'F' || letter == 'f') code.kind = FormatCode::Fixed;
    else if (letter == 'N' || letter == 'n') code.kind = FormatCode::Number;
    else return false;
    const std::string_view digits = format.substr(1);
    if (digits.empty()) {
        code.decimals = 2;
        return true;
    }
    // Two digits at most, which keeps n within 99. After a false return, code may be half filled
    // and must not be used.
    if (digits.size() > 2) return false;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    code.decimals = n;
    return true;
}

template <class F>
std::string Shortest(F value) {
    char buffer[64];
    // Without a given form, to_chars picks fixed or scientific, whichever is shorter, so 1e30
    // gives "1e+30".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return {};
    return std::string(buffer, end);
}

std::string WithFormat(const Decimal& d, std::string_view format, std::string shortest) {
    FormatCode code;
    if (!ParseFormat(format, code)) {
        Log::Warning("Unknown number format \"" + std::string(format) + "\"");
        return shortest;
    }
    switch (code.kind) {
        case FormatCode::Shortest: return shortest;
        case FormatCode::Fixed: return Fixed(d, code.decimals, false, Midpoint::AwayFromZero);
        case FormatCode::Number: return Fixed(d, code.decimals, true, Midpoint::AwayFromZero);
    }
    return shortest;
}

template <class F>
std::string FormatFloating(F value, std::string_view format) {
    // Must come first: FromFloating looks for the 'e' of the exponent, which the text of an
    // infinity does not have.
    if (const Special s = Classify(value); s != Special::None) return SpecialText(s);
    return WithFormat(FromFloating(value), format, Shortest(value));
}

template <class F>
F RoundEven(F value, int decimals) {
    if (Classify(value) != Special::None) return value;
    Decimal d = FromFloating(value);
    Round(d, std::clamp(decimals, 0, 99), Midpoint::ToEven);
    // A result of zero keeps the sign of the input, so -0.3 becomes -0.0.
    if (d.digits.empty()) return std::copysign(F(0), value);
    // Reading the rounded digits back gives the nearest F to that decimal, with no error from
    // scaling by powers of ten: 12.5 becomes "0.12e2" and then 12.
    const std::string text = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent);
    F out{};
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) { return FormatFloating(value, format); }
// Kept apart from the double version because widening 2.675f first would give digits starting
// 2.67499, and the half would be lost.
std::string FormatNumber(float value, std::string_view format) { return FormatFloating(value, format); }

std::string FormatNumber(long long value, std::string_view format) {
    // Negated as unsigned, since the smallest long long has no positive counterpart and negating
    // it directly would overflow.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return WithFormat(FromInteger(value < 0, magnitude), format, std::to_string(value));
}

std::string FormatNumber(unsigned long long value, std::string_view format) {
    return WithFormat(FromInteger(false, value), format, std::to_string(value));
}

std::string FormatFixed(double value, int decimals, bool groupThousands, Midpoint midpoint) {
    if (const Special s = Classify(value); s != Special::None) return SpecialText(s);
    return Fixed(FromFloating(value), decimals, groupThousands, midpoint);
}

std::string FormatFixed(float value, int decimals, bool groupThousands, Midpoint midpoint) {
    if (const Special s = Classify(value); s != Special::None) return SpecialText(s);
    return Fixed(FromFloating(value), decimals, groupThousands, midpoint);
}

double RoundHalfToEven(double value, int decimals) { return RoundEven(value, decimals); }
float RoundHalfToEven(float value, int decimals) { return RoundEven(value, decimals); }

}  // namespace eng::ui
