/*
 * Checks the conversions between pinged regions and the entries of a menu, in which entry 0 is the
 * automatic choice and region i stands at entry i + 1. A stored code becomes an entry, and an
 * entry becomes a code again. What matches no region falls back to entry 0 or "auto".
 */
#include <gtest/gtest.h>

#include "garage/menu/LobbyRegions.h"

namespace offroad {
namespace {

using eng::net::RegionPing;

TEST(LobbyRegions, EntriesNameEachRegionWithItsPingAfterTheAutomaticOne) {
    std::vector<RegionPing> regions{{"eu", 38}, {"us", 120}};
    // The first of two names for a code wins, and "us", which has no name here, is listed by its
    // code.
    std::vector<MPRegionInfo> names{{"eu", "Europe"}, {"eu", "Second name"}};
    EXPECT_EQ(RegionEntries(regions, names), (std::vector<std::string>{"AUTO (Best ping)", "Europe (38ms)", "us (120ms)"}));
    EXPECT_EQ(RegionEntries({}, names), (std::vector<std::string>{"AUTO (Best ping)"}));
}

TEST(LobbyRegions, TheStoredRegionSelectsItsEntryAndAnUnlistedOneTheAutomaticOne) {
    std::vector<RegionPing> regions{{"eu", 38}, {"us", 120}};
    struct Case {
        const char* stored;
        int entry;
    };
    for (const Case& c : {Case{"us", 2}, Case{"eu", 1}, Case{"auto", 0}, Case{"asia", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(RegionEntryOf(regions, c.stored), c.entry);
    }
    EXPECT_EQ(RegionEntryOf({{"eu", 3}}, kDefaultRegion), 0);
}

TEST(LobbyRegions, AnEntryGivesItsRegionsCodeOrAuto) {
    std::vector<RegionPing> regions{{"eu", 38}, {"us", 120}};
    EXPECT_EQ(RegionOfEntry(regions, 0), "auto");
    EXPECT_EQ(RegionOfEntry(regions, 1), "eu");
    EXPECT_EQ(RegionOfEntry(regions, 2), "us");
    // Two regions fill the entries 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(RegionOfEntry(regions, 3), "auto");
    EXPECT_EQ(RegionOfEntry(regions, -1), "auto");
    EXPECT_EQ(RegionOfEntry({}, 1), "auto");
}

}  // namespace
}  // namespace offroad
