// Render textures as materials' textures, copies between them, parallel cameras, and the mud
// feedback shader giving a texture back texel for texel.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// The quarter turn about x makes the eye look straight down with world z pointing up in the
// picture. From height 10 the clip planes cover world heights from 9.9 down to -10, and a square
// target shows 2 * half units along each side.
Camera* TopDownCamera(const char* name, float half, std::shared_ptr<RenderTexture> target, Color background) {
    GameObject* eye = GameObject::Create(name);
    eye->transform()->SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    eye->transform()->SetRotation(Quat::Euler(90.0f, 0.0f, 0.0f));
    auto* camera = eye->AttachComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = half;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 20.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    camera->shadows = false;
    camera->renderTarget = std::move(target);
    // Left disabled so that a rendered frame skips it. Callers either call Render() themselves or
    // enable it afterwards.
    camera->SetEnabled(false);
    return camera;
}

TEST(RenderTextureCopy, TheNullDeviceCopiesTheLastPictureBetweenTexturesOfOneSize) {
    HeadlessRuntime rt;
    // Drops whatever device was set before, so the result doesn't hang on which test ran first.
    Graphics::SetDevice(nullptr);
    auto a = std::make_shared<RenderTexture>(8, 8), b = std::make_shared<RenderTexture>(8, 8, 16);
    // Differs from the source in width alone, so the refused copy below comes down to size.
    auto wrong = std::make_shared<RenderTexture>(4, 8);
    // The scene holds nothing to draw, so the picture is the blue clear colour throughout and one
    // pixel is enough to check.
    TopDownCamera("Eye", 1.0f, a, Color(0.0f, 0.0f, 1.0f, 1.0f))->Render();
    ASSERT_TRUE(Graphics::CopyTexture(*a, *b));
    Image picture;
    ASSERT_TRUE(b->ReadBackPixels(picture));
    EXPECT_EQ(picture.GetPixel(3, 5), (ColorBytes{0, 0, 255, 255}));
    EXPECT_FALSE(Graphics::CopyTexture(*a, *wrong));
    EXPECT_EQ(b->depthBits(), 16);
    // Requested depths are brought to a few fixed ones: 0 means no depth at all, 1 comes back as
    // 16 and 32 as 24.
    EXPECT_EQ(RenderTexture(2, 2, 0).hasDepth(), false);
    EXPECT_EQ(RenderTexture(2, 2, 1).depthBits(), 16);
    EXPECT_EQ(RenderTexture(2, 2, 32).depthBits(), 24);
}

TEST(RenderTextureCopy, AParallelCameraSeesItsSquareWhateverTheDistance) {
    HeadlessRuntime rt;
    // Ten units across 100 pixels is 10 pixels per unit, so x = -5 lands on pixel 0, x = 5 on
    // pixel 100 and z = 0 on row 50.
    Camera* camera = TopDownCamera("Eye", 5.0f, std::make_shared<RenderTexture>(100, 100), Color::Black());
    // The points lie 10 and 18 units below the eye. With perspective the farther one would move
    // towards the centre; here both must land on the same pixel.
    for (float y : {0.0f, -8.0f}) {
        const Vector3 corner = camera->WorldToScreenPoint(Vector3(-5.0f, y, -5.0f));
        EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
        EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
        const Vector3 right = camera->WorldToScreenPoint(Vector3(5.0f, y, 0.0f));
        EXPECT_NEAR(right.x, 100.0f, 1e-3f);
        EXPECT_NEAR(right.y, 50.0f, 1e-3f);
    }
    // Pixel 75 is 25 pixels right of the centre, or 2.5 units. In a parallel view that offset goes
    // into the ray's origin, while the direction stays straight down.
    const Ray ray = camera->RayThroughScreenPoint(Vector2(75.0f, 50.0f));
    EXPECT_NEAR(ray.origin.x, 2.5f, 1e-3f);
    EXPECT_NEAR(ray.direction.y, -1.0f, 1e-4f);
}

