// The ground in pictures where its levels of detail meet: no background shows through a seam
// between two tiles, from low and from high cameras, nor where the far ground meets the tiles, and
// the far ground's edge stands neither above nor below the tiles'. Every pixel whose ray runs well
// under the drawn ground somewhere must show ground; the background is a colour the ground never has.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/world/ground/GroundPicture.h"
#include "tests/world/ground/GroundRig.h"

using namespace offroad;
using eng::Vector3;

namespace {

constexpr int kWidth = 256, kHeight = 144;

using test::Background;

struct Pose {
    const char* what;
    Vector3 from, to;  // from the centre; heights above the drawn ground there
};

struct Seen {
    int checked = 0;  // pixels whose ray runs under the ground
    int open = 0;     // of those, the ones that show the background
    // Pixels of the outer skirts' own colour over another such pixel: a band that a step between
    // the far ground and the tiles would bare (a lone pixel is a seam's sparkle that a skirt fills).
    int skirtBands = 0;
    std::string first;
};

class GroundSeamsPicture : public test::GroundPicture {
protected:
    void SetUp() override {
        if (!Open(kWidth, kHeight, true)) GTEST_SKIP() << "no headless OpenGL 3.3 context could be made: " << why;
    }

    // The skirts along the outer edge moved into a drawer of their own, in a colour of their own, to
    // see whether any of them shows.
    void ColourTheOuterSkirts() {
        eng::MeshDrawer* skirts = rig->terrain->groundSkirts.value.Get();
        eng::Mesh& mesh = *skirts->mesh;
        std::vector<uint32_t> inner, outer;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            bool onEdge = true;
            for (size_t k = t; k < t + 3; ++k) {
                const Vector3& v = mesh.vertices[mesh.indices[k]];
                onEdge = onEdge && (std::fabs(v.x) == 160.0f || std::fabs(v.z) == 160.0f);
            }
            auto& to = onEdge ? outer : inner;
            to.insert(to.end(), mesh.indices.begin() + static_cast<long>(t), mesh.indices.begin() + static_cast<long>(t) + 3);
        }
        ASSERT_FALSE(outer.empty());
        auto edge = eng::Mesh::Create(mesh.vertices, outer, mesh.normals, mesh.uv);
        mesh.indices = std::move(inner);
        // Its runs of strips no longer hold: one over what is left.
        mesh.subMeshes.clear();
        mesh.subMeshBounds.clear();
        mesh.MarkChanged();
        auto* drawer = eng::GameObject::Create("OuterSkirts", skirts->transform()->parent())->AttachComponent<eng::MeshDrawer>();
        drawer->mesh = edge;
        auto material = std::make_shared<eng::Material>(*skirts->material());
        material->SetColor("_Color", eng::Color(0.0f, 1.0f, 0.0f));
        drawer->SetCommonMaterial(std::move(material));
    }

    // Heights above the drawn tiles inside their square, above the map's hills outside it.
    Vector3 Above(const Vector3& fromCentre) const {
        const float x = centre.x + fromCentre.x, z = centre.z + fromCentre.z;
        if (std::fabs(fromCentre.x) < 160.0f && std::fabs(fromCentre.z) < 160.0f) return Vector3(x, rig->Drawn(x, z) + fromCentre.y, z);
        return Vector3(x, test::RoughHills(static_cast<int>(x), static_cast<int>(z)) + 4.0f + fromCentre.y, z);
    }

    Seen Look(const Pose& pose) {
        camera->transform()->SetPosition(Above(pose.from));
        camera->transform()->LookAt(Above(pose.to));
        const eng::Image shot = eng::test::Shoot();
        if (const char* dir = std::getenv("OFFROAD_SHOT_DIR"))
            eng::Png::WriteFile(std::string(dir) + "/ground-seams-" + pose.what + ".png", shot);
        Seen seen;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px) {
                const eng::ColorBytes c = shot.GetPixel(px, py);
                auto skirt = [](eng::ColorBytes k) { return k.g > 200 && k.r < 60 && k.b < 60; };
                if (py + 1 < kHeight && skirt(c) && skirt(shot.GetPixel(px, py + 1))) ++seen.skirtBands;
                const eng::Ray ray = camera->RayThroughScreenPoint(
                    eng::Vector2(static_cast<float>(px) + 0.5f, static_cast<float>(kHeight - 1 - py) + 0.5f));
                bool under = false;
                for (float t = 0.5f; t < 700.0f && !under; t += 0.5f) {
                    const Vector3 p = ray.GetPoint(t);
                    const float out = std::max(std::fabs(p.x - centre.x), std::fabs(p.z - centre.z));
                    // Inside the tiles' square against the tiles as drawn; just beyond it well under
                    // the hills, which the far ground follows within a few metres there.
                    if (out < 159.0f) under = p.y < rig->Drawn(p.x, p.z) - 0.3f;
                    else if (out < 220.0f)
                        under = p.y < test::RoughHills(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.z))) - 6.0f;
                }
                if (!under) continue;
                ++seen.checked;
                if (Background(c) && seen.open++ == 0) seen.first = std::to_string(px) + "," + std::to_string(py);
            }
        return seen;
    }

};

