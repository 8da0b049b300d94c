#pragma once
// Fitting a save's JSON text to the save limits by cutting its longest lists: every list keeps at
// most its first `cap` entries, so the lists a player really has (a few vehicles, tens of parts)
// keep everything while a list blown up by an edited file loses its tail.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace offroad {

namespace ListCap {
// The largest cap under which the text, as Cut gives it, passes SaveLimits::CheckWritten; none
// when even empty lists do not. The text must be JSON within the double range, as a save writes.
std::optional<size_t> LargestThatFits(std::string_view text);
// The text with every list, however deep, cut to its first cap entries.
std::string Cut(std::string_view text, size_t cap);
}  // namespace ListCap

}  // namespace offroad
