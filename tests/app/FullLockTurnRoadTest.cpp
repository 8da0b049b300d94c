// Full lock held on the keys at speed, end to end with the game executable: the truck turns,
// never lands on its roof, and stands on its four wheels once the keys are let go, read from the
// trace's rotation and grounded wheels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/GameProcess.h"
#include "tests/app/GameTrace.h"

namespace offroad {
namespace {

struct Turn {
    const char* name;
    const char* startFlags;   // where the game starts
    const char* script;       // throttle, then full lock from `lockAt` s, then the keys let go
    double lockAt;
    double letGoAt;
    double turnsAtLeastDeg;   // on its ground: the map's grass and slopes turn it less
};

class FullLockTurn : public ::testing::TestWithParam<Turn> {};

// Signed change of heading from a to b, degrees in -180..180.
double HeadingChange(double a, double b) {
    double d = std::fmod(b - a + 540.0, 360.0) - 180.0;
    return d;
}

TEST_P(FullLockTurn, TurnsOnItsWheelsAndEndsOnAllFour) {
    const Turn& t = GetParam();
    const auto dir = std::filesystem::temp_directory_path() / ("offroad-fulllock-" + std::to_string(::getpid()) + "-" + t.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    std::ofstream(dir / "turn.txt") << t.script;
    const std::string trace = (dir / "trace.jsonl").string();
    const auto run = testing::RunGame(std::string(t.startFlags) + " --data-dir " + (dir / "data").string() +
                                      " --size 320x180 --script " + (dir / "turn.txt").string() + " --trace " + trace);
    ASSERT_EQ(run.code, 0) << run.output;
    const auto lines = testing::ReadTrace(trace);
    const testing::TraceLine& atLock = testing::At(lines, t.lockAt);
    ASSERT_TRUE(atLock.hasVehicle);
    EXPECT_GT(atLock.speed, 25.0) << "the lock goes on at speed";

    double turned = 0.0, worstRoll = 0.0, longestHop = 0.0;
    const testing::TraceLine* previous = nullptr;
    for (const auto& l : lines) {
        if (l.time < t.lockAt || !l.hasVehicle) continue;
        if (previous && l.time <= t.letGoAt) turned += HeadingChange(previous->yaw, l.yaw);
        if (previous) longestHop = std::max(longestHop, std::hypot(l.x - previous->x, l.z - previous->z));
        worstRoll = std::max(worstRoll, std::abs(l.roll));
        previous = &l;
    }
    // A reset to the spawn point (water, or the flip-over) would hide a roll-over.
    EXPECT_LT(longestHop, 15.0) << "the truck was put back somewhere";
    EXPECT_GT(std::abs(turned), t.turnsAtLeastDeg) << "the full lock turns the truck";
    EXPECT_LT(worstRoll, 90.0) << "never on its side or roof";
    const testing::TraceLine& end = lines.back();
    ASSERT_TRUE(end.hasVehicle);
    EXPECT_EQ(end.grounded, 4) << "on its four wheels at the end";
    EXPECT_LT(std::abs(end.roll), 25.0);
    EXPECT_LT(end.speed, 5.0) << "stopped once the keys were let go";
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, FullLockTurn,
    ::testing::Values(
        // The drive scene's flat ground, its bumps and its mud: lock at about 35 km/h.
        Turn{"TestDrive", "--scene TestDrive", "1 key w down\n4 key d down\n12 key d up\n12 key w up\n12 key s down\n14 key s up\n14 key space down\n17 quit\n",
             4.0, 12.0, 180.0},
        // The first map, from the garage: lock at about 60 km/h on the map's own ground, to the
        // left, up the valley's side.
        Turn{"Valley", "",
             "6.5 tap Canvas/Garage/Content/Play\n7 tap Canvas/GameMode/Content/Panel/FreeRoam\n"
             "7.5 tap Canvas/MapList/Content/Panel/Maps/Valley\n15 key w down\n20 key a down\n"
             "26 key a up\n26 key w up\n26 key s down\n28.5 key s up\n28.5 key space down\n32 quit\n",
             20.0, 26.0, 45.0}),
    [](const ::testing::TestParamInfo<Turn>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace offroad
