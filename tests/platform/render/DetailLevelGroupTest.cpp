// Levels of detail on the null device: which renderers a group enables, and what reaches the device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/DetailLevelGroup.h"
#include "platform/render/QualityLevels.h"
#include "platform/render/RenderTypes.h"

namespace eng {
namespace {

// Every camera whose distance matters here uses this vertical angle, so SwitchDistance gives the
// right metres for it. Half of it is 30 degrees, whose tangent is about 0.577.
constexpr float kFov = 60.0f;
constexpr float kBoxSide = 2.0f;
// The two thresholds must fall from one level to the next: level 0 holds from 0.5 of the view
// height upwards, level 1 from 0.1 up to 0.5, and below 0.1 the group is culled.
constexpr float kLod0Height = 0.5f;
constexpr float kLod1Height = 0.1f;

// The distance at which a group of that size is that fraction of a kFov view's height.
float SwitchDistance(float size, float height, float bias = 1.0f) {
    // At distance d a view is 2 * d * tan(fov / 2) high, so this solves size * bias / that height
    // = fraction for d. With the 2 m truck and bias 1, level 0 ends at 2 / (2 * 0.5 * 0.577) =
    // 3.46 m and level 1 at 17.32 m. The distance grows in step with the bias.
    return size * bias / (2.0f * height * std::tan(kFov * 0.5f * Scalar::Deg2Rad));
}

// The mesh may still be null or be replaced later; the group reads it when it measures its bounds,
// so tests that change a mesh or a position afterwards must have it measured again.
MeshDrawer* AddRenderer(const char* name, Transform* parent, std::shared_ptr<Mesh> mesh) {
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AttachComponent<MeshDrawer>();
    r->mesh = std::move(mesh);
    return r;
}

// A truck-like group at the origin: a detailed sphere, then a plain box, both kBoxSide across.
struct Truck {
    GameObject* root = nullptr;
    DetailLevelGroup* group = nullptr;
    MeshDrawer* lod0 = nullptr;
    MeshDrawer* lod1 = nullptr;
};

// The renderers have to exist before SetLODs, which also measures the bounds: the tests read size
// straight after this call, with no frame in between.
Truck MakeTruck() {
    Truck t;
    t.root = GameObject::Create("Truck");
    t.lod0 = AddRenderer("Body_LOD0", t.root->transform(), Mesh::Sphere(kBoxSide * 0.5f));
    t.lod1 = AddRenderer("Body_LOD1", t.root->transform(), Mesh::Box(Vector3(kBoxSide)));
    t.group = t.root->AttachComponent<DetailLevelGroup>();
    t.group->SetLODs({LOD(kLod0Height, {t.lod0}), LOD(kLod1Height, {t.lod1})});
    return t;
}

// The runtime is a member, so it is running before SetUp creates the first object, and it is torn
// down only after TearDown has put the device away.
class DetailLevelGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Graphics::SetDevice(CreateNullDevice(320, 200));
        Graphics::Install();
        GameObject* go = GameObject::Create("MainCam");
        // The tag is what makes this camera the one that chooses levels when several are enabled.
        go->tag = "MainCamera";
        camera = go->AttachComponent<Camera>();
        camera->fieldOfView = kFov;
        // Two metres is inside the 3.46 m limit of level 0, so a test that sets no distance of its
        // own starts with the sphere showing.
        SetCameraDistance(2.0f);
    }
    void TearDown() override { Graphics::SetDevice(nullptr); }

    // Looking along +z at the origin from that far away.
    void SetCameraDistance(float d) { camera->transform()->SetPosition({0, 0, -d}); }

    // One frame; the device's counts are those of this frame's draws.
    const RenderStats& Frame() {
        rt.Step();
        // This is a reference to the live counts, not a copy: read it before the next frame or
        // reset changes them.
        return Graphics::device().stats;
    }

    HeadlessRuntime rt;
    Camera* camera = nullptr;
};

