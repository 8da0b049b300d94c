// What a texture reads past its edges: its edge drawn out (Clamp), the picture again (Repeat), or
// the border's colour (Border), which is how a map's base map ends at the map's edge.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

TEST(TextureWrap, PastTheEdgeEachModeReadsWhatItSays) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    HeadlessRuntime rt;
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -2});
    auto* camera = cam->AttachComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::Black();
    const Color ambient = SceneLighting::ambientLight;
    SceneLighting::ambientLight = Color::White();
    auto* box = GameObject::Create("Box")->AttachComponent<MeshDrawer>();
    box->mesh = Mesh::Box();
    auto material = std::make_shared<Material>();
    auto texture = Texture::FromImage(Image(2, 2, {0, 220, 0, 255}));
    texture->borderColor = Color(0.0f, 0.0f, 1.0f, 1.0f);
    material->SetTexture("_MainTex", texture);
    // The face reads the picture in its middle third and beyond its edges all round it.
    material->SetTextureTiling("_MainTex", Vector2(3.0f));
    material->SetTextureShift("_MainTex", Vector2(-1.0f));
    box->SetCommonMaterial(material);

    struct Case {
        WrapMode wrap;
        bool keepPixels;
        ColorBytes outside;
    };
    const ColorBytes green{0, 220, 0, 255}, blue{0, 0, 255, 255};
    for (const Case c : {Case{WrapMode::Clamp, true, green}, Case{WrapMode::Repeat, true, green},
                         Case{WrapMode::Border, true, blue}, Case{WrapMode::Border, false, blue}}) {
        texture->wrap = c.wrap;
        texture->keepPixels = c.keepPixels;
        texture->MarkChanged();
        const Image shot = test::Shoot();
        const ColorBytes middle = shot.GetPixel(32, 32), edge = shot.GetPixel(32 + 15, 32);
        EXPECT_GE(middle.g, 200) << static_cast<int>(c.wrap);
        EXPECT_LE(middle.b, 10) << static_cast<int>(c.wrap);
        EXPECT_NEAR(edge.g, c.outside.g, 12) << static_cast<int>(c.wrap);
        EXPECT_NEAR(edge.b, c.outside.b, 12) << static_cast<int>(c.wrap);
    }
    SceneLighting::ambientLight = ambient;
}

}  // namespace
}  // namespace eng
