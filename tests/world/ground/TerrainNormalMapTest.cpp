// The ground's normals a map's roads share: one picture made for every road of a terrain, kept equal
// to the normals of the heights after each carve, and let go once no road holds it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SplineContainer.h"
#include "world/ground/RoadMesh.h"
#include "world/ground/TerrainManager.h"
#include "world/ground/TerrainNormalMap.h"

using namespace offroad;
using eng::Vector3;

namespace {

constexpr int kSide = 257;
constexpr float kSize = 256.0f;
constexpr float kHeight = 512.0f;

std::vector<float> Bumps(int side) {
    std::vector<float> v(static_cast<size_t>(side) * side);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            v[static_cast<size_t>(z) * side + x] = (20.0f + 6.0f * std::sin(x * 0.13f) + 4.0f * std::cos(z * 0.09f)) / kHeight;
    return v;
}

std::vector<uint8_t> NormalsOf(const std::vector<float>& heights, int side, float cell) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    TerrainNormals(heights, side, cell, kHeight, rgba.data());
    return rgba;
}

std::vector<uint8_t> PixelsOf(const eng::Texture& texture) {
    const uint8_t* p = texture.image.data();
    return std::vector<uint8_t>(p, p + static_cast<size_t>(texture.width()) * texture.height() * 4);
}

class TerrainNormalMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameObject* go = eng::GameObject::Create("Terrain");
        go->SetActivation(false);
        terrain = go->AttachComponent<TerrainManager>();
        terrain->terrainSize = static_cast<int>(kSize);
        terrain->terrainHeight = static_cast<int>(kHeight);
        terrain->SetHeights(Bumps(kSide), kSide);
        go->SetActivation(true);
    }

    RoadMesh* Road(std::vector<Vector3> knots) {
        eng::GameObject* go = eng::GameObject::Create("Road");
        go->SetActivation(false);
        auto* container = go->AttachComponent<eng::SplineContainer>();
        container->splines.resize(1);
        container->splines[0].knots = std::move(knots);
        auto* road = go->AttachComponent<RoadMesh>();
        road->terrain = terrain;
        go->SetActivation(true);
        return road;
    }

    eng::HeadlessRuntime runtime{1.0 / 50.0};
    TerrainManager* terrain = nullptr;
};

TEST_F(TerrainNormalMapTest, SeveralRoadsShareOnePictureOfTheNormalsAfterTheLastCarve) {
    RoadMesh::processorOnly = true;
    const std::vector<std::vector<Vector3>> roads = {
        {{30, 18, 30}, {120, 24, 60}, {200, 30, 40}},
        {{40, 22, 220}, {90, 20, 150}, {60, 26, 90}},
        {{230, 28, 230}, {180, 21, 180}, {210, 25, 120}},
    };
    std::vector<RoadMesh*> made;
    for (const auto& knots : roads) {
        made.push_back(Road(knots));
        ASSERT_GT(made.back()->CarvedSamples(), 0u);
    }
    RoadMesh::processorOnly = false;
    ASSERT_TRUE(made.front()->TerrainNormalMap());
    for (RoadMesh* road : made) EXPECT_EQ(road->TerrainNormalMap(), made.front()->TerrainNormalMap());
    EXPECT_EQ(terrain->RoadNormals().Builds(), 1);
    // Patched around each carve, the picture is what the whole map's normals give now.
    const float cell = RoadMesh::BakeGridFor(*terrain).cell;
    EXPECT_EQ(PixelsOf(*made.front()->TerrainNormalMap()), NormalsOf(terrain->Heights(), kSide, cell));

    EXPECT_TRUE(terrain->RoadNormals().Held());
    for (RoadMesh* road : made) eng::Destroy(road->gameObject);
    runtime.Step();
    EXPECT_FALSE(terrain->RoadNormals().Held()) << "no road reads the normals any more";
}

TEST(TerrainNormalMap, PatchesOnlyAroundTheChangedSamplesAndRemakesOnANewSize) {
    const int side = 33;
    std::vector<float> heights = Bumps(side);
    TerrainNormalMap normals;
    EXPECT_EQ(normals.Update({}, 0, 1.0f, kHeight, SampleRect{}), nullptr);
    EXPECT_EQ(normals.Update(std::vector<float>(5), side, 1.0f, kHeight, SampleRect{}), nullptr);
    EXPECT_EQ(normals.Builds(), 0);

    auto held = normals.Update(heights, side, 1.0f, kHeight, SampleRect{});
    ASSERT_TRUE(held);
    EXPECT_EQ(PixelsOf(*held), NormalsOf(heights, side, 1.0f));
    const uint64_t version = held->version();

    // A changed sample moves the normals of its four neighbours; one at the map's corner reaches
    // past no edge.
    const struct {
        int column, row;
    } cases[] = {{16, 16}, {0, 0}, {side - 1, side - 1}, {0, side - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        heights[static_cast<size_t>(c.row) * side + c.column] += 40.0f / kHeight;
        SampleRect changed;
        changed.Add(c.column, c.row);
        EXPECT_EQ(normals.Update(heights, side, 1.0f, kHeight, changed), held);
        EXPECT_EQ(PixelsOf(*held), NormalsOf(heights, side, 1.0f));
    }
    EXPECT_GT(held->version(), version) << "the device uploads the patched picture again";
    EXPECT_EQ(normals.Builds(), 1);

    const std::vector<float> larger = Bumps(side + 8);
    auto remade = normals.Update(larger, side + 8, 1.0f, kHeight, SampleRect{});
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->width(), side + 8);
    EXPECT_EQ(normals.Builds(), 2);
    held.reset();
    remade.reset();
    EXPECT_FALSE(normals.Held());
}

}  // namespace
