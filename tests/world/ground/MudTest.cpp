// Mud patches: the textures and properties set when they start, the single render every second
// frame while the player's vehicle is near, the copy back every physics step, and (with GL) the
// tracks a vehicle leaves in the texture when it drives through.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "tests/platform/render/RecordingDevice.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Graphics.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/ground/Mud.h"
#include "world/WorldTypes.h"

namespace offroad {
namespace {

using eng::Vector3;

constexpr int kMaskLayer = 29;

// A patch of 20 m as the map scenes have them: its camera, feedback quad and tracks sheet.
struct Patch {
    eng::GameObject* root;
    eng::Camera* camera;
    eng::MeshDrawer* feedback;
    eng::MeshDrawer* tracks;
    Mud* mud;
};

Patch MakePatch(const Vector3& at) {
    RegisterWorldTypes();
    Patch p{};
    p.root = eng::GameObject::Create("Mud_0");
    p.root->transform()->SetPosition(at);
    p.camera = eng::GameObject::Create("MudCamera", p.root->transform())->AttachComponent<eng::Camera>();
    p.camera->orthographicSize = 10.0f;
    p.camera->cullingMask = 1u << kMaskLayer;
    p.camera->clearFlags = eng::CameraClearFlags::SolidColor;
    p.camera->backgroundColor = eng::Color(0.0f, 0.0f, 0.0f, 0.0f);
    p.camera->shadows = false;
    p.camera->SetEnabled(false);
    eng::GameObject* quad = eng::GameObject::Create("MudMaskFeedback", p.root->transform());
    quad->layer = kMaskLayer;
    p.feedback = quad->AttachComponent<eng::MeshDrawer>();
    p.tracks = eng::GameObject::Create("MudTracks", p.root->transform())->AttachComponent<eng::MeshDrawer>();
    p.mud = p.root->AttachComponent<Mud>();
    p.mud->mudTrackMaskRenderer = p.feedback;
    return p;
}

// A patch at the origin, a spawner, and a vehicle to move about.
struct MudScene {
    explicit MudScene(bool withSpawner = true) {
        auto device = std::make_unique<eng::test::RecordingDevice>();
        recorder = device.get();
        eng::Graphics::SetDevice(std::move(device));
        const Patch p = MakePatch(Vector3(0.0f));
        patch = p.root;
        camera = p.camera;
        feedback = p.feedback;
        tracks = p.tracks;
        mud = p.mud;
        if (withSpawner) spawner = eng::GameObject::Create("Vehicles")->AttachComponent<VehicleSpawner>();
        vehicle = eng::GameObject::Create("Truck")->AttachComponent<VehicleMain>();
        rt.Step();
    }
    ~MudScene() { eng::Graphics::SetDevice(nullptr); }

    void PutVehicleAt(float x) { vehicle->transform()->SetPosition(Vector3(x, 0.0f, 0.0f)); }
    void Hand() { spawner->vehicle = vehicle; }

    // Frames in which the patch's camera drew into its texture, over the next n frames.
    std::vector<long long> RenderFramesOver(int n) {
        const size_t before = recorder->views.size();
        rt.Frames(n);
        std::vector<long long> out;
        for (size_t i = before; i < recorder->views.size(); ++i)
            if (recorder->views[i].target == mud->renderTextureCamera->id()) out.push_back(recorder->views[i].frame);
        return out;
    }

