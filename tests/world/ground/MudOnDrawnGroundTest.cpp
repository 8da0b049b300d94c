// What lies on the ground lies on it as the tiles draw it: a coarse tile far from the vehicle runs
// straight between samples 2 or 4 m apart, and a mud sheet over it must neither float over it nor
// sink under it, and must follow it when the tile's level changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"
#include "tests/world/ground/GroundRig.h"
#include "world/WorldTypes.h"
#include "world/ground/GroundDetail.h"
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

    // How far the full-detail ground stands from the drawn one over the sheet's square, every half metre.
    float FullDetailOffset(const eng::MeshDrawer& sheet) const {
        const eng::Bounds box = sheet.mesh->bounds().Transformed(sheet.transform()->localToWorldMatrix());
        float worst = 0.0f;
        for (float x = box.min.x; x <= box.max.x; x += 0.5f)
            for (float z = box.min.z; z <= box.max.z; z += 0.5f)
                worst = std::max(worst, std::fabs(rig->terrain->GroundHeight(x, z) - rig->Drawn(x, z)));
        return worst;
    }

    // The largest distance from the lift over the drawn ground of points inside the sheet's
    // triangles (their corners, the middles of their sides and their centres): a triangle that cuts
    // across a tile's diagonal dips under it or stands over it between its corners.
    float WorstInside(const eng::MeshDrawer& sheet) const {
        const Vector3 origin = sheet.transform()->position();
        const auto& v = sheet.mesh->vertices;
        const auto& idx = sheet.mesh->indices;
        float worst = 0.0f;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Vector3 a = origin + v[idx[t]], b = origin + v[idx[t + 1]], c = origin + v[idx[t + 2]];
            for (const Vector3& p : {a, b, c, (a + b) * 0.5f, (b + c) * 0.5f, (a + c) * 0.5f, (a + b + c) / 3.0f,
                                     a * 0.7f + b * 0.2f + c * 0.1f})
                worst = std::max(worst, std::fabs(p.y - (rig->Drawn(p.x, p.z) + kLift)));
        }
        return worst;
    }

    // Whether every triangle's sides along x and z are as long as the steps of the tile under it.
    bool CellsAsTheTilesDraw(const eng::MeshDrawer& sheet) const {
        const Vector3 origin = sheet.transform()->position();
        const auto& v = sheet.mesh->vertices;
        const auto& idx = sheet.mesh->indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Vector3 a = origin + v[idx[t]], b = origin + v[idx[t + 1]], c = origin + v[idx[t + 2]];
            const Vector3 mid = (a + b + c) / 3.0f;
            const float step = static_cast<float>(ground_detail::StepOf(LevelUnder(mid.x, mid.z)));
            const float dx = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x});
            const float dz = std::max({a.z, b.z, c.z}) - std::min({a.z, b.z, c.z});
            // The cells along a seam stand a millimetre inside their tile.
            if (std::fabs(dx - step) > 0.01f || std::fabs(dz - step) > 0.01f) return false;
        }
        return true;
    }

    // Whether the sheet's triangles reach over every corner of the patch's square.
    static bool Covers(const eng::MeshDrawer& sheet, float x, float z, float half) {
        const eng::Bounds box = sheet.mesh->bounds().Transformed(sheet.transform()->localToWorldMatrix());
        return box.min.x <= x - half && box.max.x >= x + half && box.min.z <= z - half && box.max.z >= z + half;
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

// The sheet is drawn as finely as the tile under it and no finer: on a coarse tile its triangles
// are the tile's own, lifted, whole inside and out; near the vehicle a vertex a metre; across a
// seam each side as its tile.
TEST_F(MudOnDrawnGround, ASheetIsDrawnAtTheLevelOfTheTileUnderIt) {
    const Vector3 c = rig->terrain->Centre();
    struct Case {
        const char* what;
        float dx, dz, half;
        int triangles;  // at most, for the steps under it
    };
    const Case cases[] = {
        {"on a tile drawn every 4 m", 130.3f, 120.6f, 10.0f, 2 * 7 * 7},
        {"on a tile drawn every 2 m", 120.0f, 0.25f, 12.0f, 2 * 14 * 14},
        {"near the vehicle", 5.5f, -7.25f, 9.5f, 2 * 21 * 21},
        {"across the seam of 1 and 2 m", 96.0f, 0.0f, 11.2f, 2 * 24 * 24},
        {"across the seam of 2 and 4 m", 120.0f, 32.0f, 12.0f, 2 * 14 * 14},
        {"across the seam of 1 and 4 m", 96.0f, -70.0f, 12.0f, 2 * 25 * 25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const float x = c.x + k.dx, z = c.z + k.dz;
        if (std::string(k.what).find("seam") != std::string::npos)
            ASSERT_NE(LevelUnder(x - 5.0f, z - 5.0f), LevelUnder(x + 5.0f, z + 5.0f));
        eng::MeshDrawer* sheet = AddPatch(x, z, k.half);
        ASSERT_TRUE(sheet->mesh);
        EXPECT_LT(WorstInside(*sheet), 1e-3f);
        EXPECT_TRUE(CellsAsTheTilesDraw(*sheet));
        EXPECT_TRUE(Covers(*sheet, x, z, k.half));
        EXPECT_LE(sheet->mesh->indices.size() / 3, static_cast<size_t>(k.triangles));
        std::string why;
        EXPECT_TRUE(sheet->mesh->Validate(&why)) << why;
        // Each block of it with its box, for the views to leave out the blocks they do not see.
        EXPECT_EQ(sheet->mesh->subMeshBounds.size(), sheet->mesh->subMeshCount());
        eng::Destroy(sheet->transform()->parent()->gameObject);
        rig->runtime.Step();
    }
}

// When the vehicle comes near, the sheet takes the finer tile's cells, and the coarser ones again
// when it leaves.
TEST_F(MudOnDrawnGround, ASheetTakesTheFinerCellsWhenTheTileRefines) {
    const Vector3 c = rig->terrain->Centre();
    const float x = c.x + 130.0f, z = c.z + 120.0f;
    eng::MeshDrawer* sheet = AddPatch(x, z, 10.0f);
    const size_t coarse = sheet->mesh->indices.size();
    rig->terrain->Follow(Vector3(x - 20.0f, 0.0f, z));
    rig->runtime.Step();
    ASSERT_EQ(LevelUnder(x, z), 0);
    // Sixteen times the cells of 4 m, give or take the cells the square's sides cut.
    EXPECT_GT(sheet->mesh->indices.size(), coarse * 8);
    EXPECT_LT(WorstInside(*sheet), 1e-3f);
    EXPECT_TRUE(CellsAsTheTilesDraw(*sheet));
    rig->terrain->Follow(c);
    rig->runtime.Step();
    EXPECT_EQ(sheet->mesh->indices.size(), coarse);
    EXPECT_LT(WorstInside(*sheet), 1e-3f);
}

// Beyond the tiles the far ground is drawn, coarser than a sheet could follow: the sheet holds
// nothing there until the tiles come under it.
TEST_F(MudOnDrawnGround, ASheetBeyondTheTilesIsLeftOutUntilTheyReachIt) {
    const Vector3 c = rig->terrain->Centre();
    const float x = c.x + 230.0f, z = c.z + 10.0f;
    eng::MeshDrawer* sheet = AddPatch(x, z, 12.0f);
    ASSERT_TRUE(sheet->mesh);
    EXPECT_TRUE(sheet->mesh->indices.empty());
    rig->terrain->Follow(Vector3(x - 10.0f, 0.0f, z));
    rig->runtime.Step();
    ASSERT_EQ(LevelUnder(x, z), 0);
    EXPECT_FALSE(sheet->mesh->indices.empty());
    EXPECT_TRUE(Covers(*sheet, x, z, 12.0f));
    EXPECT_LT(WorstInside(*sheet), 1e-3f);
}

}  // namespace
