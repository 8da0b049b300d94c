// Renderer logic on the null device: no GL anywhere in this file.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Runtime.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Components.h"
#include "platform/render/BlendedScene.h"
#include "platform/render/Graphics.h"
#include "platform/render/PolylineDrawer.h"
#include "platform/render/QualityLevels.h"

#include <imgui.h>

namespace eng {
namespace {

// Checks scene gathering, draw counts, clears and camera maths without a GL context, against a
// null device that counts what it is given. Tests build a small scene, then either call
// GatherScene to read what would be drawn or render a frame and read the device's stats and
// picture. The fixture is made anew for each test: rt is constructed before SetUp installs the
// device and destroyed after TearDown removes it, so the runtime outlives the device.
class NullDeviceTest : public ::testing::Test {
protected:
    // Several expectations rest on this size: 160 and 100 as the centre of the view, and 160 by
    // 200 for a half-width viewport.
    void SetUp() override { Graphics::SetDevice(CreateNullDevice(320, 200)); }
    void TearDown() override { Graphics::SetDevice(nullptr); }
    HeadlessRuntime rt;
};

// Sets no material and leaves the shadow flags at their defaults; tests change them through the
// returned drawer, which stays attached to its object.
MeshDrawer* AddBox(const char* name, Vector3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* r = go->AttachComponent<MeshDrawer>();
    r->mesh = Mesh::Box();
    return r;
}

TEST_F(NullDeviceTest, DrawsAreCountedAndClearsReachThePicture) {
    ASSERT_TRUE(Graphics::device().isNull());
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    cam->backgroundColor = Color(1, 0, 0);
    AddBox("A", {0, 0, 5});
    auto* b = AddBox("B", {1, 0, 5});
    b->castShadows = false;
    GameObject::Create("Sun")->AttachComponent<Light>();
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::device().stats.cameras, 1);
    // Two boxes of 12 triangles make 24. B does not cast, so the shadow pass draws A alone, and
    // that draw is counted apart from drawCalls.
    EXPECT_EQ(Graphics::device().stats.drawCalls, 2);
    EXPECT_EQ(Graphics::device().stats.triangles, 24);
    EXPECT_EQ(Graphics::device().stats.shadowDrawCalls, 1);
    Image screen;
    ASSERT_TRUE(Graphics::ReadScreen(screen));
    EXPECT_EQ(screen.width(), 320);
    // Box A stands at the centre of the view, yet the pixel is the clear colour: the null device
    // carries out clears but paints no geometry.
    EXPECT_EQ(screen.GetPixel(160, 100), (ColorBytes{255, 0, 0, 255}));

