// The mud's feedback program giving a texture back texel for texel, drawn on the offscreen GL device.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "world/ground/MudShader.h"

namespace eng {
namespace {

// Drawn straight down over its own square, the feedback quad gives back its texture exactly: no
// texel shifts or blurs however many times the picture goes round.
TEST(MudShader, TheFeedbackQuadGivesItsTextureBackTexelForTexel) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 32, 32);
    offroad::RegisterMudShaders();
    HeadlessRuntime rt;
    constexpr int kSide = 32;
    auto first = std::make_shared<RenderTarget>(kSide, kSide, 16), second = std::make_shared<RenderTarget>(kSide, kSide, 16);
    // Something lopsided in the first texture: a lit box off in one corner.
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetPosition(Vector3(-2.0f, 0.0f, 2.5f));
    box->AttachComponent<MeshDrawer>()->mesh = Mesh::Box(Vector3(1.5f, 1.0f, 1.0f));
    box->layer = 1;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(60.0f, 20.0f, 0.0f));
    sun->AttachComponent<Light>()->shadows = LightShadows::None;
    Camera* painter = test::TopDownCamera("Painter", 4.0f, first, Color(0.1f, 0.2f, 0.3f, 1.0f));
    painter->cullingMask = 1u << 1;
    painter->Render();
    Image original;
    ASSERT_TRUE(first->ReadBackPixels(original));

    GameObject* quad = GameObject::Create("Feedback");
    quad->layer = 2;
    quad->transform()->SetPosition(Vector3(0.0f, -5.0f, 0.0f));
    auto* drawer = quad->AttachComponent<MeshDrawer>();
    drawer->mesh = Mesh::Plane(8.0f, 8.0f, 1);
    auto material = std::make_shared<Material>("MudMaskFeedback");
    material->SetColor("_MudMaskRect", Color(-4.0f, -4.0f, 8.0f, 0.0f));
    drawer->SetCommonMaterial(material);
    Camera* feedback = test::TopDownCamera("FeedbackEye", 4.0f, second, Color(0.0f, 0.0f, 0.0f, 0.0f));
    feedback->cullingMask = 1u << 2;
    for (int round = 0; round < 3; ++round) {
        material->SetTexture("_MainTex", Texture::OfRenderTarget(first));
        feedback->Render();
        ASSERT_TRUE(Graphics::CopyTexture(*second, *first));
    }
    Image back;
    ASSERT_TRUE(first->ReadBackPixels(back));
    int differing = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const ColorBytes a = original.GetPixel(x, y), b = back.GetPixel(x, y);
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3;
        }
    EXPECT_EQ(differing, 0);
    // And the box is where it was drawn: in the picture's top left (north-west).
    EXPECT_NE(back.GetPixel(6, 4), back.GetPixel(kSide - 4, kSide - 4));
}

}  // namespace
}  // namespace eng