// Seams between the three levels near each camera: 1 | 2 m at 96 m out, 2 | 4 m and 1 | 4 m at the
// corners, from 2 m above the ground to straight down from 450 m.
const Pose kSeamViews[] = {
    {"low-east", {82, 2, 8}, {120, 0, 8}},
    {"low-corner", {88, 2, -88}, {130, 0, -130}},
    {"low-south", {4, 2.5f, -60}, {0, 0, -150}},
    {"low-west-along", {-90, 3, -40}, {-102, 0, 60}},
    {"high", {-150, 300, -150}, {0, 0, 0}},
    {"overhead", {0, 450, 1}, {0, 0, 0}},
};

TEST_F(GroundSeamsPicture, NoBackgroundShowsBetweenTilesOfDifferentLevels) {
    const auto& levels = rig->terrain->TileLevels();
    ASSERT_EQ(levels[2][2], 0);
    ASSERT_EQ(levels[4][2], 1);
    ASSERT_EQ(levels[4][0], 2);
    for (const Pose& pose : kSeamViews) {
        const Seen seen = Look(pose);
        EXPECT_GT(seen.checked, kWidth * kHeight / 8) << pose.what;
        EXPECT_EQ(seen.open, 0) << pose.what << ": first at " << seen.first << " of " << seen.checked;
    }
}

TEST_F(GroundSeamsPicture, WithoutTheSkirtsTheSeamsWouldOpen) {
    // What the test above guards against: these hills open the seams, seen from these cameras.
    rig->terrain->groundSkirts.value->SetEnabled(false);
    int open = 0;
    for (const Pose& pose : kSeamViews) open += Look(pose).open;
    EXPECT_GT(open, 0);
}

// Across the edge between the tiles and the far ground, from either side.
const Pose kEdgeViews[] = {
    {"edge-from-outside", {200, 2, 10}, {150, 0, 10}},
    {"edge-from-outside-corner", {190, 3, -190}, {150, 0, -150}},
    {"edge-from-inside", {135, 2, 30}, {175, 0, 30}},
    {"edge-from-above", {120, 60, 0}, {165, 0, 0}},
};

TEST_F(GroundSeamsPicture, TheFarGroundMeetsTheTilesWithoutAStep) {
    ColourTheOuterSkirts();
    for (const Pose& pose : kEdgeViews) {
        const Seen seen = Look(pose);
        EXPECT_GT(seen.checked, 0) << pose.what;
        EXPECT_EQ(seen.open, 0) << pose.what << ": first at " << seen.first;
        // A skirt shows only where one surface stands above the other.
        EXPECT_EQ(seen.skirtBands, 0) << pose.what;
    }
}

TEST_F(GroundSeamsPicture, AFarGroundEdgeAMetreOffWouldShow) {
    // What the test above guards against: the far ground's edge raised or lowered by a metre or two.
    ColourTheOuterSkirts();
    eng::Mesh& mesh = *rig->far->mesh;
    for (const float off : {1.0f, -2.0f}) {
        for (size_t k = 0; k < mesh.vertices.size(); ++k)
            if (mesh.normals[k].x > 0.5f) mesh.vertices[k].y += off;
        mesh.MarkChanged();
        int shown = 0;
        for (const Pose& pose : kEdgeViews) {
            const Seen seen = Look(pose);
            shown += seen.open + seen.skirtBands;
        }
        EXPECT_GT(shown, 0) << off;
        for (size_t k = 0; k < mesh.vertices.size(); ++k)
            if (mesh.normals[k].x > 0.5f) mesh.vertices[k].y -= off;
    }
}

}  // namespace