TEST(RenderTextureCopyGl, AMaterialShowsWhatACameraDrewIntoARenderTextureAndACopyOfIt) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 32, 32);
    HeadlessRuntime rt;
    auto drawn = std::make_shared<RenderTexture>(16, 16), copy = std::make_shared<RenderTexture>(16, 16, 16);
    // No mesh exists yet, so the target holds plain red, which differs from the black that the
    // screen camera clears to.
    TopDownCamera("Painter", 1.0f, drawn, Color(1.0f, 0.0f, 0.0f, 1.0f))->Render();
    ASSERT_TRUE(Graphics::CopyTexture(*drawn, *copy));
    Image picture;
    ASSERT_TRUE(copy->ReadBackPixels(picture));
    EXPECT_EQ(picture.GetPixel(8, 8), (ColorBytes{255, 0, 0, 255}));

    // A quad under a screen camera, showing the copy through the unlit feedback shader.
    GameObject* quad = GameObject::Create("Quad");
    auto* drawer = quad->AttachComponent<MeshDrawer>();
    drawer->mesh = Mesh::Plane(4.0f, 4.0f, 1);
    auto material = std::make_shared<Material>("MudMaskFeedback");
    material->SetTexture("_MainTex", Texture::OfRenderTexture(copy));
    // The channels carry numbers, not a colour: -2, -2 is the low corner of the 4 by 4 plane
    // centred on the origin, and 4 is its side.
    material->SetColor("_MudMaskRect", Color(-2.0f, -2.0f, 4.0f, 0.0f));
    drawer->SetCommonMaterial(material);
    // With no target it draws to the screen. It sees 2 by 2 units, so the 4 by 4 quad fills the
    // whole picture.
    Camera* screen = TopDownCamera("Screen", 1.0f, nullptr, Color(0.0f, 0.0f, 0.0f, 1.0f));
    screen->SetEnabled(true);
    const Image shot = test::Shoot();
    EXPECT_EQ(shot.GetPixel(16, 16), (ColorBytes{255, 0, 0, 255}));
}

// Drawn straight down over its own square, the feedback quad gives back its texture exactly: no
// texel shifts or blurs however many times the picture goes round.
TEST(RenderTextureCopyGl, TheFeedbackQuadGivesItsTextureBackTexelForTexel) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 32, 32);
    HeadlessRuntime rt;
    constexpr int kSide = 32;
    auto first = std::make_shared<RenderTexture>(kSide, kSide, 16), second = std::make_shared<RenderTexture>(kSide, kSide, 16);
    // Something lopsided in the first texture: a lit box off in one corner.
    GameObject* box = GameObject::Create("Box");
    // At 32 pixels for 8 units (4 per unit), the box covers columns 5 to 11 and rows 4 to 8 from
    // the top, which is why pixel (6, 4) is looked at in the end.
    box->transform()->SetPosition(Vector3(-2.0f, 0.0f, 2.5f));
    box->AttachComponent<MeshDrawer>()->mesh = Mesh::Box(Vector3(1.5f, 1.0f, 1.0f));
    box->layer = 1;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(60.0f, 20.0f, 0.0f));
    sun->AttachComponent<Light>()->shadows = LightShadows::None;
    Camera* painter = TopDownCamera("Painter", 4.0f, first, Color(0.1f, 0.2f, 0.3f, 1.0f));
    // Painter and feedback camera each draw a single layer, so the quad never shows in the first
    // picture and the box never shows directly in the later ones.
    painter->cullingMask = 1u << 1;
    painter->Render();
    Image original;
    // Read before the loop, which overwrites the first texture.
    ASSERT_TRUE(first->ReadBackPixels(original));

    GameObject* quad = GameObject::Create("Feedback");
    quad->layer = 2;
    // Fifteen units below the eye, still inside the far plane at 20. In a parallel view the height
    // doesn't change the quad's size.
    quad->transform()->SetPosition(Vector3(0.0f, -5.0f, 0.0f));
    auto* drawer = quad->AttachComponent<MeshDrawer>();
    drawer->mesh = Mesh::Plane(8.0f, 8.0f, 1);
    auto material = std::make_shared<Material>("MudMaskFeedback");
    material->SetColor("_MudMaskRect", Color(-4.0f, -4.0f, 8.0f, 0.0f));
    drawer->SetCommonMaterial(material);
    // The view is 8 units wide like the quad, so 32 texels fall on 32 pixels one to one. The
    // all-zero background would show up as differing pixels if the quad left a gap.
    Camera* feedback = TopDownCamera("FeedbackEye", 4.0f, second, Color(0.0f, 0.0f, 0.0f, 0.0f));
    feedback->cullingMask = 1u << 2;
    // Each round draws the first texture into the second and copies it back, since a texture can't
    // be sampled while it is being drawn to. A shift or blur would add up over the rounds.
    for (int round = 0; round < 3; ++round) {
        material->SetTexture("_MainTex", Texture::OfRenderTexture(first));
        feedback->Render();
        ASSERT_TRUE(Graphics::CopyTexture(*second, *first));
    }
    Image back;
    ASSERT_TRUE(first->ReadBackPixels(back));
    int differing = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const ColorBytes a = original.GetPixel(x, y), b = back.GetPixel(x, y);
            // The comparison yields 0 or 1, so this counts pixels, not amounts. Channel
            // differences of 1 + 1 + 1 = 3 still pass as rounding.
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3;
        }
    EXPECT_EQ(differing, 0);
    // And the box is where it was drawn: in the picture's top left (north-west).
    EXPECT_NE(back.GetPixel(6, 4), back.GetPixel(kSide - 4, kSide - 4));
}

}  // namespace
}  // namespace eng
