// Pictures of the camera feature passes on the headless GL context: what ambient occlusion and
// post-processing change, and what they leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

int Brightness(ColorBytes c) { return c.r + c.g + c.b; }

struct FeatureRig {
    Camera* camera = nullptr;
    Vector3 contact;   // on the ground where it meets the box
    Vector3 open;      // on the ground, far from anything
    Color background{0.4f, 0.5f, 0.6f};
};

// A box standing on a wide ground, seen from above and in front, without shadows so that only
// the feature passes darken anything.
FeatureRig BuildRig() {
    FeatureRig rig;
    auto* ground = GameObject::Create("Ground")->AttachComponent<MeshDrawer>();
    ground->mesh = Mesh::Plane(20, 20, 4);
    auto grey = std::make_shared<Material>();
    grey->SetColor(Color(0.7f, 0.7f, 0.7f));
    ground->SetCommonMaterial(grey);
    auto* box = GameObject::Create("Box")->AttachComponent<MeshDrawer>();
    box->transform()->SetPosition({0, 0.5f, 0});
    box->mesh = Mesh::Box();
    box->SetCommonMaterial(grey);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(70, 20, 0));
    sun->AttachComponent<Light>();
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 2.5f, -4});
    cam->transform()->LookAt({0, 0.3f, 0});
    rig.camera = cam->AttachComponent<Camera>();
    rig.camera->clearFlags = CameraClearFlags::SolidColor;
    rig.camera->backgroundColor = rig.background;
    rig.camera->shadows = false;
    rig.contact = {0, 0.02f, -0.56f};
    rig.open = {2.2f, 0, -1.2f};
    return rig;
}

RenderFeature Feature(RenderFeatureType type, bool active = true) {
    RenderFeature f;
    f.name = type == RenderFeatureType::AmbientOcclusion ? "AmbientOcclusion" : "PostProcessing";
    f.type = type;
    f.isActive = active;
    f.intensity = 1.0f;
    return f;
}

constexpr auto Shot = test::Shoot;
constexpr auto At = test::PixelAt;

// The grading the post-processing pass is meant to apply, worked out here from its definition:
// exposure, a filmic tone curve, contrast around mid grey, saturation, then the colour filter.
ColorBytes ExpectedPost(Color c, const RenderFeature& f) {
    auto tone = [](float x) { return std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f); };
    float g[3] = {tone(c.r * f.exposure), tone(c.g * f.exposure), tone(c.b * f.exposure)};
    for (float& v : g) v = (v - 0.5f) * f.contrast + 0.5f;
    const float luma = 0.2126f * g[0] + 0.7152f * g[1] + 0.0722f * g[2];
    const float filter[3] = {f.colorFilter.r, f.colorFilter.g, f.colorFilter.b};
    for (int i = 0; i < 3; ++i) g[i] = std::clamp((luma + (g[i] - luma) * f.saturation) * filter[i], 0.0f, 1.0f);
    return ColorBytes::FromColor(Color(g[0], g[1], g[2], 1.0f));
}

TEST(CameraFeatures, AmbientOcclusionDarkensWhereTheBoxMeetsTheGroundAndNotTheOpenGround) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 240, 180);
    HeadlessRuntime rt;
    FeatureRig rig = BuildRig();
    const Image plain = Shot();
    rig.camera->features = {Feature(RenderFeatureType::AmbientOcclusion)};
    const Image occluded = Shot();

    const int before = Brightness(At(plain, *rig.camera, rig.contact));
    const int after = Brightness(At(occluded, *rig.camera, rig.contact));
    EXPECT_LT(after + 40, before) << "the crease under the box";
    EXPECT_LE(std::abs(Brightness(At(occluded, *rig.camera, rig.open)) - Brightness(At(plain, *rig.camera, rig.open))), 9);
    // The sky has nothing to hide it.
    EXPECT_EQ(occluded.GetPixel(2, 2), plain.GetPixel(2, 2));
}

TEST(CameraFeatures, PostProcessingToneMapsAndGradesEveryPixel) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 240, 180);
    HeadlessRuntime rt;
    FeatureRig rig = BuildRig();
    const Image plain = Shot();
    RenderFeature post = Feature(RenderFeatureType::PostProcessing);
    post.exposure = 1.3f;
    post.contrast = 1.2f;
    post.saturation = 0.5f;
    post.colorFilter = Color(1.0f, 0.9f, 0.8f);
    rig.camera->features = {post};
    const Image graded = Shot();

    const ColorBytes expected = ExpectedPost(rig.background, post);
    const ColorBytes sky = graded.GetPixel(2, 2);
    EXPECT_LE(std::abs(sky.r - expected.r), 2) << int(sky.r) << " vs " << int(expected.r);
    EXPECT_LE(std::abs(sky.g - expected.g), 2) << int(sky.g) << " vs " << int(expected.g);
    EXPECT_LE(std::abs(sky.b - expected.b), 2) << int(sky.b) << " vs " << int(expected.b);
    // Lit surfaces change as well: grading covers the whole picture.
    const ColorBytes open = At(graded, *rig.camera, rig.open), openBefore = At(plain, *rig.camera, rig.open);
    EXPECT_GT(std::abs(open.r - openBefore.r) + std::abs(open.b - openBefore.b), 10);
}

TEST(CameraFeatures, InactiveOrUnknownFeaturesDrawExactlyAsNone) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 160, 120);
    HeadlessRuntime rt;
    FeatureRig rig = BuildRig();
    const Image plain = Shot();
    RenderFeature outline;
    outline.name = "Outline";
    rig.camera->features = {Feature(RenderFeatureType::AmbientOcclusion, false),
                            Feature(RenderFeatureType::PostProcessing, false), outline};
    EXPECT_TRUE(Shot() == plain);
}

// A camera drawn into part of the screen keeps its passes to its own rectangle.
TEST(CameraFeatures, PassesStayInsideTheCamerasViewport) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 100);
    HeadlessRuntime rt;
    FeatureRig rig = BuildRig();
    rig.camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    GameObject* left = GameObject::Create("Left");
    auto* other = left->AttachComponent<Camera>();
    other->rect = {0.0f, 0.0f, 0.5f, 1.0f};
    other->clearFlags = CameraClearFlags::SolidColor;
    other->backgroundColor = Color(0.4f, 0.5f, 0.6f);
    other->cullingMask = 0;
    const Image plain = Shot();
    RenderFeature post = Feature(RenderFeatureType::PostProcessing);
    post.saturation = 0.0f;
    rig.camera->features = {post};
    const Image graded = Shot();
    EXPECT_EQ(graded.GetPixel(20, 50), plain.GetPixel(20, 50));
    const ColorBytes right = graded.GetPixel(180, 5);
    EXPECT_LE(std::abs(right.r - right.b), 1) << "no saturation: grey";
    EXPECT_NE(right, plain.GetPixel(180, 5));
}

}  // namespace
}  // namespace eng
