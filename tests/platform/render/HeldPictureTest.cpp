// While the screen is held, the cameras draw on the first frame only and the picture they left is
// put back on the frames after; it is dropped, and the cameras draw again, as soon as the hold
// ends, the screen is covered, the screen changes size or the device cannot copy the screen.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RecordingDevice.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// A device that draws like the recording one but cannot copy its screen.
class NoScreenCopyDevice final : public RenderDevice {
public:
    // Drawing and reading pass through to the inner recorder, so its list of views still fills;
    // whatever is not overridden here keeps the behaviour of RenderDevice itself.
    std::string name() const override { return "no screen copy"; }
    bool isNull() const override { return true; }
    int screenWidth() const override { return inner.screenWidth(); }
    int screenHeight() const override { return inner.screenHeight(); }
    void ResizeScreen(int w, int h) override { inner.ResizeScreen(w, h); }
    void DrawView(const ViewData& view, const SceneData& scene) override { inner.DrawView(view, scene); }
    void DrawCanvas(const ImDrawData& data, const RenderTarget* target) override { inner.DrawCanvas(data, target); }
    bool ReadBackPixels(const RenderTarget* target, Image& out) override { return inner.ReadBackPixels(target, out); }
    bool StretchCopy(const RenderTarget& from, const RenderTarget* to, int x, int y, int w, int h, FilterMode filter) override {
        return inner.StretchCopy(from, to, x, y, w, h, filter);
    }
    bool CopyTexture(const RenderTarget& from, const RenderTarget& to) override { return inner.CopyTexture(from, to); }
    void CollectGarbage() override { inner.CollectGarbage(); }
    // Public so that a test can keep a pointer to it and count views after the device has been
    // handed to Graphics.
    test::RecordingDevice inner;
};

class HeldPictureTest : public ::testing::Test {
protected:
    // The checks capture the fixture's this pointer while Graphics holds them in static state, so
    // they must go before the fixture does, or a later frame would read flags of a destroyed
    // object.
    void TearDown() override {
        Graphics::SetScreenHeldCheck(nullptr);
        Graphics::SetScreenCoveredCheck(nullptr);
        Graphics::SetDevice(nullptr);
    }
    // Graphics owns the device from here on; the raw pointer returned is good only until the next
    // SetDevice call replaces it.
    test::RecordingDevice* UseRecorder() {
        auto device = std::make_unique<test::RecordingDevice>(32, 24);
        auto* recorder = device.get();
        Graphics::SetDevice(std::move(device));
        return recorder;
    }
    // On the 32 x 24 recorder this is pixel (16, 12). A failed read is reported but does not stop
    // the test.
    static ColorBytes ScreenCentre() {
        Image shot;
        EXPECT_TRUE(Graphics::ReadScreen(shot));
        return shot.GetPixel(shot.width() / 2, shot.height() / 2);
    }

    HeadlessRuntime runtime;
    // The check lambdas read these through this when they are called, so a test changes the state
    // by assigning a flag, without installing the check again.
    bool held = false, covered = false;
};

TEST_F(HeldPictureTest, TheFirstHeldFrameDrawsAndTheNextOnesShowItsPicture) {
    test::RecordingDevice* recorder = UseRecorder();
    Camera* camera = test::TopDownCamera("Eye", 5.0f, nullptr, Color(0, 1, 0));
    camera->SetEnabled(true);
    Graphics::SetScreenHeldCheck([this] { return held; });
    Graphics::RenderCameras();
    ASSERT_EQ(recorder->screenViews.size(), 1u);

    held = true;
    Graphics::RenderCameras();
    EXPECT_EQ(recorder->screenViews.size(), 2u) << "the hold's first frame draws";
    EXPECT_EQ(recorder->screenCopies.size(), 1u);
    // From here the camera would paint red. Green on the held frames proves that the old picture
    // is shown, and red after the release proves that the cameras really drew again.
    camera->backgroundColor = Color(1, 0, 0);
    for (int frame = 0; frame < 5; ++frame) {
        Graphics::RenderCameras();
        EXPECT_EQ(recorder->screenViews.size(), 2u) << "held frame " << frame;
        EXPECT_EQ(ScreenCentre(), ColorBytes(0, 255, 0, 255)) << "held frame " << frame;
    }
    EXPECT_EQ(recorder->screenCopies.size(), 1u) << "the picture is taken once";

    held = false;
    Graphics::RenderCameras();
    EXPECT_EQ(recorder->screenViews.size(), 3u);
    EXPECT_EQ(ScreenCentre(), ColorBytes(255, 0, 0, 255));
    held = true;
    Graphics::RenderCameras();
    Graphics::RenderCameras();
    // The two held frames add one view to the three so far: the first draws and the second reuses
    // its picture.
    EXPECT_EQ(recorder->screenViews.size(), 4u) << "a new hold takes a new picture";
}

