/*
 * Checks the characters of a typed number before working out its value: ParseSeconds leaves the
 * conversion to strtod, ParseWholeNumber adds up the digits itself. Both write out only on
 * success, so a caller's default survives a refused text.
 */
#include "app/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace offroad {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

// The plain decimal form, checked before strtod sees the text.
bool IsPlainDecimal(std::string_view text) {
    size_t at = SkipDigits(text, 0);
    bool digits = at > 0;
    // Digits on one side of the point are enough: "2." and ".5" pass, "." does not.
    if (at < text.size() && text[at] == '.') {
        const size_t fraction = SkipDigits(text, at + 1);
        digits = digits || fraction > at + 1;
        at = fraction;
    }
    if (!digits) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const size_t exponent = SkipDigits(text, at);
        if (exponent == at) return false;
        at = exponent;
    }
    return at == text.size();
}
}  // namespace

bool ParseSeconds(std::string_view text, double& out) {
    if (!IsPlainDecimal(text)) return false;
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    // "1e999" has a plain form but converts to infinity, and is refused here.
    if (!std::isfinite(value) || value < 0.0 || value > kMaxScriptSeconds) return false;
    out = value;
    return true;
}

bool ParseWholeNumber(std::string_view text, unsigned long long max, unsigned long long& out) {
    if (text.empty() || SkipDigits(text, 0) != text.size()) return false;
    unsigned long long value = 0;
    for (char c : text) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so value cannot wrap. With max 255 and value 25, digit 6
        // gives (255 - 6) / 10 = 24 and is refused; digit 5 gives 25 and passes.
        if (digit > max || value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

}  // namespace offroad
