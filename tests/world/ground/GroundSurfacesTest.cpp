// What the wheels meet on a map: the strongest splat layer at each point, the road where a road
// lies, and the terrain answering only for its own ground collider.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/vehiclephysics/GroundSurfaceMap.h"
#include "world/ground/GroundSurfaces.h"
#include "world/ground/TerrainManager.h"

using namespace offroad;
using eng::GroundSurface;

namespace {

// A splat map of side² pixels per layer; every pixel grass but those set.
struct Splat {
    explicit Splat(int side) : side(side), image(side, 2 * side) {
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) {
                image.SetPixel(x, z, {255, 0, 0, 0});
                image.SetPixel(x, side + z, {0, 0, 0, 0});
            }
    }
    // Weights of grass, dirt, rock, mud, sand, gravel at a pixel.
    void Set(int x, int z, std::array<uint8_t, 6> w) {
        image.SetPixel(x, z, {w[0], w[1], w[2], w[3]});
        image.SetPixel(x, side + z, {w[4], w[5], 0, 0});
    }
    int side;
    eng::Image image;
};

TEST(GroundSurfacesTest, EachPointTakesItsStrongestSplatLayer) {
    Splat splat(8);  // 8 pixels over 64 m: 8 m each
    const struct {
        int x, z;
        std::array<uint8_t, 6> weights;
        GroundSurface expected;
    } cases[] = {
        {0, 0, {200, 55, 0, 0, 0, 0}, GroundSurface::Grass},
        {1, 0, {100, 120, 35, 0, 0, 0}, GroundSurface::Dirt},
        {2, 0, {0, 80, 175, 0, 0, 0}, GroundSurface::Rock},
        {3, 0, {60, 60, 0, 135, 0, 0}, GroundSurface::Mud},
        {4, 0, {50, 0, 0, 0, 205, 0}, GroundSurface::Sand},
        {5, 0, {0, 100, 0, 0, 0, 155}, GroundSurface::Gravel},
        {7, 7, {0, 0, 0, 255, 0, 0}, GroundSurface::Mud},  // the far corner: rows are z
    };
    for (const auto& c : cases) splat.Set(c.x, c.z, c.weights);
    GroundSurfaces s;
    s.ReadSplat(splat.image, 64.0f);
    for (const auto& c : cases) {
        const auto at = s.At(c.x * 8.0f + 4.0f, c.z * 8.0f + 4.0f);
        ASSERT_TRUE(at) << c.x << "," << c.z;
        EXPECT_EQ(*at, c.expected) << c.x << "," << c.z << " is " << eng::SurfaceName(*at);
    }
    EXPECT_EQ(s.At(3.0f * 8.0f + 4.0f, 8.0f + 4.0f), GroundSurface::Grass) << "the pixel below the mud is its own";
}

TEST(GroundSurfacesTest, RoadsWinOverTheSplatAndNothingIsToldOffTheMapOrWithoutAPicture) {
    Splat splat(8);
    splat.Set(2, 2, {0, 0, 0, 255, 0, 0});
    GroundSurfaces s;
    EXPECT_TRUE(s.Empty());
    EXPECT_EQ(s.At(10.0f, 10.0f), std::nullopt);
    s.ReadSplat(splat.image, 64.0f);
    // A strip two points across, running diagonally: its points 1.4 m apart skip metres a
    // diagonal line crosses, which are road all the same.
    s.MarkRoad({{20.5f, 0.0f, 20.5f}, {21.5f, 0.0f, 20.5f}, {21.5f, 0.0f, 21.5f}, {22.5f, 0.0f, 21.5f}}, 2, 64.0f);
    EXPECT_EQ(s.At(20.9f, 20.1f), GroundSurface::Road) << "the metre of the road's point";
    EXPECT_EQ(s.At(22.1f, 21.2f), GroundSurface::Road);
    EXPECT_EQ(s.At(21.2f, 20.9f), GroundSurface::Road) << "between the points";
    EXPECT_EQ(s.At(23.5f, 21.5f), GroundSurface::Mud) << "the metre past the strip is the splat's";
    EXPECT_EQ(s.At(20.5f, 21.5f), GroundSurface::Mud) << "beside the strip";
    EXPECT_EQ(s.At(-0.5f, 3.0f), std::nullopt);
    EXPECT_EQ(s.At(64.5f, 3.0f), std::nullopt);
    EXPECT_EQ(s.At(NAN, 3.0f), std::nullopt);

    GroundSurfaces wrongShape;
    wrongShape.ReadSplat(eng::Image(8, 8), 64.0f);  // one layer only
    EXPECT_TRUE(wrongShape.Empty());
}

TEST(GroundSurfacesTest, TheTerrainTellsTheWheelsTheSurfaceOfItsOwnColliderOnly) {
    eng::HeadlessRuntime runtime{1.0 / 50.0};
    eng::GameObject* go = eng::GameObject::Create("Terrain");
    auto* terrain = go->AttachComponent<TerrainManager>();
    terrain->terrainSize = 64;
    terrain->terrainHeight = 64;
    terrain->SetHeights(std::vector<float>(65 * 65, 0.0f), 65);
    runtime.Step();
    terrain->Follow(eng::Vector3(32.0f, 0.0f, 32.0f));
    Splat splat(8);
    splat.Set(1, 1, {0, 0, 0, 0, 255, 0});
    terrain->SetSplat(splat.image);
    ASSERT_EQ(eng::GroundSurfaceMap::Current(), terrain);

    const eng::PhysicsCollider* ground = terrain->groundColliderShape.value.Get()->Shape();
    ASSERT_NE(ground, nullptr);
    const auto standard = eng::GroundDetectionPreset::Standard();
    EXPECT_EQ(standard->Resolve(ground, eng::Vector3(12.0f, 0.0f, 12.0f))->name, "SandTireFrictionPreset");
    EXPECT_EQ(standard->Resolve(ground, eng::Vector3(30.0f, 0.0f, 30.0f))->name, "GrassTireFrictionPreset");

    // Another heightfield over the same ground is not the terrain's to tell.
    eng::GameObject* other = eng::GameObject::Create("Other");
    auto hf = std::make_shared<eng::HeightfieldData>();
    hf->samplesX = hf->samplesZ = 2;
    hf->heights.assign(4, 0.0f);
    other->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
    runtime.Step();
    const eng::PhysicsCollider* patch = other->FindComponent<eng::HeightfieldCollider>()->Shape();
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(terrain->SurfaceAt(*patch, eng::Vector3(12.0f, 0.0f, 12.0f)), std::nullopt);
    EXPECT_EQ(standard->Resolve(patch, eng::Vector3(12.0f, 0.0f, 12.0f))->name, "DefaultTireFrictionPreset");

    // Gone with its terrain: the ground is the fallback.
    eng::Destroy(go);
    runtime.Step();
    EXPECT_EQ(eng::GroundSurfaceMap::Current(), nullptr);
}

}  // namespace