TEST_F(HeldPictureTest, TheCamerasDrawAgainWhenThePictureCannotStandForThem) {
    const struct {
        const char* what;
        void (*change)(bool& held, bool& covered);
        // The expected counts follow from held staying true except in the second case. Once the
        // hold has ended both frames draw, giving 2. After a resize one view serves both frames.
        // The covered case also totals 1, so the picture from before the cover is not simply put
        // back afterwards.
        int drawnAfter;  // screen views over the two frames after the change
    } cases[] = {
        {"nothing changes", [](bool&, bool&) {}, 0},
        {"the hold ends", [](bool& held, bool&) { held = false; }, 2},
        {"the screen is covered, then only veiled", [](bool&, bool& covered) { covered = true; }, 1},
        {"the screen changes size", [](bool&, bool&) { Graphics::device().ResizeScreen(40, 30); }, 1},
    };
    for (const auto& c : cases) {
        // Each case gets its own runtime; a camera left from the case before would add a second
        // view and break the count of one asserted below.
        HeadlessRuntime rt;
        held = true;
        covered = false;
        test::RecordingDevice* recorder = UseRecorder();
        test::TopDownCamera("Eye", 5.0f, nullptr, Color(0, 0, 1))->SetEnabled(true);
        Graphics::SetScreenHeldCheck([this] { return held; });
        Graphics::SetScreenCoveredCheck([this] { return covered; });
        Graphics::RenderCameras();
        Graphics::RenderCameras();
        // Two held frames have cost one view. This is the starting point that the final comparison
        // subtracts.
        ASSERT_EQ(recorder->screenViews.size(), 1u) << c.what;
        c.change(held, covered);
        Graphics::RenderCameras();
        // Only the covered case is altered by this: its second frame runs uncovered while the hold
        // still lasts.
        covered = false;
        Graphics::RenderCameras();
        EXPECT_EQ(static_cast<int>(recorder->screenViews.size()) - 1, c.drawnAfter) << c.what;
    }
}

TEST_F(HeldPictureTest, ADeviceThatCannotCopyItsScreenDrawsEveryFrame) {
    auto device = std::make_unique<NoScreenCopyDevice>();
    // Taken before the move, and still good after it, because moving a unique_ptr leaves the
    // object where it is.
    auto* drawn = &device->inner;
    Graphics::SetDevice(std::move(device));
    test::TopDownCamera("Eye", 5.0f, nullptr, Color(0, 1, 0))->SetEnabled(true);
    held = true;
    Graphics::SetScreenHeldCheck([this] { return held; });
    for (int frame = 0; frame < 4; ++frame) Graphics::RenderCameras();
    // Four held frames give four views: with no picture to put back, skipping the cameras would
    // leave nothing to show.
    EXPECT_EQ(drawn->screenViews.size(), 4u);
}

TEST_F(HeldPictureTest, TheGlDeviceShowsTheHeldPicture) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 48);
    Camera* camera = test::TopDownCamera("Eye", 5.0f, nullptr, Color(0, 1, 0));
    camera->SetEnabled(true);
    Graphics::SetScreenHeldCheck([this] { return held; });
    held = true;
    Graphics::RenderCameras();
    EXPECT_EQ(ScreenCentre(), ColorBytes(0, 255, 0, 255));
    camera->backgroundColor = Color(1, 0, 0);
    Graphics::RenderCameras();
    // No camera drew in this frame, so the green pixel read next can only come from the kept
    // picture.
    EXPECT_EQ(Graphics::device().stats.cameras, 0);
    EXPECT_EQ(ScreenCentre(), ColorBytes(0, 255, 0, 255));
    held = false;
    Graphics::RenderCameras();
    EXPECT_EQ(ScreenCentre(), ColorBytes(255, 0, 0, 255));
}

}  // namespace
}  // namespace eng
