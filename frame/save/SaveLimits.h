#pragma once
// Size limits of the save file, far above what any player reaches, so that an edited or damaged
// file cannot take the memory or the time of a start. A file past one is refused whole; a save
// that would write past one is not written, so every file the game writes loads again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/JsonDocument.h"

namespace offroad {

namespace SaveLimits {
// The enciphered file.
inline constexpr std::uintmax_t maxFileBytes = 16u * 1024u * 1024u;
// The JSON text a save enciphers: the cipher's padding adds at most one block of 16 bytes.
inline constexpr std::uintmax_t maxTextBytes = maxFileBytes - 16u;
// JSON values in the text, counted before it is parsed.
inline constexpr size_t maxValues = 2'000'000;
// Entries of any one list, and of all lists together.
inline constexpr size_t maxListEntries = 10'000;
inline constexpr size_t maxAllListEntries = 250'000;

// An upper bound on the values in a JSON text, counting no further than limit.
size_t CountValuesUpTo(std::string_view text, size_t limit);
// Empty when every list is within the limits, else why not.
std::string CheckLists(const eng::JsonNode& root);
// Parses a text read from a save file into document: empty when it is JSON within the limits on
// values and lists, else why not (errorOffset where the text stops being JSON, else 0).
std::string Parse(std::string_view text, eng::JsonDocument& document, size_t& errorOffset);
// Empty when a save file enciphering this text would be read back, else why not.
std::string CheckWritten(std::string_view text);
}  // namespace SaveLimits

}  // namespace offroad