    // Disabled renderers, inactive objects and renderers without a mesh are not drawn.
    b->SetEnabled(false);
    AddBox("C", {2, 0, 5})->gameObject->SetActivation(false);
    AddBox("D", {3, 0, 5})->mesh = nullptr;
    Graphics::RenderFrame();
    // B, C and D each drop out for a different reason, which leaves A. A result of 1 rather than 2
    // + 1 = 3 also shows that the count starts again with each frame.
    EXPECT_EQ(Graphics::device().stats.drawCalls, 1);
}

TEST_F(NullDeviceTest, ShadowsFollowTheLightAndEachCamerasOwnSwitch) {
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    auto* other = GameObject::Create("Other")->AttachComponent<Camera>();
    AddBox("A", {0, 0, 5});
    auto* light = GameObject::Create("Sun")->AttachComponent<Light>();
    EXPECT_TRUE(Graphics::GatherScene(*cam).light.shadows);
    light->shadows = LightShadows::None;
    EXPECT_FALSE(Graphics::GatherScene(*cam).light.shadows);
    light->shadows = LightShadows::Hard;
    // One camera without shadows leaves the other's alone, whatever the quality level.
    other->shadows = false;
    // A high and a low level are both tried, so that a level change can neither give shadows back
    // to a camera that refused them nor take them from one that wants them.
    QualityLevels::SetQualityLevel(4);
    EXPECT_FALSE(Graphics::GatherScene(*other).light.shadows);
    EXPECT_TRUE(Graphics::GatherScene(*cam).light.shadows);
    QualityLevels::SetQualityLevel(0);
    EXPECT_TRUE(Graphics::GatherScene(*cam).light.shadows);
    EXPECT_FALSE(Graphics::GatherScene(*cam).light.softShadows);
    light->SetEnabled(false);
    // Whether a light was found is reported apart from whether it casts shadows.
    EXPECT_FALSE(Graphics::GatherScene(*cam).light.present);
}

TEST_F(NullDeviceTest, SceneLightingGoesBackToDefaultsOnReset) {
    Graphics::Install();
    // These are static values shared by the whole process, so without the reset a change made here
    // would carry over into later scenes.
    SceneLighting::shadowDistance = 5.0f;
    SceneLighting::ambientLight = Color::White();
    Runtime::Reset();
    EXPECT_EQ(SceneLighting::shadowDistance, 80.0f);
    EXPECT_EQ(SceneLighting::ambientLight, Color(0.2f, 0.2f, 0.2f, 1.0f));
}

// Whatever level was chosen before, a reset leaves the shadows as a reset with no level chosen
// does, and the level at its default.
TEST_F(NullDeviceTest, ResetAfterAQualityLevelGivesTheSameLighting) {
    Graphics::Install();
    Runtime::Reset();
    // The reference is taken from a plain reset instead of being written out, so the test still
    // holds when the defaults change.
    const float distance = SceneLighting::shadowDistance;
    const int resolution = SceneLighting::shadowResolution;
    for (int level = 0; level < QualityLevels::kLevelCount; ++level) {
        QualityLevels::SetQualityLevel(level);
        Runtime::Reset();
        EXPECT_EQ(SceneLighting::shadowDistance, distance) << "after level " << level;
        EXPECT_EQ(SceneLighting::shadowResolution, resolution) << "after level " << level;
        EXPECT_EQ(QualityLevels::GetQualityLevel(), QualityLevels::kDefaultLevel) << "after level " << level;
    }
}

// Renderers, cameras and lights are found from the lists they join when enabled: each change of
// enabled state, activity or existence shows in the next gathering.
TEST_F(NullDeviceTest, GatheringFollowsEnablingActivationAndDestruction) {
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    MeshDrawer* a = AddBox("A", {0, 0, 5});
    MeshDrawer* b = AddBox("B", {1, 0, 5});
    // Gathers afresh at each call, so a count reflects the scene at that moment with no frame
    // rendered in between.
    auto count = [&] { return Graphics::GatherScene(*cam).items.size(); };
    EXPECT_EQ(count(), 2u);
    b->SetEnabled(false);
    EXPECT_EQ(count(), 1u);
    b->SetEnabled(true);
    a->gameObject->SetActivation(false);
    EXPECT_EQ(count(), 1u);
    a->gameObject->SetActivation(true);
    EXPECT_EQ(count(), 2u);
    GameObject* parent = GameObject::Create("Parent");
    // B is now hidden through its parent although its own object was not deactivated, so A is the
    // one item left.
    b->transform()->SetParent(parent->transform());
    parent->SetActivation(false);
    EXPECT_EQ(count(), 1u);
    Destroy(a->gameObject);
    // The tick lets the pending destruction finish. With A gone and B still under an inactive
    // parent nothing remains, and waking the parent brings back B alone.
    Runtime::Tick();
    EXPECT_EQ(count(), 0u);
    parent->SetActivation(true);
    EXPECT_EQ(count(), 1u);

    // Equal depths draw in scene order, whatever order they were enabled in.
    auto* first = GameObject::Create("First")->AttachComponent<Camera>();
    first->SetEnabled(false);
    auto* second = GameObject::Create("Second")->AttachComponent<Camera>();
    // First joins the list after Second here, so an order by time of enabling would put Second
    // ahead. Depth 1 sends cam to the end although it was created before both.
    first->SetEnabled(true);
    cam->depth = 1;
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{first, second, cam}));
    auto* sunA = GameObject::Create("SunA")->AttachComponent<Light>();
    sunA->SetEnabled(false);
    GameObject::Create("SunB")->AttachComponent<Light>();
    // The same trick for lights: SunA is enabled last but comes earlier in the scene, and so it is
    // still the main one.
    sunA->SetEnabled(true);
    EXPECT_EQ(Light::main(), sunA);
}

