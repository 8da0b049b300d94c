// The far ground surrounds the tiles: whatever the camera looks at, it is drawn after them.
#include <gtest/gtest.h>

#include "platform/render/Graphics.h"
#include "tests/world/ground/GroundRig.h"

namespace offroad {
namespace {

using eng::Vector3;

TEST(FarGroundOrder, TheFarGroundDrawsAfterEveryTileItSurrounds) {
    test::GroundRig rig(true);
    ASSERT_TRUE(rig.far->mesh);
    EXPECT_TRUE(rig.far->encloses);
    eng::GameObject* eye = eng::GameObject::Create("Camera");
    auto* camera = eye->AttachComponent<eng::Camera>();
    camera->shadows = false;
    camera->farDistance = 3000.0f;
    rig.terrain->Follow(Vector3(512, 0, 512));
    rig.runtime.Step();
    const Vector3 c = rig.terrain->Centre();
    // Low over the tiles looking out, and high up looking down on them.
    for (const auto& [at, pitch] : {std::pair{Vector3(c.x, 260.0f, c.z), 5.0f}, std::pair{Vector3(c.x, 900.0f, c.z), 80.0f}}) {
        eye->transform()->SetPosition(at);
        eye->transform()->SetRotation(eng::Quat::Euler(pitch, 30.0f, 0.0f));
        const eng::SceneData scene = eng::Graphics::GatherScene(*camera);
        size_t farAt = scene.items.size(), lastTile = 0, tiles = 0;
        for (size_t i = 0; i < scene.items.size(); ++i) {
            if (!scene.items[i].visible) continue;
            if (scene.items[i].mesh == rig.far->mesh.get()) farAt = i;
            else {
                lastTile = i;
                ++tiles;
            }
        }
        ASSERT_LT(farAt, scene.items.size()) << "the far ground is in view at pitch " << pitch;
        ASSERT_GT(tiles, 0u);
        EXPECT_GT(farAt, lastTile) << "pitch " << pitch;
    }
}

}  // namespace
}  // namespace offroad
