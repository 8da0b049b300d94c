// Each ground tile's program is chosen on the processor by the tile's distance from the camera:
// within the base-map distance the full one with the splat layers, beyond it the base map alone.
// What the renderer is handed, frame by frame, says which.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/render/Graphics.h"
#include "tests/platform/render/RecordingDevice.h"
#include "tests/world/ground/GroundRig.h"

using namespace offroad;
using eng::Vector3;

namespace {

class TerrainTilePrograms : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<eng::test::RecordingDevice>(320, 180);
        device = owned.get();
        eng::Graphics::SetDevice(std::move(owned));
        rig = std::make_unique<test::GroundRig>(true);
        rig->terrain->Follow(Vector3(512, 0, 512));
        eng::GameObject* eye = eng::GameObject::Create("Eye");
        eye->tag = "MainCamera";
        camera = eye->AttachComponent<eng::Camera>();
        camera->farDistance = 3000.0f;
    }
    void TearDown() override {
        rig.reset();
        eng::Graphics::SetDevice(nullptr);
    }

    // The program each tile in view was drawn with in the last view, by tile name.
    std::map<std::string, std::string> Frame() {
        rig->runtime.Step();
        device->drawn.clear();
        eng::Graphics::RenderFrame();
        std::map<std::string, std::string> tiles;
        EXPECT_FALSE(device->drawn.empty());
        if (device->drawn.empty()) return tiles;
        for (const auto& item : device->drawn.back())
            if (item.mesh.rfind("GroundTile_", 0) == 0) tiles[item.mesh] = item.shader;
        return tiles;
    }

    eng::test::RecordingDevice* device = nullptr;
    std::unique_ptr<test::GroundRig> rig;
    eng::Camera* camera = nullptr;
};

TEST_F(TerrainTilePrograms, TheNearTilesGetTheFullProgramAndTheFarOnesTheBaseMapsOne) {
    // From 20 m over the middle tile, looking east along the tiles: the middle tile lies under
    // the camera, tile x4_y2 96 to 160 m away.
    const Vector3 c = rig->terrain->Centre();
    camera->transform()->SetPosition(Vector3(c.x, rig->Drawn(c.x, c.z) + 20.0f, c.z));
    camera->transform()->LookAt(Vector3(c.x + 150.0f, 180.0f, c.z));
    struct Case {
        float baseMapDistance;
        const char* middle;  // GroundTile_x2_y2
        const char* next;    // GroundTile_x3_y2, 32 m away and more
        const char* far;     // GroundTile_x4_y2
    };
    const Case cases[] = {
        {60.0f, "TerrainTile", "TerrainTile", "TerrainTileBase"},
        {25.0f, "TerrainTile", "TerrainTileBase", "TerrainTileBase"},
        {1000.0f, "TerrainTile", "TerrainTile", "TerrainTile"},
        {0.0f, "TerrainTileBase", "TerrainTileBase", "TerrainTileBase"},
    };
    for (const Case& k : cases) {
        TerrainSettings settings;
        settings.baseMapDistance = k.baseMapDistance;
        rig->terrain->ApplyTerrainSettings(settings);
        auto tiles = Frame();
        ASSERT_TRUE(tiles.count("GroundTile_x2_y2") && tiles.count("GroundTile_x3_y2") && tiles.count("GroundTile_x4_y2"))
            << "the tiles east of the camera are in view";
        EXPECT_EQ(tiles["GroundTile_x2_y2"], k.middle) << k.baseMapDistance;
        EXPECT_EQ(tiles["GroundTile_x3_y2"], k.next) << k.baseMapDistance;
        EXPECT_EQ(tiles["GroundTile_x4_y2"], k.far) << k.baseMapDistance;
    }
}

TEST_F(TerrainTilePrograms, TheChoiceFollowsTheCamera) {
    TerrainSettings settings;
    settings.baseMapDistance = 60.0f;
    rig->terrain->ApplyTerrainSettings(settings);
    const Vector3 c = rig->terrain->Centre();
    auto lookDownAt = [&](float x, float z) {
        camera->transform()->SetPosition(Vector3(x, rig->Drawn(x, z) + 30.0f, z - 1.0f));
        camera->transform()->LookAt(Vector3(x, rig->Drawn(x, z), z));
    };
    lookDownAt(c.x - 128.0f, c.z);  // over tile x0_y2
    auto tiles = Frame();
    EXPECT_EQ(tiles["GroundTile_x0_y2"], "TerrainTile");
    lookDownAt(c.x + 128.0f, c.z);  // over tile x4_y2
    tiles = Frame();
    EXPECT_EQ(tiles["GroundTile_x4_y2"], "TerrainTile");
    EXPECT_EQ(rig->terrain->groundTiles.value[0 * 5 + 2].meshRenderer->material()->shader, "TerrainTileBase")
        << "the tile left behind, 190 m away";
}

}  // namespace
