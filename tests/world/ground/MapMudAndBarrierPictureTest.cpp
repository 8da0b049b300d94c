// The map scenes in a picture: the striped barrier seen from a vehicle near the map's edge, and a
// mud patch showing the tracks a wheel's mask pressed into it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/platform/render/RenderTestSupport.h"
#include "tests/world/ground/MapStandIn.h"
#include "platform/core/GameObject.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "platform/render/Graphics.h"
#include "world/ground/Mud.h"

using namespace offroad;
using eng::Vector3;

namespace {

class MapPicture : public ::testing::TestWithParam<std::string> {};

// OFFROAD_SHOT_DIR=DIR keeps the pictures, to look at.
void Keep(const eng::Image& shot, const std::string& name) {
    if (const char* dir = std::getenv("OFFROAD_SHOT_DIR")) eng::Png::WriteFile(std::string(dir) + "/" + name + ".png", shot);
}

TEST_P(MapPicture, ShowsTheBarrierNearTheEdgeAndTracksInTheMud) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 640, 360);
    const std::string name = GetParam();
    test::MapWithStandIn map(name);
    ASSERT_TRUE(map.Ready());
    TerrainManager* terrain = map.terrain;
    eng::Camera* camera = eng::Camera::Primary();
    ASSERT_TRUE(camera);
    map.Hand();
    auto& runtime = map.runtime;
    auto standAt = [&](float x, float z) { return map.StandAt(x, z); };

    // 40 m from the west edge, looking at the barrier.
    const Vector3 edge = standAt(46.0f, 1024.0f);
    runtime.RunFor(0.8);
    const Vector3 wall(6.0f, terrain->SampleHeight(6.0f, 1024.0f) + 1.5f, 1024.0f);
    // Over the rise between the stand-in and the edge: the ground around the vehicle is the
    // detailed ground the game draws there.
    camera->transform()->SetPosition(edge + Vector3(0.0f, 5.0f, 0.0f));
    camera->transform()->LookAt(wall);
    const eng::Image barrier = eng::test::Shoot();
    Keep(barrier, name + "-barrier");
    const eng::ColorBytes stripe = eng::test::PixelAt(barrier, *camera, wall);
    EXPECT_GT(stripe.r, 120) << int(stripe.r) << "," << int(stripe.g) << "," << int(stripe.b);

    // A wheel's mask pulled across the first patch, then the patch from above and aside.
    eng::GameObject* patches = eng::GameObject::Find("MudPatches");
    ASSERT_TRUE(patches);
    Mud* mud = patches->FindComponentBelow<Mud>();
    ASSERT_TRUE(mud);
    const Vector3 centre = mud->transform()->position();
    standAt(centre.x, centre.z - 8.0f);
    eng::GameObject* mask = eng::GameObject::Create("WheelTrackDeep");
    mask->layer = 29;
    auto* drawer = mask->AttachComponent<eng::DynamicMeshDrawer>();
    auto quad = std::make_shared<eng::DynamicMesh>();
    quad->vertices = {{-0.2f, 0.0f, -0.5f}, {0.2f, 0.0f, -0.5f}, {-0.2f, 0.0f, 0.5f}, {0.2f, 0.0f, 0.5f}};
    quad->colors.assign(4, eng::ColorBytes{255, 0, 0, 255});
    quad->triangles = {0, 2, 1, 1, 2, 3};
    quad->RecalculateBounds();
    drawer->mesh = quad;
    for (int i = 0; i <= 60; ++i) {
        const float z = centre.z - 10.0f + i * 0.33f;
        mask->transform()->SetPosition(Vector3(centre.x, terrain->SampleHeight(centre.x, z) + 0.4f, z));
        runtime.Step();
    }
    eng::Destroy(mask);
    runtime.Frames(3);
    const Vector3 track(centre.x, terrain->SampleHeight(centre.x, centre.z) + 0.05f, centre.z);
    camera->transform()->SetPosition(track + Vector3(7.0f, 6.0f, -7.0f));
    camera->transform()->LookAt(track);
    const eng::Image tracks = eng::test::Shoot();
    Keep(tracks, name + "-mud");
    const eng::ColorBytes in = eng::test::PixelAt(tracks, *camera, track);
    const eng::ColorBytes beside = eng::test::PixelAt(tracks, *camera, Vector3(centre.x + 3.0f, track.y, centre.z));
    EXPECT_LT(in.r + in.g + in.b + 30, beside.r + beside.g + beside.b)
        << "track " << int(in.r) << "," << int(in.g) << "," << int(in.b) << " beside " << int(beside.r) << ","
        << int(beside.g) << "," << int(beside.b);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapPicture, ::testing::Values("Valley", "Quarry"));

}  // namespace
