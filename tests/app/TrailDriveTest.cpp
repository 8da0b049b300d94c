// Each map's trails driven by a plain driver with the starter vehicle, in process on the virtual
// clock: the run is chosen in "Home" as a player chooses it, then the driver steers at the active
// checkpoint under a speed cap until the finish. The catalogue's placements are set from this
// drive (first 1.1x, second 1.25x, third 1.5x the driven time), so a course change that makes a
// trail unwinnable, or trivial, shows here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "frame/catalogue/GameMap.h"
#include "frame/catalogue/MapList.h"
#include "frame/startup/GameManager.h"
#include "garage/stand/GarageManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "tests/app/GameTestScenes.h"
#include "vehicle/body/VehicleMain.h"
#include "platform/vehiclephysics/WheelController.h"
#include "vehicle/driving/CustomVehicleInputProvider.h"
#include "world/modes/GameModeTrail.h"
#include "world/modes/GameSetup.h"

namespace offroad {
namespace {

struct Course {
    const char* map;
    const char* trail;
    float capKmh;
};

std::ostream& operator<<(std::ostream& os, const Course& c) { return os << c.trail; }

bool Tap(const std::string& path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    auto* button = go ? go->FindComponent<eng::ui::Button>() : nullptr;
    if (!button) return false;
    button->Press();
    return true;
}

std::string Where(const eng::Vector3& p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// Steers on the heading error to the target and holds the speed under the cap, slowing for sharp
// turns so that the vehicle does not run wide of a checkpoint.
void Drive(CustomVehicleInputProvider& input, const eng::Transform& body, float speedMps, const eng::Vector3& target,
           float capKmh) {
    const eng::Vector3 local = body.WorldToLocalDirection(target - body.position());
    const float error = std::atan2(local.x, local.z);
    input.steering = std::clamp(error * 2.5f, -1.0f, 1.0f);
    float cap = capKmh / 3.6f;
    if (std::fabs(error) > 0.5f) cap = std::min(cap, 12.0f / 3.6f);
    input.throttle = speedMps < cap ? std::clamp((cap - speedMps) / 2.0f, 0.3f, 1.0f) : 0.0f;
    input.brakes = speedMps > cap + 1.5f ? 0.6f : 0.0f;
}

class TrailDriveTest : public ::testing::TestWithParam<Course> {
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
    const Course course = GetParam();
    eng::Audio::UseNullOutput();
    eng::Paths::SetDataFolder(dir.string());
    eng::Input::Install();
    eng::Input::Clear();
    test::RegisterGameTypesAndScenes();
    eng::HeadlessRuntime rt{1.0 / 50.0};
    ASSERT_TRUE(eng::SceneManager::LoadScene("Home"));
    ASSERT_TRUE(rt.RunUntil([] {
        auto* garage = GarageManager::instance.Get();
        return garage && garage->ReadyToPlay();
    }, 20.0));
    rt.RunFor(0.5);

    ASSERT_TRUE(Tap("Canvas/Garage/Content/Play"));
    rt.RunFor(0.3);
    ASSERT_TRUE(Tap("Canvas/GameMode/Content/Panel/Trails"));
    rt.RunFor(0.3);
    ASSERT_TRUE(Tap(std::string("Canvas/MapList/Content/Panel/Maps/") + course.map));
    rt.RunFor(0.3);
    ASSERT_TRUE(Tap(std::string("Canvas/TrailList/Content/Panel/List/") + course.trail));
    const std::shared_ptr<GameMode::Trail> trail = GameModeTrail::trail;
    ASSERT_TRUE(trail);
    ASSERT_EQ(trail->id, course.trail);

    ASSERT_TRUE(rt.RunUntil([] {
        auto* mode = GameModeTrail::instance.Get();
        return mode && mode->started;
    }, 30.0)) << "the countdown never ended";
    GameModeTrail* mode = GameModeTrail::instance.Get();
    ASSERT_NE(GameSetup::instance.Get(), nullptr);
    VehicleMain* vehicle = GameSetup::instance->playerVehicle.Get();
    ASSERT_NE(vehicle, nullptr);
    auto* input = eng::FindFirstOfType<CustomVehicleInputProvider>();
    ASSERT_NE(input, nullptr);
    auto* controller = vehicle->vehicleController.Get();
    ASSERT_NE(controller, nullptr);
    const eng::Transform& body = *vehicle->transform();

    const double limit = 3.0 * trail->placement_3.time;
    const double from = rt.Now();
    double lastMoveAt = from;
    eng::Vector3 lastMovePos = body.position();
    std::string trouble;
    rt.RunUntil([&] {
        if (mode->Finished()) return true;
        Checkpoint* next = mode->ActiveCheckpoint();
        if (!next) return true;
        const eng::Vector3 at = body.position();
        const std::string place = "checkpoint " + std::to_string(mode->currentCheckpoint) + " at " +
                                  Where(next->transform()->position()) + ", vehicle at " + Where(at);
        if (body.up().y < 0.3f) {
            trouble = "rolled over before " + place;
            return true;
        }
        if (glm::length(at - lastMovePos) > 3.0f) {
            lastMovePos = at;
            lastMoveAt = rt.Now();
        } else if (rt.Now() - lastMoveAt > 15.0) {
            trouble = "stuck before " + place;
            // What the wheels were doing tells a spinning wheel from a blocked one.
            std::ostringstream d;
            d << ", nose up " << body.forward().y << " gear=" << controller->transmission.Gear() << " rpm=" << controller->engine.Rpm()
              << " low=" << controller->transferCase.lowRange << " thr=" << input->throttle << " speed=" << controller->Speed();
            for (auto* w : vehicle->gameObject->FindComponentsBelow<eng::WheelController>())
                d << "\n  wheel " << Where(w->transform()->position()) << " grounded=" << w->isGrounded << " hit=" << Where(w->hitPoint)
                  << " n=" << Where(w->hitNormal) << " fslip=" << w->forwardSlip << " load=" << w->load << " rpm=" << w->Rpm()
                  << " torque=" << w->motorTorque << " comp=" << w->springCompression;
            trouble += d.str();
            return true;
        }
        Drive(*input, body, controller->Speed(), next->transform()->position(), course.capKmh);
        return false;
    }, limit);
    input->throttle = 0.0f;
    ASSERT_TRUE(trouble.empty()) << course.trail << ": " << trouble;
    ASSERT_TRUE(mode->Finished()) << course.trail << ": not finished in " << limit << " s, at checkpoint "
                                  << mode->currentCheckpoint << " of " << mode->checkpoints.size();

    const float driven = mode->elapsedTime;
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
                               Placement{"third", trail->placement_3.time, 1.5f}}) {
        const float expected = p.factor * driven;
        EXPECT_NEAR(p.time, expected, 0.15f * expected) << course.trail << " " << p.name << " placement";
    }
    EXPECT_LT(trail->placement_1.time, trail->placement_2.time);
    EXPECT_LT(trail->placement_2.time, trail->placement_3.time);
}

INSTANTIATE_TEST_SUITE_P(EveryTrail, TrailDriveTest,
                         ::testing::Values(Course{"Valley", "valley_creek", 40.0f}, Course{"Valley", "valley_ridge", 20.0f},
                                           Course{"Quarry", "quarry_haul", 40.0f}),
                         // Not "quarry_flats": from Quarry's mud flats every line uphill is steeper
                         // than the starter vehicle climbs, so its course keeps estimated times.
                         [](const ::testing::TestParamInfo<Course>& info) { return std::string(info.param.trail); });

}  // namespace
}  // namespace offroad
