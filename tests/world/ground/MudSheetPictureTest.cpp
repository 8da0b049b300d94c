// A mud patch's tracks sheet in pictures, on coarse tiles, across a seam between levels and near the
// vehicle, from low and from high cameras: wherever the ground a pixel sees lies well inside the
// patch, the sheet shows there, so no ground shows through it. The sheet is drawn in a colour the
// ground never has, over a mask of tracks everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/world/ground/GroundPicture.h"
#include "tests/world/ground/GroundRig.h"
#include "world/WorldTypes.h"
#include "world/ground/Mud.h"

using namespace offroad;
using eng::Vector3;

namespace {

constexpr int kWidth = 256, kHeight = 144;

using test::Background;
bool Sheet(eng::ColorBytes c) { return c.g > 20 && c.g > 2 * c.r + 10 && c.g > 2 * c.b + 10; }

struct Patch {
    const char* what;
    float dx, dz, half;  // from the tiles' centre
};

struct Pose {
    const char* what;
    Vector3 offset;  // of the eye from the patch's centre, above the drawn ground there
};

struct Seen {
    int checked = 0;  // pixels that see the ground well inside the patch
    int bare = 0;     // of those, the ones that show the tiles instead of the sheet
    std::string first;
};

class MudSheetPicture : public test::GroundPicture {
protected:
    void SetUp() override {
        if (!Open(kWidth, kHeight, false)) GTEST_SKIP() << "no headless OpenGL 3.3 context could be made: " << why;
        RegisterWorldTypes();
        // Their walls stand up along the seams, over the tiles both sides: what is looked at here is
        // the sheet against the tiles.
        rig->terrain->groundSkirts.value->SetEnabled(false);
    }

    // A patch whose sheet shows ridges over all of it, in green.
    eng::MeshDrawer* AddPatch(const Patch& p) {
        const float x = centre.x + p.dx, z = centre.z + p.dz;
        eng::GameObject* root = eng::GameObject::Create(std::string("Mud_") + p.what);
        root->transform()->SetPosition(Vector3(x, rig->terrain->SampleHeight(x, z), z));
        auto* eye = eng::GameObject::Create("MudCamera", root->transform())->AttachComponent<eng::Camera>();
        eye->orthographicSize = p.half;
        eye->SetEnabled(false);
        auto* sheet = eng::GameObject::Create("MudTracks", root->transform())->AttachComponent<eng::MeshDrawer>();
        root->AttachComponent<Mud>();
        rig->runtime.Step();
        eng::Material* m = sheet->material();
        m->SetColor(eng::Color(0.0f, 0.8f, 0.0f));
        m->SetTexture("_MudMaskRender", eng::Texture::FromImage(eng::Image(4, 4, eng::ColorBytes{0, 255, 0, 255})));
        return sheet;
    }

    Seen Look(const Patch& p, const Pose& pose) {
        const float x = centre.x + p.dx, z = centre.z + p.dz;
        const Vector3 at(x, rig->Drawn(x, z), z);
        const float ex = x + pose.offset.x, ez = z + pose.offset.z;
        camera->transform()->SetPosition(Vector3(ex, rig->Drawn(ex, ez) + pose.offset.y, ez));
        camera->transform()->LookAt(at);
        const eng::Image shot = eng::test::Shoot();
        if (const char* dir = std::getenv("OFFROAD_SHOT_DIR"))
            eng::Png::WriteFile(std::string(dir) + "/mud-sheet-" + p.what + "-" + pose.what + ".png", shot);
        Seen seen;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px) {
                const eng::Ray ray = camera->RayThroughScreenPoint(
                    eng::Vector2(static_cast<float>(px) + 0.5f, static_cast<float>(kHeight - 1 - py) + 0.5f));
                // Only rays through the patch's square count; up to it they must stay over the
                // ground, and in it the first point under the drawn ground is found, in steps of 5 cm.
                float enter = 0.0f, leave = 0.0f;
                if (!ThroughSquare(ray, x, z, p.half, enter, leave)) continue;
                bool hit = false, hidden = false;
                for (float t = 0.05f; t < enter && !hidden; t += 0.05f) {
                    const Vector3 q = ray.GetPoint(t);
                    hidden = std::fabs(q.x - centre.x) < 159.0f && std::fabs(q.z - centre.z) < 159.0f && q.y < rig->Drawn(q.x, q.z);
                }
                if (hidden) continue;
                Vector3 q(0.0f);
                for (float t = enter; t <= leave && !hit; t += 0.05f) {
                    q = ray.GetPoint(t);
                    hit = q.y < rig->Drawn(q.x, q.z);
                }
                // Well inside the patch: where the mask's rim leaves the tracks whole; and off the
                // tiles' edges, where a seam's crack (the tiles share it, the skirts close it) shows
                // what lies beyond.
                if (!hit || std::hypot(q.x - x, q.z - z) > 0.7f * p.half) continue;
                auto offEdge = [](float v) { return std::fabs(std::remainder(v, 64.0f)) > 1.0f; };
                if (!offEdge(q.x - centre.x + 160.0f) || !offEdge(q.z - centre.z + 160.0f)) continue;
                ++seen.checked;
                const eng::ColorBytes c = shot.GetPixel(px, py);
                // The background shows only through a seam's crack, which the tiles share and the
                // skirts close; the tiles' own colour would be the ground showing through the sheet.
                if (Background(c)) continue;
                if (!Sheet(c) && seen.bare++ == 0)
                    seen.first = std::to_string(px) + "," + std::to_string(py) + " (" + std::to_string(c.r) + " " +
                                 std::to_string(c.g) + " " + std::to_string(c.b) + ")";
            }
        return seen;
    }

