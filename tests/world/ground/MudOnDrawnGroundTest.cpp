// What lies on the ground lies on it as the tiles draw it: a coarse tile far from the vehicle runs
// straight between samples 2 or 4 m apart, and a mud sheet over it must neither float over it nor
// sink under it, and must follow it when the tile's level changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"
#include "tests/world/ground/GroundRig.h"
#include "world/WorldTypes.h"
#include "world/ground/Mud.h"

using namespace offroad;
using eng::Vector3;

namespace {

// How far the sheet lies over the drawn ground.
constexpr float kLift = 0.04f;

class MudOnDrawnGround : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Graphics::SetDevice(eng::CreateNullDevice(64, 64));
        RegisterWorldTypes();
        rig = std::make_unique<test::GroundRig>(false);
        rig->terrain->Follow(Vector3(512, 0, 512));
    }
    void TearDown() override {
        rig.reset();
        eng::Graphics::SetDevice(nullptr);
    }

    // A patch of 2 × half metres at x, z with a sheet the patch lays itself.
    eng::MeshDrawer* AddPatch(float x, float z, float half) {
        eng::GameObject* root = eng::GameObject::Create("Mud_0");
        root->transform()->SetPosition(Vector3(x, rig->terrain->SampleHeight(x, z), z));
        auto* camera = eng::GameObject::Create("MudCamera", root->transform())->AttachComponent<eng::Camera>();
        camera->orthographicSize = half;
        camera->SetEnabled(false);
        auto* sheet = eng::GameObject::Create("MudTracks", root->transform())->AttachComponent<eng::MeshDrawer>();
        root->AttachComponent<Mud>();
        rig->runtime.Step();
        return sheet;
    }

    // The largest distance of the sheet's vertices from the lift over the drawn ground.
    float WorstOffset(const eng::MeshDrawer& sheet) const {
        const Vector3 origin = sheet.transform()->position();
        float worst = 0.0f;
        for (const Vector3& v : sheet.mesh->vertices) {
            const Vector3 p = origin + v;
            worst = std::max(worst, std::fabs(p.y - (rig->Drawn(p.x, p.z) + kLift)));
        }
        return worst;
    }

    // How far the full-detail ground stands from the drawn one over the sheet's square.
    float FullDetailOffset(const eng::MeshDrawer& sheet) const {
        const Vector3 origin = sheet.transform()->position();
        float worst = 0.0f;
        for (const Vector3& v : sheet.mesh->vertices) {
            const Vector3 p = origin + v;
            worst = std::max(worst, std::fabs(rig->terrain->GroundHeight(p.x, p.z) - rig->Drawn(p.x, p.z)));
        }
        return worst;
    }

    int LevelUnder(float x, float z) const {
        const Vector3 c = rig->terrain->Centre();
        const int i = std::clamp(static_cast<int>(std::floor((x - c.x + 160.0f) / 64.0f)), 0, 4);
        const int j = std::clamp(static_cast<int>(std::floor((z - c.z + 160.0f) / 64.0f)), 0, 4);
        return rig->terrain->TileLevels()[i][j];
    }

    std::unique_ptr<test::GroundRig> rig;
};

// At every level, points inside the triangles of a tile's mesh: the drawn height is the mesh's.
TEST_F(MudOnDrawnGround, TheDrawnHeightIsEachTilesMeshAtItsLevel) {
    const Vector3 c = rig->terrain->Centre();
    struct Case {
        int i, j, level;
    };
    const Case cases[] = {{2, 2, 0}, {3, 2, 0}, {4, 2, 1}, {0, 2, 1}, {4, 4, 2}, {0, 0, 2}};
    for (const Case& k : cases) {
        ASSERT_EQ(rig->terrain->TileLevels()[k.i][k.j], k.level) << "tile " << k.i << ", " << k.j;
        for (float u : {0.0f, 0.3f, 1.7f, 13.25f, 31.5f, 47.9f, 63.0f, 64.0f})
            for (float w : {0.0f, 0.6f, 2.5f, 22.75f, 50.1f, 63.9f}) {
                const float x = c.x - 160.0f + 64.0f * k.i + u, z = c.z - 160.0f + 64.0f * k.j + w;
                EXPECT_NEAR(rig->terrain->DrawnHeight(x, z), rig->Drawn(x, z), 1e-3f)
                    << "tile " << k.i << ", " << k.j << " at " << u << ", " << w;
            }
    }
    // Outside the tiles, the full-detail ground.
    EXPECT_FLOAT_EQ(rig->terrain->DrawnHeight(c.x + 200.5f, c.z), rig->terrain->GroundHeight(c.x + 200.5f, c.z));
}

TEST_F(MudOnDrawnGround, ASheetOnACoarseTileLiesOnItAndFollowsItWhenTheTileRefines) {
    const Vector3 c = rig->terrain->Centre();
    const float x = c.x + 130.0f, z = c.z + 120.0f;
    ASSERT_EQ(LevelUnder(x, z), 2);
    eng::MeshDrawer* sheet = AddPatch(x, z, 10.0f);
    ASSERT_TRUE(sheet->mesh);
    // The rough hills stand well off the coarse tile, so a sheet on the full-detail ground would show.
    ASSERT_GT(FullDetailOffset(*sheet), 0.3f);
    EXPECT_LT(WorstOffset(*sheet), 1e-3f);

    // The vehicle comes near: the tile is drawn a vertex a metre, and the sheet with it.
    rig->terrain->Follow(Vector3(x - 20.0f, 0.0f, z));
    rig->runtime.Step();
    ASSERT_EQ(LevelUnder(x, z), 0);
    EXPECT_LT(WorstOffset(*sheet), 1e-3f);
    EXPECT_LT(FullDetailOffset(*sheet), 1e-3f);

    // And away again.
    rig->terrain->Follow(c);
    rig->runtime.Step();
    ASSERT_EQ(LevelUnder(x, z), 2);
    EXPECT_LT(WorstOffset(*sheet), 1e-3f);
}

// A sheet across two tiles of different levels lies on each.
TEST_F(MudOnDrawnGround, ASheetAcrossASeamLiesOnBothTiles) {
    const Vector3 c = rig->terrain->Centre();
    // The seam between tile x3 (2 m) and tile x4 (4 m) runs at 96 m east of the centre.
    const float x = c.x + 96.0f, z = c.z - 70.0f;
    ASSERT_NE(LevelUnder(x - 5.0f, z), LevelUnder(x + 5.0f, z));
    eng::MeshDrawer* sheet = AddPatch(x, z, 12.0f);
    ASSERT_TRUE(sheet->mesh);
    EXPECT_LT(WorstOffset(*sheet), 1e-3f);
}

}  // namespace
