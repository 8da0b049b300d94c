/*
 * Translates between the region list and dropdown positions: entry 0 is the automatic choice and
 * the region at index i is entry i + 1. The functions must be given the same list in the same
 * order, or a position would name another region.
 */
#include "garage/menu/LobbyRegions.h"

namespace offroad {

std::vector<std::string> RegionEntries(const std::vector<eng::net::RegionPing>& regions,
                                       const std::vector<MPRegionInfo>& names) {
    std::vector<std::string> entries{kAutoRegionEntry};
    for (const auto& region : regions) {
        // A region without a display name is listed by its code. Dropping it would shift every
        // later position.
        std::string name = region.code;
        for (const auto& info : names) {
            if (info.code_id == region.code) {
                name = info.name;
                break;
            }
        }
        entries.push_back(name + " (" + std::to_string(region.pingMs) + "ms)");
    }
    return entries;
}

int RegionEntryOf(const std::vector<eng::net::RegionPing>& regions, const std::string& stored) {
    if (stored == "auto") return 0;
    for (size_t i = 0; i < regions.size(); ++i)
        if (regions[i].code == stored) return static_cast<int>(i) + 1;
    return 0;
}

std::string RegionOfEntry(const std::vector<eng::net::RegionPing>& regions, int entry) {
    // With two regions, entry 2 gives regions[1] and entry 3 falls back to "auto".
    if (entry <= 0 || static_cast<size_t>(entry) > regions.size()) return "auto";
    return regions[static_cast<size_t>(entry) - 1].code;
}

}  // namespace offroad