TEST_F(DetailLevelGroupTest, BoundsComeFromTheRenderers) {
    Truck t = MakeTruck();
    EXPECT_FLOAT_EQ(t.group->size, kBoxSide);
    EXPECT_NEAR(glm::length(t.group->localReferencePoint), 0.0f, 1e-5f);

    // Measured in the group's own space: moving and scaling the root moves and scales the box with it.
    t.lod1->transform()->SetLocalPosition({4, 0, 0});
    // Moving a child does not update the box by itself. The sphere spans x -1..1 and the moved box
    // 3..5, so together they span -1..5: centre 2, size 6.
    t.group->RecalculateBounds();
    EXPECT_NEAR(t.group->localReferencePoint.x, 2.0f, 1e-5f);
    EXPECT_NEAR(t.group->size, kBoxSide + 4.0f, 1e-5f);
    // The scale sits on the group's own root, so the local numbers must stay at centre 2 and size
    // 6 although the truck is now twice as large in the world.
    t.root->transform()->SetLocalScale(Vector3(2.0f));
    t.group->RecalculateBounds();
    EXPECT_NEAR(t.group->localReferencePoint.x, 2.0f, 1e-4f);
    EXPECT_NEAR(t.group->size, kBoxSide + 4.0f, 1e-4f);

    // No renderers: a point at the object.
    t.group->SetLODs({});
    EXPECT_EQ(t.group->size, 0.0f);
    EXPECT_EQ(t.group->localReferencePoint, Vector3(0.0f));
}

