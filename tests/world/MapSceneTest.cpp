// The map scenes as the game loads them: the ground under the start point, the scenery, water and
// mud from the generated map files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/GarageTypes.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/InstanceDrawer.h"
#include "world/TerrainManager.h"

using namespace offroad;
using eng::Vector3;

namespace {

class MapSceneTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MapSceneTest, LoadsWithItsGroundUnderTheStartPoint) {
    RegisterGameTypes();
    const std::string name = GetParam();
    eng::Documents::RegisterScene(name, "Scenes/" + name + ".json");
    eng::HeadlessRuntime runtime{1.0 / 50.0};
    eng::LogCapture log;
    ASSERT_TRUE(eng::SceneManager::LoadScene(name));
    runtime.RunFor(0.2);
    // The scene and the files it names load without a complaint.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.text;
    TerrainManager* terrain = TerrainManager::instance.Get();
    ASSERT_NE(terrain, nullptr);
    ASSERT_TRUE(terrain->HasHeights());
    EXPECT_EQ(terrain->terrainSize, 2048);
    eng::GameObject* start = eng::GameObject::Find("StartPoints/FreeRoam");
    ASSERT_NE(start, nullptr);
    const Vector3 s = start->transform()->position();
    // The centre stands on the block of the start point, and the ground under it is solid.
    EXPECT_LE(std::fabs(terrain->Centre().x - s.x), 8.8f);
    EXPECT_LE(std::fabs(terrain->Centre().z - s.z), 8.8f);
    eng::RayHit hit;
    ASSERT_TRUE(eng::Physics::CastRay(s + Vector3(0, 50, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, terrain->SampleHeight(s.x, s.z), 1.0f);
    EXPECT_NEAR(s.y, hit.point.y + 1.0f, 1.5f);

    eng::GameObject* scenery = eng::GameObject::Find("Scenery");
    ASSERT_NE(scenery, nullptr);
    EXPECT_GT(scenery->FindComponent<eng::InstanceDrawer>()->InstanceCount(), 1000u);
    ASSERT_NE(eng::GameObject::Find("Water/Water_0"), nullptr);
    EXPECT_EQ(eng::GameObject::Find("Water/Water_0")->tag, "water");

    // A wheel's ray over a mud patch finds the mud surface.
    eng::GameObject* mud = eng::GameObject::Find("MudPatches/Mud_0");
    ASSERT_NE(mud, nullptr);
    const Vector3 m = mud->transform()->position();
    ASSERT_TRUE(eng::Physics::CastRay(Vector3(m.x, 2000, m.z), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject()->tag, "MudSurface");
    EXPECT_NEAR(hit.point.y, terrain->SampleHeight(m.x, m.z), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapSceneTest, ::testing::Values("Valley", "Quarry"));

}  // namespace
