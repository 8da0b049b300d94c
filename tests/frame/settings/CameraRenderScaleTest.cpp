// A camera's render scale draws the world smaller and stretches it over the whole viewport on the
// device, with no read-back; what is drawn after the cameras (the interface) stays at full size.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "frame/settings/CameraQuality.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Image.h"
#include "tests/platform/render/RecordingDevice.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace offroad {
namespace {

constexpr int kWidth = 128, kHeight = 96;

// Left half red, right half blue, seen from straight above by the screen's camera.
eng::Camera* HalvesScene() {
    for (float side : {-1.0f, 1.0f}) {
        eng::GameObject* half = eng::GameObject::Create(side < 0 ? "Red" : "Blue");
        half->transform()->SetPosition(eng::Vector3(side * 5.0f, 0.0f, 0.0f));
        auto* drawer = half->AttachComponent<eng::MeshDrawer>();
        drawer->mesh = eng::Mesh::Plane(10.0f, 20.0f, 1);
        auto m = std::make_shared<eng::Material>();
        m->SetColor(side < 0 ? eng::Color(1, 0, 0) : eng::Color(0, 0, 1));
        drawer->SetCommonMaterial(m);
        drawer->castShadows = false;
    }
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->AttachComponent<eng::Light>()->shadows = eng::LightShadows::None;
    sun->transform()->SetRotation(eng::Quat::Euler(90.0f, 0.0f, 0.0f));
    eng::Camera* cam = eng::test::TopDownCamera("Eye", 5.0f, nullptr, eng::Color(0, 1, 0));
    cam->SetEnabled(true);
    return cam;
}

struct Frame {
    eng::Image shot;
    eng::ViewportRect rectAfter;
    bool targetAfter = false;
};

// veil: how opaque an overlay over the whole screen is while the frame draws (the loading panel's
// fade-out): under one that hides most of the screen, the screen's picture is drawn smaller again.
Frame Draw(float scale, bool withLabel, float veil = 0.0f) {
    eng::HeadlessRuntime rt;
    eng::Graphics::SetScreenVeilCheck([veil] { return veil; });
    eng::Camera* cam = HalvesScene();
    auto* quality = cam->gameObject->AttachComponent<CameraQuality>();
    quality->camera = cam;
    quality->filterMode = eng::FilterMode::Point;
    quality->SetRenderScale(scale);
    eng::ListenerId label = 0;
    if (withLabel)
        label = eng::Graphics::overlays().Subscribe([](eng::Canvas2D& c) {
            c.FillRect({8, 8}, {120, 40}, eng::Color(0, 0, 0));
            c.DrawText({12, 12}, "52 km/h", eng::Color(1, 1, 1), 24.0f);
        });
    rt.Step();
    Frame f;
    f.shot = eng::test::Shoot();
    f.rectAfter = cam->rect;
    f.targetAfter = cam->renderTarget != nullptr;
    if (withLabel) eng::Graphics::overlays().Unsubscribe(label);
    eng::Graphics::SetScreenVeilCheck(nullptr);
    return f;
}

TEST(CameraRenderScaleTest, AReducedScaleFillsTheWholeViewportAndPutsTheCameraBack) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, kWidth, kHeight);
    // Also under a veil over the whole screen, which draws the screen smaller again.
    const std::pair<float, float> cases[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {0.25f, 0.0f}, {1.0f, 0.9f}, {0.5f, 0.9f}, {0.25f, 0.9f}};
    for (const auto& [scale, veil] : cases) {
        SCOPED_TRACE(veil > 0.0f ? "under a veil" : "no veil");
        const Frame f = Draw(scale, false, veil);
        ASSERT_EQ(f.shot.width(), kWidth);
        // Left and right edges, top and bottom rows: the world reaches every corner of the screen.
        for (int y : {2, kHeight / 2, kHeight - 3}) {
            const eng::ColorBytes left = f.shot.GetPixel(3, y), right = f.shot.GetPixel(kWidth - 4, y);
            EXPECT_GT(left.r, left.g + 60) << "scale " << scale << " row " << y << ": red, no background";
            EXPECT_GT(left.r, left.b + 60) << "scale " << scale << " row " << y;
            EXPECT_GT(right.b, right.g + 60) << "scale " << scale << " row " << y << ": blue, no background";
            EXPECT_GT(right.b, right.r + 60) << "scale " << scale << " row " << y;
        }
        EXPECT_EQ(f.rectAfter.width, 1.0f) << "the viewport is put back";
        EXPECT_EQ(f.rectAfter.height, 1.0f);
        EXPECT_FALSE(f.targetAfter) << "the camera draws to the screen again";
    }
}