TEST_F(DetailLevelGroupTest, MovingAwaySwitchesLevelsThenCulls) {
    Truck t = MakeTruck();
    const int sphereTriangles = static_cast<int>(t.lod0->mesh->indices.size() / 3);
    const int boxTriangles = static_cast<int>(t.lod1->mesh->indices.size() / 3);
    // The triangle count is how the loop below tells which mesh reached the device, which works
    // only while the two meshes differ in it.
    ASSERT_NE(sphereTriangles, boxTriangles);

    const float to1 = SwitchDistance(kBoxSide, kLod0Height);
    const float toCulled = SwitchDistance(kBoxSide, kLod1Height);
    struct Step {
        float distance;
        int level;  // -1: culled
    };
    // The distances lie 2% either side of the limits at 3.46 m and 17.32 m, so a small error in
    // the formula or its comparison shows. The last step jumps from culled straight back to level
    // 0, proving that a culled group is still being evaluated and can switch its renderers on
    // again.
    const Step steps[] = {{1.0f, 0},         {to1 * 0.98f, 0},      {to1 * 1.02f, 1},
                          {toCulled * 0.98f, 1}, {toCulled * 1.02f, -1}, {to1 * 0.5f, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE("distance " + std::to_string(s.distance));
        SetCameraDistance(s.distance);
        const RenderStats& stats = Frame();
        EXPECT_EQ(t.group->currentLOD(), s.level);
        EXPECT_EQ(t.lod0->IsEnabled(), s.level == 0);
        EXPECT_EQ(t.lod1->IsEnabled(), s.level == 1);
        EXPECT_EQ(stats.drawCalls, s.level < 0 ? 0 : 1);
        EXPECT_EQ(stats.triangles, s.level == 0 ? sphereTriangles : s.level == 1 ? boxTriangles : 0);
    }
}

TEST_F(DetailLevelGroupTest, BiasScalesTheSwitchDistance) {
    Truck t = MakeTruck();
    const float to1 = SwitchDistance(kBoxSide, kLod0Height);
    // With to1 at 3.46 m, a bias of 2 moves the limit to 6.93 m: 5.20 m is still level 0 and 7.10
    // m is level 1. A bias of 0.5 moves it to 1.73 m, between the tested 1.56 m and 1.91 m.
    const struct {
        float bias;
        float distance;
        int level;
    } cases[] = {
        {1.0f, to1 * 1.5f, 1},  {2.0f, to1 * 1.5f, 0}, {2.0f, to1 * 2.05f, 1},
        {0.5f, to1 * 0.45f, 0}, {0.5f, to1 * 0.55f, 1},
        // Nothing passes a positive threshold at a bias of zero.
        {0.0f, 0.5f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bias " + std::to_string(c.bias) + " at " + std::to_string(c.distance));
        // The bias is one global setting rather than a field of the group, so it must be set
        // before the frame in which the choice is made.
        QualityLevels::SetLodBias(c.bias);
        SetCameraDistance(c.distance);
        Frame();
        EXPECT_EQ(t.group->currentLOD(), c.level);
        EXPECT_EQ(t.lod0->IsEnabled(), c.level == 0);
        EXPECT_EQ(t.lod1->IsEnabled(), c.level == 1);
    }
}

TEST_F(DetailLevelGroupTest, BiasIgnoresBadValuesAndGoesBackOnReset) {
    QualityLevels::SetLodBias(1.5f);
    // Negative, NaN and infinite values are dropped and the last good value stays; they are not
    // clamped. Zero is accepted, as the test above relies on.
    QualityLevels::SetLodBias(-1.0f);
    EXPECT_EQ(QualityLevels::lodBias(), 1.5f);
    QualityLevels::SetLodBias(std::nanf(""));
    QualityLevels::SetLodBias(INFINITY);
    EXPECT_EQ(QualityLevels::lodBias(), 1.5f);
    Runtime::Reset();
    EXPECT_EQ(QualityLevels::lodBias(), 1.0f);
}

TEST_F(DetailLevelGroupTest, ForcedLevelWinsUntilAutomaticAgain) {
    Truck t = MakeTruck();
    SetCameraDistance(1.0f);
    Frame();
    ASSERT_EQ(t.group->currentLOD(), 0);

    // Forcing applies inside the call, so the renderers are checked before a frame runs. The frame
    // that follows must not undo it, though at 1 m the automatic choice would be level 0.
    t.group->ForceDetailLevel(1);  // at once, before any draw
    EXPECT_TRUE(t.lod1->IsEnabled());
    EXPECT_FALSE(t.lod0->IsEnabled());
    Frame();
    EXPECT_EQ(t.group->currentLOD(), 1);
    EXPECT_TRUE(t.lod1->IsEnabled());

    // Forcing past the last level shows nothing; the device draws nothing either.
    t.group->ForceDetailLevel(2);
    EXPECT_EQ(Frame().drawCalls, 0);
    EXPECT_EQ(t.group->currentLOD(), -1);
    EXPECT_FALSE(t.lod0->IsEnabled());
    EXPECT_FALSE(t.lod1->IsEnabled());

    // Going back to automatic also takes effect in the call: level 0 is expected from the 1 m
    // distance with no frame in between.
    t.group->ForceDetailLevel(-1);
    EXPECT_EQ(t.group->forcedLOD(), -1);
    EXPECT_EQ(t.group->currentLOD(), 0);
    EXPECT_TRUE(t.lod0->IsEnabled());

    // Any negative index means automatic.
    t.group->ForceDetailLevel(1);
    t.group->ForceDetailLevel(-7);
    EXPECT_EQ(t.group->forcedLOD(), -1);
    Frame();
    EXPECT_EQ(t.group->currentLOD(), 0);
}

TEST_F(DetailLevelGroupTest, DestroyedRendererInALevelIsSkipped) {
    Truck t = MakeTruck();
    // The wheel is a 0.5 m box inside the 2 m sphere, so it adds a second renderer to level 1
    // without changing the group's size or its switch distances.
    MeshDrawer* wheel = AddRenderer("Wheel_LOD1", t.root->transform(), Mesh::Box(Vector3(0.5f)));
    t.group->SetLODs({LOD(kLod0Height, {t.lod0}), LOD(kLod1Height, {t.lod1, wheel})});
    Destroy(t.lod1->gameObject);

    // The same frame, before the object is reclaimed, and the frames after.
    SetCameraDistance(SwitchDistance(kBoxSide, kLod0Height) * 1.5f);
    for (int i = 0; i < 3; ++i) {
        const RenderStats& stats = Frame();
        EXPECT_EQ(t.group->currentLOD(), 1);
        EXPECT_TRUE(wheel->IsEnabled());
        EXPECT_FALSE(t.lod0->IsEnabled());
        EXPECT_EQ(stats.drawCalls, 1);
    }
    EXPECT_EQ(t.root->transform()->Find("Body_LOD1"), nullptr);
    // The entry keeps its place in the level and reads as null, so code walking the renderers has
    // to test each one before using it.
    EXPECT_EQ(t.group->GetLODs()[1].renderers[0].Get(), nullptr);

    // Bounds leave it out too.
    t.group->RecalculateBounds();
    EXPECT_NEAR(t.group->size, kBoxSide, 1e-5f);
}

TEST_F(DetailLevelGroupTest, RendererInSeveralLevelsStaysShown) {
    Truck t = MakeTruck();
    MeshDrawer* chassis = AddRenderer("Chassis", t.root->transform(), Mesh::Box(Vector3(1.0f)));
    // The chassis is listed in both levels, so switching from 0 to 1 must not let the level being
    // left turn off what the new one shows. Two draw calls are then expected, the box and the
    // chassis, and none once the group is culled.
    t.group->SetLODs({LOD(kLod0Height, {t.lod0, chassis}), LOD(kLod1Height, {t.lod1, chassis})});
    SetCameraDistance(1.0f);
    Frame();
    EXPECT_TRUE(chassis->IsEnabled());
    SetCameraDistance(SwitchDistance(kBoxSide, kLod0Height) * 1.5f);
    EXPECT_EQ(Frame().drawCalls, 2);
    EXPECT_EQ(t.group->currentLOD(), 1);
    EXPECT_TRUE(chassis->IsEnabled());
    EXPECT_FALSE(t.lod0->IsEnabled());
    SetCameraDistance(SwitchDistance(kBoxSide, kLod1Height) * 1.5f);
    EXPECT_EQ(Frame().drawCalls, 0);
    EXPECT_FALSE(chassis->IsEnabled());
}

// Moves the camera in LateUpdate, after the group has had its own LateUpdate this frame.
class CameraDolly : public Component {
    ENG_COMPONENT(CameraDolly)
    float distance = 0.0f;
    void LateUpdate() override { transform()->SetPosition({0, 0, -distance}); }
};

TEST_F(DetailLevelGroupTest, ChoiceIsMadeWhereTheCameraDraws) {
    Truck t = MakeTruck();
    Frame();
    ASSERT_EQ(t.group->currentLOD(), 0);
    auto* dolly = camera->gameObject->AttachComponent<CameraDolly>();
    // The dolly puts the camera at 5.20 m, in level 1, while it stood at 2 m when the frame began.
    // A choice made in the group's own LateUpdate would still see 2 m and keep level 0.
    dolly->distance = SwitchDistance(kBoxSide, kLod0Height) * 1.5f;
    Frame();  // the dolly starts and moves the camera after the group looked for its camera
    EXPECT_EQ(t.group->currentLOD(), 1);
    EXPECT_TRUE(t.lod1->IsEnabled());

    // A camera drawn by hand outside the frame chooses too.
    camera->transform()->SetPosition({0, 0, -1});
    // Drawing without a runtime step skips LateUpdate, so the enabled dolly cannot pull the camera
    // back from 1 m to 5.20 m.
    Graphics::RenderFrame();
    EXPECT_EQ(t.group->currentLOD(), 0);

    // A camera drawn on request into a texture has the groups choose for it first.
    dolly->SetEnabled(false);
    camera->transform()->SetPosition({0, 0, -SwitchDistance(kBoxSide, kLod1Height) * 2.0f});
    Frame();
    ASSERT_EQ(t.group->currentLOD(), -1);
    GameObject* iconGo = GameObject::Create("Icon");
    iconGo->transform()->SetPosition({0, 0, -1});
    auto* icon = iconGo->AttachComponent<Camera>();
    icon->fieldOfView = kFov;
    // A disabled camera takes no part in the frame and draws only through Render. The main camera
    // has just culled the group, so SelectAllFor must run before Render or the icon would find
    // both renderers off.
    icon->SetEnabled(false);
    icon->renderTarget = std::make_shared<RenderTarget>(32, 32);
    DetailLevelGroup::SelectAllFor(*icon);
    // Clearing the counts leaves only the icon's own draw in them, and its triangles must be those
    // of the sphere.
    Graphics::device().stats = {};
    icon->Render();
    EXPECT_EQ(t.group->currentLOD(), 0);
    EXPECT_EQ(Graphics::device().stats.triangles, static_cast<int>(t.lod0->mesh->indices.size() / 3));
}

TEST_F(DetailLevelGroupTest, MainCameraChoosesAndAnotherTakesOverWhenItGoes) {
    Truck t = MakeTruck();
    GameObject* farGo = GameObject::Create("Far");
    // From 5.20 m this camera would pick level 1 and the main camera at 1 m picks level 0, so the
    // level tells which of them decided.
    farGo->transform()->SetPosition({0, 0, -SwitchDistance(kBoxSide, kLod0Height) * 1.5f});
    auto* far = farGo->AttachComponent<Camera>();
    far->fieldOfView = kFov;
    far->depth = 1;  // drawn after the main camera, yet the main camera decides
    SetCameraDistance(1.0f);
    const RenderStats& stats = Frame();
    EXPECT_EQ(stats.cameras, 2);
    EXPECT_EQ(t.group->currentLOD(), 0);
    EXPECT_EQ(DetailLevelGroup::SelectingCamera(), camera);

    // Without a main camera the first camera in drawing order decides.
    camera->SetEnabled(false);
    Frame();
    EXPECT_EQ(DetailLevelGroup::SelectingCamera(), far);
    EXPECT_EQ(t.group->currentLOD(), 1);
    // It is enabled again so that the destruction itself, not the disabled state, has to hand the
    // choice to the far camera. The fixture's pointer must not be used after this.
    camera->SetEnabled(true);
    Destroy(camera->gameObject);
    Frame();
    Frame();
    EXPECT_EQ(t.group->currentLOD(), 1);

    // Without any camera the renderers keep their last state.
    Destroy(farGo);
    Frame();
    Frame();
    EXPECT_EQ(DetailLevelGroup::SelectingCamera(), nullptr);
    EXPECT_EQ(t.group->currentLOD(), 1);
    EXPECT_TRUE(t.lod1->IsEnabled());
}

TEST_F(DetailLevelGroupTest, DisabledGroupLeavesItsRenderersAlone) {
    Truck t = MakeTruck();
    Frame();
    ASSERT_TRUE(t.lod0->IsEnabled());
    t.group->SetEnabled(false);
    // Both renderers are now on, a state the group would never pick, and 34.6 m is beyond its
    // culling limit. Two draw calls therefore prove that the disabled group touches nothing;
    // enabling it again culls both in the next frame.
    t.lod1->SetEnabled(true);
    SetCameraDistance(SwitchDistance(kBoxSide, kLod1Height) * 2.0f);
    EXPECT_EQ(Frame().drawCalls, 2);
    EXPECT_TRUE(t.lod0->IsEnabled());
    t.group->SetEnabled(true);
    EXPECT_EQ(Frame().drawCalls, 0);
    EXPECT_EQ(t.group->currentLOD(), -1);
}

TEST_F(DetailLevelGroupTest, CopyChoosesForItsOwnRenderers) {
    Truck t = MakeTruck();
    t.group->ForceDetailLevel(1);
    GameObject* copy = Instantiate(t.root);
    copy->transform()->SetPosition({0, 0, 100});
    auto* copyGroup = copy->FindComponent<DetailLevelGroup>();
    ASSERT_NE(copyGroup, nullptr);
    // A forced level is runtime state and does not travel with the copy, which starts out
    // automatic.
    EXPECT_EQ(copyGroup->forcedLOD(), -1);
    ASSERT_EQ(copyGroup->lodCount(), 2);
    MeshDrawer* copyLod0 = copyGroup->GetLODs()[0].renderers[0].Get();
    ASSERT_NE(copyLod0, nullptr);
    // The copied levels must point at the copy's own children. If they still named the original's
    // renderers, two groups would fight over the same ones.
    EXPECT_EQ(copyLod0->gameObject->transform()->parent(), copy->transform());
    EXPECT_FLOAT_EQ(copyGroup->size, kBoxSide);

    SetCameraDistance(1.0f);
    const RenderStats& stats = Frame();
    EXPECT_EQ(t.group->currentLOD(), 1);     // still forced
    // At 101 m the 2 m copy fills about 0.017 of the view height, below the last threshold of 0.1.
    EXPECT_EQ(copyGroup->currentLOD(), -1);  // 101 m away
    EXPECT_FALSE(copyLod0->IsEnabled());
    EXPECT_EQ(stats.drawCalls, 1);
}

TEST_F(DetailLevelGroupTest, GroupAndRenderFieldsComeFromDocuments) {
    // The component types have to be registered before a document can name them.
    RegisterRenderTypes();
    // References are paths that begin at the root's name. The first also names the component and
    // the second leaves it out, and both must resolve to the child's MeshDrawer. Enumerations are
    // written as numbers: clearFlags 1 reads as SolidColor, shadows 0 as None.
    const char* text = R"({"name": "Truck", "components": [
        {"type": "DetailLevelGroup", "fields": {"lods": [
            {"screenRelativeTransitionHeight": 0.5, "renderers": [{"ref": "Truck/Near", "component": "MeshDrawer"}]},
            {"screenRelativeTransitionHeight": 0.1, "renderers": [{"ref": "Truck/Far"}]}]}}],
      "children": [
        {"name": "Near", "components": [{"type": "MeshDrawer", "fields": {"castShadows": false}}]},
        {"name": "Far", "components": [{"type": "MeshDrawer", "fields": {"receiveShadows": false}}]},
        {"name": "Eye", "components": [{"type": "Camera", "fields": {"fieldOfView": 45, "clearFlags": 1,
            "backgroundColor": {"r": 1, "g": 0, "b": 0, "a": 1}, "cullingMask": 7}},
          {"type": "Light", "fields": {"intensity": 2, "shadows": 0}}]}]})";
    DocumentResult doc = Documents::ReadTemplate("Templates/Truck.json", text, "");
    std::string errors;
    for (const auto& e : doc.errors) errors += e + "\n";
    ASSERT_TRUE(doc) << errors;
    // The document yields a template; the objects under test are those of its instance, so the
    // group's references must lead to the instance's children.
    GameObject* truck = Instantiate(doc.roots[0].get());
    auto* near = truck->transform()->Find("Near")->gameObject->FindComponent<MeshDrawer>();
    auto* far = truck->transform()->Find("Far")->gameObject->FindComponent<MeshDrawer>();
    EXPECT_FALSE(near->castShadows);
    EXPECT_FALSE(far->receiveShadows);
    auto* eye = truck->transform()->Find("Eye")->gameObject->FindComponent<Camera>();
    EXPECT_EQ(eye->fieldOfView, 45.0f);
    EXPECT_EQ(eye->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(eye->backgroundColor, Color(1, 0, 0, 1));
    EXPECT_EQ(eye->cullingMask, 7u);
    auto* light = truck->transform()->Find("Eye")->gameObject->FindComponent<Light>();
    EXPECT_EQ(light->intensity, 2.0f);
    EXPECT_EQ(light->shadows, LightShadows::None);

    auto* group = truck->FindComponent<DetailLevelGroup>();
    ASSERT_EQ(group->lodCount(), 2);
    EXPECT_EQ(group->GetLODs()[0].screenRelativeTransitionHeight, 0.5f);
    EXPECT_EQ(group->GetLODs()[0].renderers[0].Get(), near);
    EXPECT_EQ(group->GetLODs()[1].renderers[0].Get(), far);

    // Meshes come from content, not from the document; the unmeasured group measures them.
    near->mesh = Mesh::Sphere(kBoxSide * 0.5f);
    far->mesh = Mesh::Box(Vector3(kBoxSide));
    // With this camera off, the fixture's camera is the only one left to draw, and the distance
    // set below is measured from it.
    eye->SetEnabled(false);
    SetCameraDistance(SwitchDistance(kBoxSide, 0.5f) * 1.5f);
    Frame();
    EXPECT_FLOAT_EQ(group->size, kBoxSide);
    EXPECT_EQ(group->currentLOD(), 1);

    // Methods callable from data.
    const ComponentTypeInfo* info = TypeRegistry::Find("DetailLevelGroup");
    ASSERT_NE(info, nullptr);
    const MethodEntry* force = info->FindMethod("ForceDetailLevel");
    ASSERT_NE(force, nullptr);
    // The call goes through the registered method table with a boxed integer, and like a direct
    // call it applies at once, before any frame.
    force->call(group, MethodArg::Int(0));
    EXPECT_EQ(group->currentLOD(), 0);
    EXPECT_TRUE(near->IsEnabled());
}

}  // namespace
}  // namespace eng