    // Where a ray runs over the square of the patch (seen from above), from the eye on.
    static bool ThroughSquare(const eng::Ray& ray, float x, float z, float half, float& enter, float& leave) {
        enter = 0.0f;
        leave = 1e6f;
        const float origin[2] = {ray.origin.x, ray.origin.z}, dir[2] = {ray.direction.x, ray.direction.z};
        const float lo[2] = {x - half, z - half}, hi[2] = {x + half, z + half};
        for (int a = 0; a < 2; ++a) {
            if (std::fabs(dir[a]) < 1e-6f) {
                if (origin[a] < lo[a] || origin[a] > hi[a]) return false;
                continue;
            }
            float t0 = (lo[a] - origin[a]) / dir[a], t1 = (hi[a] - origin[a]) / dir[a];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        return enter < leave;
    }

};

// Patches on the 4 m tiles, across the seam of 1 and 4 m, on the 2 m tiles and near the vehicle.
const Patch kPatches[] = {
    {"coarse", 130.3f, 120.6f, 12.0f},
    {"seam", 96.0f, -70.0f, 12.0f},
    {"middle", 120.0f, 0.25f, 12.0f},
    {"near", 5.5f, -7.25f, 10.0f},
};

// A few metres over the ground beside the patch, from a hillside and from high above.
const Pose kPoses[] = {
    {"low", {-12.0f, 3.5f, 12.0f}},
    {"aside", {14.0f, 12.0f, 18.0f}},
    {"high", {-40.0f, 90.0f, 30.0f}},
    {"above", {0.5f, 220.0f, 0.5f}},
};

TEST_F(MudSheetPicture, TheSheetCoversTheGroundOfThePatchFromLowAndHighCameras) {
    for (const Patch& p : kPatches) {
        eng::MeshDrawer* sheet = AddPatch(p);
        for (const Pose& pose : kPoses) {
            const Seen seen = Look(p, pose);
            EXPECT_GT(seen.checked, 40) << p.what << " " << pose.what;
            // A lone pixel at a triangle's edge may fall to the ground under it; more is the ground.
            EXPECT_LE(seen.bare, std::max(1, seen.checked / 200)) << p.what << " " << pose.what << ": first at " << seen.first << " of " << seen.checked;
        }
        eng::Destroy(sheet->transform()->parent()->gameObject);
        rig->runtime.Step();
    }
}

TEST_F(MudSheetPicture, ASheetAVertexAMetreOnTheFullHeightsWouldShowTheGround) {
    // What the test above guards against: on a coarse tile the full-detail ground dips under the
    // tile's triangles and rises over them, and a sheet that follows it sinks into the drawn ground.
    const Patch& p = kPatches[0];
    eng::MeshDrawer* sheet = AddPatch(p);
    const Vector3 origin = sheet->transform()->position();
    const float x = centre.x + p.dx, z = centre.z + p.dz;
    auto fine = eng::Mesh::Plane(2.0f * p.half, 2.0f * p.half, static_cast<int>(2.0f * p.half));
    for (Vector3& v : fine->vertices) {
        v += Vector3(x, 0.0f, z) - origin;
        const Vector3 w = origin + v;
        v.y = rig->terrain->GroundHeight(w.x, w.z) + 0.04f - origin.y;
    }
    fine->RecalculateNormals();
    fine->MarkChanged();
    sheet->mesh = fine;
    int bare = 0;
    for (const Pose& pose : kPoses) bare += Look(p, pose).bare;
    EXPECT_GT(bare, 100);
}

}  // namespace