// On any device: the world goes into a picture of the reduced size, stretched over the screen on
// the device with the camera's filter, and nothing is read back to the processor.
TEST(CameraRenderScaleTest, TheReducedPictureIsStretchedOnTheDeviceWithoutAReadBack) {
    const struct {
        float scale;
        eng::FilterMode filter;
        size_t stretches;
        int width, height;
    } cases[] = {{0.5f, eng::FilterMode::Point, 1, 64, 48},
                 {0.25f, eng::FilterMode::Bilinear, 1, 32, 24},
                 {1.0f, eng::FilterMode::Bilinear, 0, 0, 0}};
    for (const auto& c : cases) {
        auto device = std::make_unique<eng::test::RecordingDevice>(kWidth, kHeight);
        eng::test::RecordingDevice* recorder = device.get();
        eng::Graphics::SetDevice(std::move(device));
        {
            eng::HeadlessRuntime rt;
            eng::Camera* cam = HalvesScene();
            auto* quality = cam->gameObject->AttachComponent<CameraQuality>();
            quality->camera = cam;
            quality->filterMode = c.filter;
            quality->SetRenderScale(c.scale);
            rt.Step();
            eng::Graphics::RenderFrame();
            EXPECT_EQ(recorder->readBacks, 0) << c.scale;
            ASSERT_EQ(recorder->stretches.size(), c.stretches) << c.scale;
            if (c.stretches) {
                const auto& s = recorder->stretches.front();
                EXPECT_EQ(s.fromWidth, c.width) << c.scale;
                EXPECT_EQ(s.fromHeight, c.height) << c.scale;
                EXPECT_EQ(s.to, 0u) << "onto the screen";
                EXPECT_EQ(s.x, 0);
                EXPECT_EQ(s.y, 0);
                EXPECT_EQ(s.width, kWidth);
                EXPECT_EQ(s.height, kHeight);
                EXPECT_EQ(s.filter, c.filter);
                ASSERT_FALSE(recorder->views.empty());
                EXPECT_NE(recorder->views.back().target, 0u) << "the world was drawn into the reduced picture";
            }
            EXPECT_EQ(cam->renderTarget, nullptr);
        }
        eng::Graphics::SetDevice(nullptr);
    }
}

TEST(CameraRenderScaleTest, TheInterfaceDrawnAfterTheCamerasIsTheSameAtEveryScale) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, kWidth, kHeight);
    const Frame full = Draw(1.0f, true);
    const Frame reduced = Draw(0.5f, true);
    const Frame veiled = Draw(0.5f, true, 0.9f);
    int differing = 0, differingVeiled = 0, lit = 0;
    // The label's box, top-left origin as the canvas draws it; the picture's rows run from the top.
    for (int y = 8; y < 40; ++y)
        for (int x = 8; x < 120; ++x) {
            const eng::ColorBytes a = full.shot.GetPixel(x, y), b = reduced.shot.GetPixel(x, y);
            differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
            const eng::ColorBytes v = veiled.shot.GetPixel(x, y);
            differingVeiled += (a.r != v.r || a.g != v.g || a.b != v.b) ? 1 : 0;
            lit += a.r > 128 ? 1 : 0;
        }
    EXPECT_GT(lit, 30) << "the text was drawn";
    EXPECT_EQ(differing, 0) << "text pixels are the same at half scale";
    EXPECT_EQ(differingVeiled, 0) << "text pixels are the same when the screen is drawn smaller under a veil";
}

}  // namespace
}  // namespace offroad
