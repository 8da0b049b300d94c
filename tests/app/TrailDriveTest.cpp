// Each map's trails driven by a plain driver with the starter vehicle, in process on the virtual
// clock: the run is chosen in "Home" as a player chooses it, then the driver steers at the active
// checkpoint under a speed cap until the finish. The catalogue's placements are set from this
// drive (first 1.1x, second 1.25x, third 1.5x the driven time, the time limit 2.5x), so a course change that makes a
// trail unwinnable, or trivial, shows here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "tests/app/GameTestScenes.h"
#include "tests/app/TrailDriver.h"

namespace offroad {
namespace {

using testing::TrailCourseChoice;

class TrailDriveTest : public ::testing::TestWithParam<TrailCourseChoice> {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-traildrive-" + std::to_string(::getpid()) + "-" + GetParam().trail);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "settings.json") << R"({"privacy_policy":1})";
    }
    void TearDown() override {
        eng::Input::Clear();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_P(TrailDriveTest, TheStarterVehicleFinishesTheTrailAndThePlacementsFollowTheDrivenTime) {
    const TrailCourseChoice course = GetParam();
    eng::Audio::UseNullOutput();
    eng::Paths::SetDataFolder(dir.string());
    eng::Input::Install();
    eng::Input::Clear();
    test::RegisterGameTypesAndScenes();
    eng::HeadlessRuntime rt{1.0 / 50.0};
    const testing::TrailLap lap = testing::DriveTrail(rt, course);
    ASSERT_TRUE(lap.trouble.empty()) << course.trail << ": " << lap.trouble;
    ASSERT_TRUE(lap.finished);
    const std::shared_ptr<GameMode::Trail> trail = lap.trail;

    const float driven = lap.driven;
    std::cout << course.trail << " driven in " << driven << " s (first " << std::round(driven * 11.0f) / 10.0f
              << ", second " << std::round(driven * 12.5f) / 10.0f << ", third " << std::round(driven * 15.0f) / 10.0f
              << ")\n";
    RecordProperty("driven_seconds", std::to_string(driven));
    struct Placement {
        const char* name;
        float time;
        float factor;
    };
    for (const Placement& p : {Placement{"first", trail->placement_1.time, 1.1f},
                               Placement{"second", trail->placement_2.time, 1.25f},
                               Placement{"third", trail->placement_3.time, 1.5f},
                               Placement{"time limit", trail->max_time, 2.5f}}) {
        const float expected = p.factor * driven;
        EXPECT_NEAR(p.time, expected, 0.15f * expected) << course.trail << " " << p.name << " placement";
    }
    EXPECT_LT(trail->placement_1.time, trail->placement_2.time);
    EXPECT_LT(trail->placement_2.time, trail->placement_3.time);
}

INSTANTIATE_TEST_SUITE_P(EveryTrail, TrailDriveTest,
                         ::testing::Values(TrailCourseChoice{"Valley", "valley_creek", 40.0f},
                                           TrailCourseChoice{"Valley", "valley_ridge", 20.0f},
                                           TrailCourseChoice{"Quarry", "quarry_haul", 40.0f},
                                           TrailCourseChoice{"Quarry", "quarry_flats", 20.0f}),
                         [](const ::testing::TestParamInfo<TrailCourseChoice>& info) { return std::string(info.param.trail); });

}  // namespace
}  // namespace offroad
