// Render textures as materials' textures, copies between them, and parallel cameras.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Graphics.h"
#include "platform/render/MaterialPrograms.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// The main texture as it is, without light.
MaterialProgram UnlitTextureProgram() {
    MaterialProgram p;
    // The material in the GL test below finds the program by this name, so the two strings must
    // stay the same.
    p.name = "TestUnlitTexture";
    // The shared part has to supply uMainTex and vUv, which the body uses without declaring. The
    // version line goes in front because GLSL wants it before anything else.
    p.fragmentSource = std::string("#version 330 core\n") + gl::kLitFragmentCommon +
                       "out vec4 fragColor;\nvoid main() { fragColor = texture(uMainTex, vUv); }\n";
    p.renderType = "Opaque";
    return p;
}

TEST(RenderTargetCopy, TheNullDeviceCopiesTheLastPictureBetweenTexturesOfOneSize) {
    HeadlessRuntime rt;
    Graphics::SetDevice(nullptr);
    // The depth bits differ on purpose: a copy needs equal sizes, not equal depth, and b still has
    // its 16 bits afterwards.
    auto a = std::make_shared<RenderTarget>(8, 8), b = std::make_shared<RenderTarget>(8, 8, 16);
    auto wrong = std::make_shared<RenderTarget>(4, 8);
    // Nothing is in the scene, so the picture is the blue background throughout and any pixel will
    // do for the check.
    test::TopDownCamera("Eye", 1.0f, a, Color(0.0f, 0.0f, 1.0f, 1.0f))->Render();
    ASSERT_TRUE(Graphics::CopyTexture(*a, *b));
    Image picture;
    ASSERT_TRUE(b->ReadBackPixels(picture));
    EXPECT_EQ(picture.GetPixel(3, 5), (ColorBytes{0, 0, 255, 255}));
    EXPECT_FALSE(Graphics::CopyTexture(*a, *wrong));
    EXPECT_EQ(b->depthBits(), 16);
    EXPECT_EQ(RenderTarget(2, 2, 0).hasDepth(), false);
    // The bits asked for are brought to a supported depth: 1 goes up to 16 and 32 comes down to
    // 24, while 0 means no depth at all.
    EXPECT_EQ(RenderTarget(2, 2, 1).depthBits(), 16);
    EXPECT_EQ(RenderTarget(2, 2, 32).depthBits(), 24);
}

// A half size of 5 on 100 pixels gives 10 pixels a unit, so x = -5 lands on 0, x = 5 on 100 and z
// = 0 on 50. Both heights must give the same numbers, which a perspective camera would not.
TEST(RenderTargetCopy, AParallelCameraSeesItsSquareWhateverTheDistance) {
    HeadlessRuntime rt;
    Camera* camera = test::TopDownCamera("Eye", 5.0f, std::make_shared<RenderTarget>(100, 100), Color::Black());
    for (float y : {0.0f, -8.0f}) {
        const Vector3 corner = camera->WorldToScreenPoint(Vector3(-5.0f, y, -5.0f));
        EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
        EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
        const Vector3 right = camera->WorldToScreenPoint(Vector3(5.0f, y, 0.0f));
        EXPECT_NEAR(right.x, 100.0f, 1e-3f);
        EXPECT_NEAR(right.y, 50.0f, 1e-3f);
    }
    const Ray ray = camera->RayThroughScreenPoint(Vector2(75.0f, 50.0f));
    // The way back: 75 / 10 - 5 = 2.5. The ray starts off-centre and points straight down instead
    // of fanning out from the eye.
    EXPECT_NEAR(ray.origin.x, 2.5f, 1e-3f);
    EXPECT_NEAR(ray.direction.y, -1.0f, 1e-4f);
}

TEST(RenderTargetCopyGl, AMaterialShowsWhatACameraDrewIntoARenderTargetAndACopyOfIt) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 32, 32);
    HeadlessRuntime rt;
    auto drawn = std::make_shared<RenderTarget>(16, 16), copy = std::make_shared<RenderTarget>(16, 16, 16);
    // Drawn before the quad exists, so the picture is the red background alone.
    test::TopDownCamera("Painter", 1.0f, drawn, Color(1.0f, 0.0f, 0.0f, 1.0f))->Render();
    ASSERT_TRUE(Graphics::CopyTexture(*drawn, *copy));
    Image picture;
    ASSERT_TRUE(copy->ReadBackPixels(picture));
    EXPECT_EQ(picture.GetPixel(8, 8), (ColorBytes{255, 0, 0, 255}));

    // A quad under a screen camera, showing the copy through an unlit program.
    const test::ProgramForTest unlit(UnlitTextureProgram());
    GameObject* quad = GameObject::Create("Quad");
    auto* drawer = quad->AttachComponent<MeshDrawer>();
    // At 4 by 4 the quad more than fills the 2 by 2 units the screen camera sees.
    drawer->mesh = Mesh::Plane(4.0f, 4.0f, 1);
    auto material = std::make_shared<Material>("TestUnlitTexture");
    material->SetTexture("_MainTex", Texture::OfRenderTarget(copy));
    drawer->SetCommonMaterial(material);
    // The black background tells a missing quad or an empty texture from the red that is expected.
    Camera* screen = test::TopDownCamera("Screen", 1.0f, nullptr, Color(0.0f, 0.0f, 0.0f, 1.0f));
    // The painter draws by a direct Render call; this camera gets none and must be enabled to be
    // part of the shot.
    screen->SetEnabled(true);
    const Image shot = test::Shoot();
    EXPECT_EQ(shot.GetPixel(16, 16), (ColorBytes{255, 0, 0, 255}));
}

}  // namespace
}  // namespace eng
