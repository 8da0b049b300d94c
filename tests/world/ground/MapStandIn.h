#pragma once
// A map scene loaded as the game loads it, and a stand-in for the player's vehicle (a bare
// VehicleMain) that a test puts on the map's ground and hands to the scene's spawner.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/GameTestTypes.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SceneManager.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/ground/TerrainManager.h"

namespace offroad::test {

struct MapWithStandIn {
    explicit MapWithStandIn(const std::string& name) {
        test::RegisterTypesThroughGarage();
        eng::Documents::RegisterScene(name, "Scenes/" + name + ".json");
        loaded = eng::SceneManager::LoadScene(name);
        runtime.RunFor(0.2);
        terrain = TerrainManager::instance.Get();
        spawner = VehicleSpawner::instance.Get();
        vehicle = eng::GameObject::Create("Truck")->AttachComponent<VehicleMain>();
    }
    bool Ready() const { return loaded && terrain && terrain->HasHeights() && spawner; }
    void Hand() { spawner->vehicle = vehicle; }
    // On the ground at x, z, with the map's ground centred there; where it stands.
    eng::Vector3 StandAt(float x, float z) {
        const eng::Vector3 at(x, terrain->SampleHeight(x, z) + 1.0f, z);
        vehicle->transform()->SetPosition(at);
        terrain->Follow(at);
        return at;
    }

    eng::HeadlessRuntime runtime{1.0 / 50.0};
    bool loaded = false;
    TerrainManager* terrain = nullptr;
    VehicleSpawner* spawner = nullptr;
    VehicleMain* vehicle = nullptr;
};

}  // namespace offroad::test
