#pragma once
// The region dropdown's entries and choice: "AUTO (Best ping)" first, then each region by its
// display name and ping, and the setting "MP_Region" that remembers the choice.
#include <string>
#include <vector>

#include "multiplayer/session/MultiplayerManager.h"

namespace offroad {

inline constexpr const char* kAutoRegionEntry = "AUTO (Best ping)";
inline constexpr const char* kRegionSetting = "MP_Region";
inline constexpr const char* kDefaultRegion = "us";

std::vector<std::string> RegionEntries(const std::vector<eng::net::RegionPing>& regions,
                                       const std::vector<MPRegionInfo>& names);
// The entry the stored text selects: 0 for "auto" or a region no longer listed.
int RegionEntryOf(const std::vector<eng::net::RegionPing>& regions, const std::string& stored);
// The region code of an entry, "auto" for entry 0 or without a list.
std::string RegionOfEntry(const std::vector<eng::net::RegionPing>& regions, int entry);

}  // namespace offroad