    eng::HeadlessRuntime rt{1.0 / 50.0};
    eng::test::RecordingDevice* recorder = nullptr;
    eng::GameObject* patch = nullptr;
    eng::Camera* camera = nullptr;
    eng::MeshDrawer* feedback = nullptr;
    eng::MeshDrawer* tracks = nullptr;
    Mud* mud = nullptr;
    VehicleSpawner* spawner = nullptr;
    VehicleMain* vehicle = nullptr;
};

TEST(Mud, StartsWithTwoSquareTexturesThatItsRenderersRead) {
    MudScene s;
    const auto& mudTexture = s.mud->renderTextureMud;
    const auto& cameraTexture = s.mud->renderTextureCamera;
    ASSERT_TRUE(mudTexture && cameraTexture);
    EXPECT_EQ(mudTexture->width(), 256);
    EXPECT_EQ(mudTexture->height(), 256);
    EXPECT_EQ(cameraTexture->width(), 256);
    EXPECT_EQ(cameraTexture->depthBits(), 16);
    EXPECT_EQ(s.camera->renderTarget, cameraTexture);
    EXPECT_TRUE(s.camera->orthographic);
    // Each renderer reads the accumulated texture on a material of its own.
    ASSERT_FALSE(s.tracks->commonMaterials.empty());
    ASSERT_FALSE(s.feedback->commonMaterials.empty());
    const auto trackMask = s.tracks->commonMaterials.front()->GetTexture("_MudMaskRender");
    ASSERT_TRUE(trackMask);
    EXPECT_EQ(trackMask->drawnInto, mudTexture);
    EXPECT_NE(s.tracks->commonMaterials.front(), s.feedback->commonMaterials.front());
    const auto feedbackMain = s.feedback->commonMaterials.front()->GetTexture("_MainTex");
    ASSERT_TRUE(feedbackMain);
    EXPECT_EQ(feedbackMain->drawnInto, mudTexture);
    EXPECT_EQ(s.feedback->commonMaterials.front()->shader, "MudMaskFeedback");
    EXPECT_EQ(s.tracks->commonMaterials.front()->shader, "MudTracks");
    // The camera draws only on request.
    EXPECT_TRUE(s.RenderFramesOver(10).empty());
}

TEST(Mud, TextureSideFollowsTheSettingAndAnUnknownOneFallsBackTo256) {
    const std::pair<int, int> cases[] = {{128, 128}, {256, 256}, {512, 512}, {1024, 1024}, {300, 256}, {-1, 256}};
    for (auto [setting, side] : cases) {
        eng::HeadlessRuntime rt;
        RegisterWorldTypes();
        eng::GameObject* patch = eng::GameObject::Create("Mud");
        eng::GameObject::Create("Eye", patch->transform())->AttachComponent<eng::Camera>()->SetEnabled(false);
        auto* mud = patch->AttachComponent<Mud>();
        mud->tracksMaskSize = static_cast<Mud::TracksMaskSize>(setting);
        eng::LogCapture log;
        rt.Step();
        ASSERT_TRUE(mud->renderTextureMud) << setting;
        EXPECT_EQ(mud->renderTextureMud->width(), side) << setting;
        EXPECT_EQ(mud->renderTextureCamera->height(), side) << setting;
        EXPECT_EQ(log.Lines().empty(), setting == side) << setting;
    }
}

TEST(Mud, RendersEverySecondFrameOnlyWhileTheVehicleIsCloserThanTheTrigger) {
    struct Case {
        float distance;
        bool renders;
    };
    for (const Case c : {Case{0.0f, true}, Case{63.9f, true}, Case{64.0f, false}, Case{300.0f, false}}) {
        MudScene s;
        s.PutVehicleAt(c.distance);
        s.Hand();
        s.rt.Frames(3);  // the vehicle is found, and its distance taken at a physics step
        const auto frames = s.RenderFramesOver(20);
        if (!c.renders) {
            EXPECT_TRUE(frames.empty()) << c.distance;
            continue;
        }
        ASSERT_EQ(frames.size(), 10u) << c.distance;
        for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 2) << c.distance;
    }
}

TEST(Mud, StartsAndStopsRenderingAsTheVehicleCrossesTheTrigger) {
    MudScene s;
    s.PutVehicleAt(80.0f);
    s.Hand();
    EXPECT_TRUE(s.RenderFramesOver(10).empty());
    s.PutVehicleAt(30.0f);
    EXPECT_EQ(s.RenderFramesOver(10).size(), 5u);
    s.PutVehicleAt(64.5f);
    s.rt.Frames(2);
    EXPECT_TRUE(s.RenderFramesOver(10).empty());
}

TEST(Mud, CopiesTheCameraTextureIntoTheMudTextureEveryStepWhileNear) {
    MudScene s;
    s.camera->backgroundColor = eng::Color(1.0f, 0.0f, 0.0f, 1.0f);
    s.PutVehicleAt(20.0f);
    s.Hand();
    s.rt.Frames(4);
    const size_t before = s.recorder->copies.size();
    s.rt.Frames(10);  // one physics step a frame
    ASSERT_EQ(s.recorder->copies.size() - before, 10u);
    for (size_t i = before; i < s.recorder->copies.size(); ++i) {
        EXPECT_EQ(s.recorder->copies[i].from, s.mud->renderTextureCamera->id());
        EXPECT_EQ(s.recorder->copies[i].to, s.mud->renderTextureMud->id());
    }
    // What the camera drew is now in the mud texture.
    eng::Image picture;
    ASSERT_TRUE(s.mud->renderTextureMud->ReadBackPixels(picture));
    EXPECT_EQ(picture.GetPixel(128, 128), (eng::ColorBytes{255, 0, 0, 255}));

    s.PutVehicleAt(64.0f);
    s.rt.Frames(2);
    const size_t far = s.recorder->copies.size();
    s.rt.Frames(10);
    EXPECT_EQ(s.recorder->copies.size(), far);
}

TEST(Mud, WithoutASpawnerOrItsVehicleNothingIsRenderedOrCopied) {
    {
        MudScene s(false);
        s.PutVehicleAt(5.0f);
        EXPECT_TRUE(s.RenderFramesOver(20).empty());
        EXPECT_TRUE(s.recorder->copies.empty());
    }
    {
        MudScene s;
        s.PutVehicleAt(5.0f);
        EXPECT_TRUE(s.RenderFramesOver(20).empty());
        EXPECT_TRUE(s.recorder->copies.empty());
        // The spawner's vehicle, once there is one, is taken up; when it goes, the copies stop.
        s.Hand();
        s.rt.Frames(3);
        EXPECT_EQ(s.RenderFramesOver(10).size(), 5u);
        eng::Destroy(s.vehicle->gameObject);
        s.rt.Frames(2);
        const size_t copies = s.recorder->copies.size();
        EXPECT_TRUE(s.RenderFramesOver(10).empty());
        EXPECT_EQ(s.recorder->copies.size(), copies);
    }
}

TEST(Mud, TheCameraSeesOnlyTheMaskLayerOfItsPatch) {
    MudScene s;
    eng::GameObject* rock = eng::GameObject::Create("Rock");
    rock->AttachComponent<eng::MeshDrawer>()->mesh = eng::Mesh::Box(Vector3(1.0f));
    s.PutVehicleAt(1.0f);
    s.Hand();
    s.rt.Frames(3);
    ASSERT_FALSE(s.RenderFramesOver(4).empty());
    // The feedback quad only: the tracks sheet and the rock are on other layers.
    EXPECT_EQ(s.recorder->views.back().items, 1u);
    // Looking straight down from above the ground, the whole patch in view.
    const Vector3 eye = s.camera->transform()->position();
    EXPECT_GT(eye.y, 0.0f);
    EXPECT_NEAR(glm::dot(s.camera->transform()->forward(), Vector3(0, -1, 0)), 1.0f, 1e-5f);
    const Vector3 corner = s.camera->WorldToScreenPoint(Vector3(-10.0f, 0.0f, -10.0f));
    EXPECT_NEAR(corner.x, 0.0f, 0.01f);
    EXPECT_NEAR(corner.y, 0.0f, 0.01f);
    const Vector3 far = s.camera->WorldToScreenPoint(Vector3(10.0f, 0.0f, 10.0f));
    EXPECT_NEAR(far.x, 256.0f, 0.01f);
    EXPECT_NEAR(far.y, 256.0f, 0.01f);
}

// With a GL context: a vehicle driven through a patch leaves its wheels' tracks in the texture,
// and the start of the drive is still there when the vehicle has gone on.
TEST(MudPicture, AVehicleDrivenThroughThePatchLeavesTracksInTheMask) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    test::VehicleWorld w;
    Mud* mud = MakePatch(Vector3(0.0f, 0.0f, -12.0f)).mud;
    auto* spawner = eng::GameObject::Create("Spawner")->AttachComponent<VehicleSpawner>();
    VehicleMain* v = w.Create(w.Item("scout_4x4"), test::VehicleWorld::CopyOfDefault(*w.Item("scout_4x4")));
    ASSERT_TRUE(v);
    spawner->vehicle = v;
    eng::VehicleController* vc = v->vehicleController.Get();
    ASSERT_TRUE(vc);
    vc->input.automaticInputFromProviders = false;
    vc->input.RequestEngineStart();
    vc->input.throttleInput = 1.0f;
    // Created facing -z: it drives into the patch and out of its far side.
    const float startZ = v->transform()->position().z;
    ASSERT_TRUE(w.rt.RunUntil([&] { return v->transform()->position().z < startZ - 20.0f; }, 20.0));
    vc->input.throttleInput = 0.0f;
    w.rt.Frames(4);

    eng::Image mask;
    ASSERT_TRUE(mud->renderTextureMud->ReadBackPixels(mask));
    // Texel rows along z, columns along x (the picture comes back top row first).
    auto texel = [&](float x, float z) {
        const int col = static_cast<int>((x + 10.0f) / 20.0f * mask.width());
        const int row = static_cast<int>((z + 12.0f + 10.0f) / 20.0f * mask.height());
        return mask.GetPixel(std::clamp(col, 0, mask.width() - 1), mask.height() - 1 - std::clamp(row, 0, mask.height() - 1));
    };
    int trackedRows = 0, clearRows = 0;
    for (float z = -20.0f; z <= -4.0f; z += 1.0f) {
        int red = 0;
        for (float x = -3.0f; x <= 3.0f; x += 0.05f) red = std::max<int>(red, texel(x, z).r);
        trackedRows += red > 128;
    }
    // Far to the side of the path nothing was pressed.
    for (float z = -20.0f; z <= -4.0f; z += 1.0f) clearRows += texel(8.5f, z).r < 10 && texel(-8.5f, z).r < 10;
    EXPECT_GE(trackedRows, 15);
    EXPECT_EQ(clearRows, 17);
}

}  // namespace
}  // namespace offroad