// Blended geometry is found the same way: enabling, disabling and destroying show at once.
TEST_F(NullDeviceTest, BlendedGeometryFollowsEnablingAndDestruction) {
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    auto* line = GameObject::Create("Line")->AttachComponent<PolylineDrawer>();
    line->SetPositions({{-1, 0, 5}, {1, 0, 5}});
    // Starts from an empty vector each time, so the size is the number of batches from this one
    // gathering: 1 for a visible line.
    auto count = [&] {
        std::vector<BlendedBatch> out;
        BlendedScene::Gather(*cam, out);
        return out.size();
    };
    EXPECT_EQ(count(), 1u);
    line->SetEnabled(false);
    EXPECT_EQ(count(), 0u);
    line->SetEnabled(true);
    line->gameObject->SetActivation(false);
    EXPECT_EQ(count(), 0u);
    line->gameObject->SetActivation(true);
    EXPECT_EQ(count(), 1u);
    Destroy(line->gameObject);
    // No tick runs after Destroy, so gathering has to leave out an object that is marked for
    // destruction but may not be gone yet.
    EXPECT_EQ(count(), 0u) << "destroyed this frame";
}

TEST_F(NullDeviceTest, CullingMaskSkipsLayers) {
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    AddBox("A", {0, 0, 5})->gameObject->layer = 3;
    AddBox("B", {0, 0, 5});
    EXPECT_EQ(Graphics::GatherScene(*cam).items.size(), 2u);
    // 1u << 3 is 8, and its complement clears bit 3 while leaving the other bits set. A on layer 3
    // is skipped and B passes.
    cam->cullingMask = ~(1u << 3);
    EXPECT_EQ(Graphics::GatherScene(*cam).items.size(), 1u);
}

TEST_F(NullDeviceTest, PreAndPostHooksWrapOneCameraRenderedOnRequest) {
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    cam->SetEnabled(false);
    auto target = std::make_shared<RenderTarget>(16, 8);
    cam->renderTarget = target;
    cam->backgroundColor = Color(0, 0, 1);
    std::vector<std::string> calls;
    cam->beforeDraw.Subscribe([&](Camera* c) {
        EXPECT_EQ(c, cam);
        // Recording the camera count inside the hooks shows when they run: 0 before the camera is
        // drawn, 1 after it.
        calls.push_back("pre:" + std::to_string(Graphics::device().stats.cameras));
    });
    cam->afterDraw.Subscribe([&](Camera*) { calls.push_back("post:" + std::to_string(Graphics::device().stats.cameras)); });
    Graphics::RenderFrame();  // disabled: the frame skips it
    EXPECT_TRUE(calls.empty());
    // Zeroed by hand so that the counts seen in the hooks start at 0, whatever the frame before
    // left in them.
    Graphics::device().stats = {};
    cam->Render();
    EXPECT_EQ(calls, (std::vector<std::string>{"pre:0", "post:1"}));
    Image picture;
    ASSERT_TRUE(target->ReadBackPixels(picture));
    EXPECT_EQ(picture.width(), 16);
    EXPECT_EQ(picture.GetPixel(3, 3), (ColorBytes{0, 0, 255, 255}));
    // The screen was not touched.
    Image screen;
    ASSERT_TRUE(Graphics::ReadScreen(screen));
    EXPECT_EQ(screen.GetPixel(3, 3), (ColorBytes{0, 0, 0, 255}));
}

