#pragma once
// Numbers a person types on the command line or in a script: plain decimals only. strtod alone
// would also take "nan", "inf", hexadecimal ("0x2"), leading spaces and signs, and the game would
// then wait for a time that never comes.
#include <string_view>

namespace offroad {

// Seconds of game time a flag or a script line may name.
constexpr double kMaxScriptSeconds = 1000000.0;

// Digits with an optional fraction and exponent ("2", "0.5", ".5", "1e3"), from 0 to
// kMaxScriptSeconds.
bool ParseSeconds(std::string_view text, double& out);
// Digits only, no larger than max.
bool ParseWholeNumber(std::string_view text, unsigned long long max, unsigned long long& out);

}  // namespace offroad
