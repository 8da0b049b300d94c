// What a camera's scene holds: meshes outside the view are left out unless they may throw a
// shadow into it, and instanced copies are culled by distance and density and take the level of
// detail of their distance.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/InstanceDrawer.h"
#include "platform/render/RenderDevice.h"

using namespace eng;

namespace {

// Sets up a camera at the origin looking along +z and gathers its scene, counting the draw items
// without drawing them. BoxAt places single meshes for the shadow test, while the instancing tests
// fill an InstanceDrawer with rows of copies. Visibility is worked out at each gather, so a test
// changes a setting and simply gathers again.
Camera* LookingAlongZ() {
    GameObject* go = GameObject::Create("Camera");
    auto* camera = go->AttachComponent<Camera>();
    camera->farDistance = 1000.0f;
    return camera;
}

GameObject* BoxAt(const std::string& name, const Vector3& at, bool shadows) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* drawer = go->AttachComponent<MeshDrawer>();
    drawer->mesh = Mesh::Box();
    drawer->castShadows = shadows;
    return go;
}

TEST(Culling, MeshesOutsideTheViewAreLeftOutUnlessTheirShadowMayReachIt) {
    HeadlessRuntime runtime;
    Camera* camera = LookingAlongZ();
    GameObject::Create("Sun")->AttachComponent<Light>();
    SceneLighting::shadowDistance = 50.0f;
    BoxAt("Ahead", Vector3(0, 0, 20), true);
    BoxAt("Behind", Vector3(0, 0, -20), true);
    BoxAt("BehindNoShadow", Vector3(0, 0, -10), false);
    BoxAt("FarBehind", Vector3(0, 0, -200), true);
    const SceneData scene = Graphics::GatherScene(*camera);
    // Ahead is in view, and Behind is kept unseen because it is 20 away, within the shadow
    // distance of 50. BehindNoShadow is nearer but casts nothing, and FarBehind is out of reach at
    // 200.
    ASSERT_EQ(scene.items.size(), 2u);
    EXPECT_TRUE(scene.items[0].visible);
    EXPECT_FALSE(scene.items[1].visible);
    camera->shadows = false;
    EXPECT_EQ(Graphics::GatherScene(*camera).items.size(), 1u);
}

TEST(Culling, InstancedCopiesFollowDistanceDensityAndLevels) {
    HeadlessRuntime runtime;
    Camera* camera = LookingAlongZ();
    auto* drawer = GameObject::Create("Trees")->AttachComponent<InstanceDrawer>();
    drawer->drawDistance = 300.0f;
    drawer->lodDistances = {50.0f};
    drawer->castShadows = false;
    const auto near = Mesh::Box(), far = Mesh::Box(Vector3(0.5f));
    // Copies every 10 m ahead, from 10 to 400 m, and ten behind.
    std::vector<float> copies;
    // Five numbers per copy: the position comes first and the size last.
    for (int i = 1; i <= 40; ++i) copies.insert(copies.end(), {0.0f, 0.0f, 10.0f * i, 0.0f, 1.0f});
    for (int i = 1; i <= 10; ++i) copies.insert(copies.end(), {0.0f, 0.0f, -10.0f * i, 0.0f, 1.0f});
    drawer->SetLayer("tree", {{near, {}}, {far, {}}}, copies);
    ASSERT_EQ(drawer->InstanceCount(), 50u);

    // Counts the visible copies drawn with one mesh. The two levels are separate Mesh objects, so
    // the pointer tells which level a copy took.
    auto copiesOf = [&](const Mesh* mesh) {
        size_t n = 0;
        for (const DrawItem& item : Graphics::GatherScene(*camera).items)
            if (item.mesh == mesh && item.visible) n += item.instances.size();
        return n;
    };
    EXPECT_EQ(copiesOf(near.get()), 5u);   // 10 to 50 m
    EXPECT_EQ(copiesOf(far.get()), 25u);   // 60 to 300 m
    // Moves the level limit from 50 to 100, so the copies from 10 to 100 m take the near mesh.
    drawer->lodScale = 2.0f;
    EXPECT_EQ(copiesOf(near.get()), 10u);
    // Halves the draw distance to 150, which leaves 15 copies over both levels.
    drawer->distanceScale = 0.5f;
    EXPECT_EQ(copiesOf(near.get()) + copiesOf(far.get()), 15u);
    drawer->density = 0.0f;
    EXPECT_EQ(copiesOf(near.get()) + copiesOf(far.get()), 0u);
    drawer->density = 0.5f;
    drawer->distanceScale = 1.0f;
    const size_t half = copiesOf(near.get()) + copiesOf(far.get());
    // 30 copies are within reach again, so half density should keep around 15. The limits are wide
    // because the exact number is not promised.
    EXPECT_GT(half, 8u);
    EXPECT_LT(half, 22u);
}

TEST(Culling, PlacementsThatCannotBeReadDrawNothing) {
    HeadlessRuntime runtime;
    GameObject* go = GameObject::Create("Trees");
    // Kept inactive while the component is attached, so the path is in place by the time the
    // object is activated.
    go->SetActivation(false);
    auto* drawer = go->AttachComponent<InstanceDrawer>();
    drawer->placements = "Maps/Nowhere/scenery.json";
    go->SetActivation(true);
    EXPECT_EQ(drawer->InstanceCount(), 0u);
    // Bad copies (not numbers, no size) are skipped.
    drawer->SetLayer("tree", {{Mesh::Box(), {}}}, {0, 0, 5, 0, 1, 0, 0, std::nanf(""), 0, 1, 0, 0, 5, 0, 0});
    // Three copies of five numbers were given: the first is good, the second has a NaN for z and
    // the third has size 0.
    EXPECT_EQ(drawer->InstanceCount(), 1u);
}

}  // namespace