TEST_F(NullDeviceTest, CameraProjectsTheViewCentreAndRaysGoBack) {
    GameObject* go = GameObject::Create("Cam");
    go->transform()->SetPosition({1, 2, 3});
    auto* cam = go->AttachComponent<Camera>();
    // The camera is at z 3 and the point at z 13 straight ahead, so it lands in the middle of the
    // screen with z as the distance of 10 along the view.
    Vector3 centre = cam->WorldToScreenPoint({1, 2, 13});
    EXPECT_NEAR(centre.x, 160, 1e-3f);
    EXPECT_NEAR(centre.y, 100, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    // x right and y up on screen for a camera looking along +z.
    Vector3 right = cam->WorldToScreenPoint({2, 2, 13});
    Vector3 up = cam->WorldToScreenPoint({1, 3, 13});
    EXPECT_GT(right.x, 160);
    EXPECT_GT(up.y, 100);
    Ray ray = cam->RayThroughScreenPoint({right.x, right.y});
    // Follows the ray to the plane z = 13: the distance left in z divided by the ray's z per step,
    // which holds whether or not the direction has unit length. It should meet the point that was
    // projected, x 2 and y 2.
    Vector3 hit = ray.GetPoint((13 - ray.origin.z) / ray.direction.z);
    EXPECT_NEAR(hit.x, 2, 1e-3f);
    EXPECT_NEAR(hit.y, 2, 1e-3f);
    // A half-width viewport on the right halves the aspect and moves the centre.
    cam->rect = {0.5f, 0, 0.5f, 1};
    // Half of 320 is 160 pixels, so the aspect is 160 / 200 = 0.8. The viewport's middle is 160 +
    // 80 = 240, as screen points are measured from the left edge of the screen and not of the
    // viewport.
    EXPECT_NEAR(cam->aspect(), 160.0f / 200.0f, 1e-5f);
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 2, 13}).x, 240, 1e-3f);
    // Out-of-range settings do not break the projection.
    cam->nearDistance = 0;
    cam->farDistance = -5;
    cam->fieldOfView = 0;
    // A plain perspective matrix divides by the tangent of half the field of view, which is 0
    // here, so the projection must be built from limited values to stay finite.
    Matrix4 p = cam->projectionMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
}

TEST_F(NullDeviceTest, MainCameraIsTheTaggedOneAndCamerasSortByDepth) {
    auto* a = GameObject::Create("A")->AttachComponent<Camera>();
    auto* b = GameObject::Create("B")->AttachComponent<Camera>();
    a->depth = 5;
    b->depth = -1;
    // Both cameras are enabled but neither is tagged: there is no falling back to an arbitrary
    // one.
    EXPECT_EQ(Camera::Primary(), nullptr);
    a->gameObject->tag = "MainCamera";
    EXPECT_EQ(Camera::Primary(), a);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Primary(), nullptr);
}

TEST_F(NullDeviceTest, MaterialInstancesAreOwnedByOneRenderer) {
    auto shared = std::make_shared<Material>();
    shared->SetColor(Color(1, 0, 0));
    auto* a = AddBox("A", {0, 0, 0});
    auto* b = AddBox("B", {0, 0, 0});
    a->SetCommonMaterial(shared);
    b->SetCommonMaterial(shared);
    // Asking for material() puts a private copy in a's slot, so the colour change reaches neither
    // the shared material nor b.
    a->material()->SetColor(Color(0, 1, 0));
    EXPECT_EQ(shared->color(), Color(1, 0, 0));
    EXPECT_EQ(b->commonMaterials[0]->color(), Color(1, 0, 0));
    EXPECT_EQ(a->commonMaterials[0]->color(), Color(0, 1, 0));
    EXPECT_EQ(a->materials()[0].get(), a->material());  // made once
    // A copy shares the instance it was made from until it asks for its own.
    GameObject* copy = Instantiate(a->gameObject);
    auto* c = copy->FindComponent<MeshDrawer>();
    EXPECT_EQ(c->commonMaterials[0], a->commonMaterials[0]);
    EXPECT_EQ(c->mesh, a->mesh);
    // Until this call c and a point at the same instance. If material() merely saw that the slot
    // held an instance and returned it, this would turn a blue as well.
    c->material()->SetColor(Color(0, 0, 1));
    EXPECT_EQ(a->material()->color(), Color(0, 1, 0));
}

