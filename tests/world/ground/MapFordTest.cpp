// The valley's road through the river, driven by the player's vehicle as the game spawns it: across
// the ford it keeps going, while off the road in the deep channel the water puts it back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "frame/save/GameDataController.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SplineContainer.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "tests/support/GameTestTypes.h"
#include "tests/world/ground/RoadFord.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "vehicle/body/VehicleMain.h"
#include "world/ground/RoadMesh.h"
#include "world/ground/TerrainManager.h"

using namespace offroad;
using eng::Vector3;

namespace {

struct ValleyWithVehicle {
    ValleyWithVehicle() {
        saveDir = std::filesystem::temp_directory_path() / ("offroad-mapford-" + std::to_string(::getpid()));
        std::filesystem::create_directories(saveDir);
        test::RegisterTypesThroughGarage();
        eng::Documents::RegisterScene("Valley", "Scenes/Valley.json");
        auto keeper = eng::Documents::LoadTemplateFile("Templates/GameManager.json");
        if (!keeper) return;
        eng::Instantiate(keeper.roots.front().get());
        eng::ContentLoader::RegisterDirectory(eng::Paths::ContentFolder() + "/ContentPack");
        GameDataController::instance->saveFile = (saveDir / "gamedata.json").string();
        if (!eng::SceneManager::LoadScene("Valley")) return;
        if (!runtime.RunUntil([] { return VehicleSpawner::instance && VehicleSpawner::instance->vehicle; }, 10.0)) return;
        runtime.RunFor(2.0);
        vehicle = VehicleSpawner::instance->vehicle.Get();
        terrain = TerrainManager::instance.Get();
        if (auto* water = eng::GameObject::Find("Water/Water_0")) waterLevel = water->transform()->position().y;
    }
    ~ValleyWithVehicle() { std::filesystem::remove_all(saveDir); }

    // Puts the vehicle at rest on the ground at p facing towards, and drives at the speed asked
    // for, steering towards each aim point in turn, until it has passed the last one, stopped there
    // or the time is up. False when it was put back on the spawn point on the way.
    bool Drive(Vector3 p, Vector3 towards, const std::vector<Vector3>& aims, float kmh, double seconds) {
        const Vector3 d = towards - p;
        p.y = terrain->SampleHeight(p.x, p.z) + 0.8f;
        terrain->Follow(p);
        vehicle->rb->SetPosition(p);
        vehicle->rb->SetRotation(eng::Quat::Euler(0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f));
        vehicle->rb->SetVelocity(Vector3(0.0f));
        vehicle->rb->SetAngularVelocity(Vector3(0.0f));
        auto& input = vehicle->vehicleController->input;
        input.automaticInputFromProviders = false;
        const Vector3 spawn = VehicleSpawner::instance->spawnPoint->position();
        size_t aim = 0;
        for (double t = 0.0; t < seconds && aim < aims.size(); t += 0.02) {
            const Vector3 at = vehicle->transform()->position(), f = vehicle->transform()->forward();
            Vector3 to = aims[aim] - at;
            to.y = 0.0f;
            if (glm::length(to) < 4.0f || glm::dot(to, Vector3(f.x, 0.0f, f.z)) < 0.0f) {
                ++aim;
                continue;
            }
            const float turn = std::atan2(f.z * to.x - f.x * to.z, f.x * to.x + f.z * to.z);
            input.steeringInput = std::clamp(turn * 2.0f, -1.0f, 1.0f);
            const float speed = glm::length(vehicle->rb->velocity()) * 3.6f;
            input.throttleInput = speed < kmh ? 0.6f : 0.0f;
            input.brakeInput = 0.0f;
            runtime.Step();
            if (glm::length(vehicle->transform()->position() - spawn) < 3.0f) return false;
        }
        input.throttleInput = 0.0f;
        return aim == aims.size();
    }

    eng::HeadlessRuntime runtime{1.0 / 50.0};
    std::filesystem::path saveDir;
    VehicleMain* vehicle = nullptr;
    TerrainManager* terrain = nullptr;
    float waterLevel = 0.0f;
};

TEST(MapFordTest, TheRoadAcrossTheRiverIsDrivenThroughAndTheDeepChannelBesideItPutsTheVehicleBack) {
    ValleyWithVehicle valley;
    ASSERT_NE(valley.vehicle, nullptr);
    ASSERT_NE(valley.terrain, nullptr);
    ASSERT_GT(valley.waterLevel, 0.0f);
    // Where the first road runs under the water's surface: its ford.
    const eng::Spline& road = *eng::GameObject::Find("Roads/Road_0")->FindComponent<eng::SplineContainer>()->Main();
    const test::RoadFord ford = test::FordOf(road, *valley.terrain, valley.waterLevel);
    const std::vector<Vector3>& points = ford.points;
    const int first = ford.first, last = ford.last;
    ASSERT_GE(first, 0) << "the road never meets the water";
    // About 0.6 m a point: from 40 m before the ford to 40 m past it, along the road.
    const int before = std::max(0, first - 65), after = std::min(static_cast<int>(points.size()) - 1, last + 65);
    std::vector<Vector3> aims;
    for (int i = before + 16; i <= after; i += 16) aims.push_back(points[i]);
    aims.push_back(points[after]);
    EXPECT_TRUE(valley.Drive(points[before], points[before + 16], aims, 25.0f, 30.0)) << "across the ford";
    const Vector3 end = valley.vehicle->transform()->position();
    EXPECT_LT(std::hypot(end.x - points[after].x, end.z - points[after].z), 8.0f);

    // Beside the ford, where the river runs deep, the water takes the vehicle back.
    const Vector3 middle = points[(first + last) / 2], along = glm::normalize(points[last] - points[first]);
    const Vector3 across(-along.z, 0.0f, along.x);
    Vector3 deep = middle;
    for (float side = 20.0f; side < 200.0f; side += 2.0f) {
        deep = middle + across * side;
        if (valley.terrain->SampleHeight(deep.x, deep.z) < valley.waterLevel - 1.5f) break;
    }
    ASSERT_LT(valley.terrain->SampleHeight(deep.x, deep.z), valley.waterLevel - 1.5f);
    EXPECT_FALSE(valley.Drive(deep + along * 3.0f, deep + along * 10.0f, {deep + along * 60.0f}, 10.0f, 5.0)) << "in the channel";
}

}  // namespace
