#pragma once
// Size limits of the save file, far above what any player reaches, so that an edited or damaged
// file cannot take the memory or the time of a start. A file past one is refused whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/JsonDocument.h"

namespace offroad {

namespace SaveLimits {
// The enciphered file.
inline constexpr std::uintmax_t maxFileBytes = 16u * 1024u * 1024u;
// JSON values in the text, counted before it is parsed.
inline constexpr size_t maxValues = 2'000'000;
// Entries of any one list, and of all lists together.
inline constexpr size_t maxListEntries = 10'000;
inline constexpr size_t maxAllListEntries = 250'000;

// An upper bound on the values in a JSON text, counting no further than limit.
size_t CountValuesUpTo(std::string_view text, size_t limit);
// Empty when every list is within the limits, else why not.
std::string CheckLists(const eng::JsonNode& root);
}  // namespace SaveLimits

}  // namespace offroad