TEST_F(NullDeviceTest, RendererBoundsFollowTheTransform) {
    auto* r = AddBox("A", {10, 0, 0});
    r->transform()->SetLocalScale({2, 1, 1});
    Bounds b = r->bounds();
    // The unit box reaches 0.5 either side, doubled by the scale to 1, so x runs from 9 to 11.
    // Without a mesh the minimum falls back to the object's position.
    EXPECT_NEAR(b.min.x, 9, 1e-5f);
    EXPECT_NEAR(b.max.x, 11, 1e-5f);
    r->mesh = nullptr;
    EXPECT_EQ(r->bounds().min, Vector3(10, 0, 0));
}

TEST(Material, NamedValuesWithDefaultsAndUnknownNamesKept) {
    Material m;
    EXPECT_EQ(m.shader, "Standard");
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.0f);
    EXPECT_EQ(m.GetFloat("_DirtLevel", 0.25f), 0.25f);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1));
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    // Reading with a fallback of 0.25 did not store it; the name exists once it has been set, and
    // then under the type it was set with.
    EXPECT_FALSE(m.HasProperty("_DirtLevel"));
    m.SetFloat("_DirtLevel", 0.7f);
    m.SetTextureTiling("_DetailTex", {4, 2});
    EXPECT_TRUE(m.HasProperty("_DirtLevel"));
    EXPECT_TRUE(m.HasFloat("_DirtLevel"));
    EXPECT_FALSE(m.HasColor("_DirtLevel"));
    EXPECT_EQ(m.GetFloat("_DirtLevel"), 0.7f);
    EXPECT_EQ(m.GetTextureScale("_DetailTex"), Vector2(4, 2));
    auto copy = m.Clone();
    copy->SetFloat("_DirtLevel", 0.1f);
    EXPECT_EQ(m.GetFloat("_DirtLevel"), 0.7f);
}

TEST_F(NullDeviceTest, CanvasListsReachTheDeviceAndOverlaysRunEachFrame) {
    Canvas2D canvas;
    canvas.Begin({320, 200});
    canvas.FillRect({0, 0}, {10, 10}, Color(1, 0, 0));
    canvas.DrawText({0, 20}, "Hello", Color::White(), 20);
    canvas.End();
    EXPECT_GE(canvas.commandCount(), 1);
    ASSERT_NE(canvas.drawData(), nullptr);
    // A plain rectangle needs four vertices, so a larger count shows that the glyphs of the text
    // are in the list too.
    EXPECT_GT(canvas.drawData()->TotalVtxCount, 4);
    canvas.Submit();
    EXPECT_GE(Graphics::device().stats.canvasCommands, 1);

    int runs = 0;
    auto id = Graphics::overlays().Subscribe([&](Canvas2D& c) {
        ++runs;
        c.FillRect({1, 1}, {2, 2}, Color::White());
    });
    // The scene holds no camera, so the overlays run for the frame itself, once each time.
    Graphics::RenderFrame();
    Graphics::RenderFrame();
    EXPECT_EQ(runs, 2);
    EXPECT_GE(Graphics::device().stats.canvasCommands, 1);
    // The callback holds a reference to runs, a local, while the subscriber list is reached
    // through Graphics and may outlive this test, so the subscription has to end here.
    Graphics::overlays().Unsubscribe(id);
}

TEST(Canvas2D, MeasuresTextWithTheDejaVuAtlas) {
    EXPECT_TRUE(Canvas2D::usingDejaVu());
    ASSERT_NE(Canvas2D::fontTexture(), nullptr);
    EXPECT_GT(Canvas2D::fontTexture()->width(), 0);
    Canvas2D canvas;
    Vector2 small = canvas.MeasureText("Garage", 10);
    Vector2 big = canvas.MeasureText("Garage", 20);
    EXPECT_GT(small.x, 0);
    EXPECT_NEAR(big.x, small.x * 2, 0.5f);
    EXPECT_NEAR(big.y, 20, 1.0f);
    // Empty text has no height either, although a line at this size is about 20 high.
    EXPECT_EQ(canvas.MeasureText("", 20), Vector2(0, 0));
    // Drawing outside Begin/End is ignored rather than touching a finished list.
    canvas.FillRect({0, 0}, {1, 1}, Color::White());
    EXPECT_EQ(canvas.drawData(), nullptr);
}

}  // namespace
}  // namespace eng
