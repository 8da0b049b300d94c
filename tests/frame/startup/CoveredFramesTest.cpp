// While the loading panel is fully opaque the scene behind it cannot be seen and is not drawn; from
// the frame its fade starts, and as soon as the panel stops covering the screen, it is drawn again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/frame/startup/LoadingPanelFixture.h"
#include "tests/platform/render/RecordingDevice.h"
#include "tests/platform/render/RenderTestSupport.h"

#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Graphics.h"

namespace offroad {
namespace {

// Gives a scene something to draw to the screen; without a camera a frame would record no view,
// whether or not the panel covers it.
void MakeScreenCamera() {
    eng::test::TopDownCamera("Eye", 5.0f, nullptr, eng::Color(0, 1, 0))->SetEnabled(true);
}

class CoveredFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Graphics::Install();
        auto device = std::make_unique<eng::test::RecordingDevice>();
        // The plain pointer is taken before the move, which empties the unique_ptr. The graphics
        // layer owns the device from then on, so the pointer is good only until TearDown replaces
        // it.
        recorder = device.get();
        eng::Graphics::SetDevice(std::move(device));
        // Every scene has a camera on the screen, as the game's do.
        for (const char* name : {"SceneLoader", "Home"})
            eng::SceneManager::RegisterScene(name, [](eng::Scene&) {
                MakeScreenCamera();
                return true;
            });
    }
    void TearDown() override { eng::Graphics::SetDevice(nullptr); }

    // One frame; true when the scene was drawn to the screen in it.
    bool StepDrew() {
        // Drawing is detected by growth of the recorded views, so earlier frames don't affect the
        // answer.
        const size_t before = recorder->screenViews.size();
        runtime.Step();
        return recorder->screenViews.size() > before;
    }

    // Each step is a hundredth of a second, so a 0.8 s fade takes about 80 frames.
    eng::HeadlessRuntime runtime{1.0 / 100.0};
    eng::test::RecordingDevice* recorder = nullptr;
};

TEST_F(CoveredFramesTest, TheFadeOutDrawsFromItsFirstTranslucentFrame) {
    MakeScreenCamera();
    auto* m = test::MakeLoadingPanel(1.0f);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(StepDrew()) << "frame " << i << " behind the opaque panel";
    bool faded = false;
    m->FadeOut([&] { faded = true; });
    int translucent = 0;
    // The time limit ends the loop if the fade never reports its end; the assertion after it then
    // fails instead of the test hanging.
    while (!faded && runtime.Now() < 5.0) {
        const bool drew = StepDrew();
        // Opacity is read after the step, so the frame is judged by the value the panel had
        // reached when that frame ended.
        const float alpha = m->loadingPanel->alpha;
        EXPECT_EQ(drew, alpha < 1.0f) << "at alpha " << alpha;
        if (alpha < 1.0f) ++translucent;
    }
    ASSERT_TRUE(faded);
    // Guards against a fade that jumps straight to its end, where the loop would have compared no
    // translucent frame.
    EXPECT_GT(translucent, 0);
    EXPECT_TRUE(StepDrew()) << "the clear panel hides nothing";
}

TEST_F(CoveredFramesTest, OnlyAShownOpaquePanelHidesTheScene) {
    // Full opacity alone doesn't hide the scene: the panel must be shown and its manager enabled
    // and alive. At 0.99 the scene is still drawn, so there is no tolerance below 1.
    const struct {
        const char* what;
        test::PanelState panel;
        bool drawn;
    } cases[] = {
        {"opaque", {1.0f, true, true, true}, false},
        {"almost opaque", {0.99f, true, true, true}, true},
        {"clear", {0.0f, true, true, true}, true},
        {"opaque but the panel is hidden", {1.0f, false, true, true}, true},
        {"opaque but its manager is disabled", {1.0f, true, false, true}, true},
        {"opaque but its manager is gone", {1.0f, true, true, false}, true},
    };
    for (const auto& c : cases) {
        // A fresh runtime for each row keeps one row's panel and camera from affecting the next.
        eng::HeadlessRuntime rt{1.0 / 100.0};
        MakeScreenCamera();
        test::MakeLoadingPanelIn(c.panel);
        // The first frame settles the setup, including the destroyed manager of the last row; only
        // the second one is measured.
        rt.Step();
        const size_t before = recorder->screenViews.size();
        rt.Step();
        EXPECT_EQ(recorder->screenViews.size() > before, c.drawn) << c.what;
    }
}

TEST_F(CoveredFramesTest, ASceneChangeDrawsNothingBehindTheOpaquePanelAndKeepsItsTimes) {
    MakeScreenCamera();
    auto* m = test::MakeLoadingPanel(0.0f);
    bool done = false;
    auto task = m->LoadLevelAsync("Home", [&] { done = true; });
    // Frames are sorted by opacity after the step: those at 1 must draw nothing, while those below
    // it show the old scene during the fade-in.
    int drawnBehind = 0, drawnFadingIn = 0, framesBehind = 0;
    while (!task.IsCompleted() && runtime.Now() < 10.0) {
        const bool drew = StepDrew();
        if (m->loadingPanel->alpha >= 1.0f) {
            ++framesBehind;
            if (drew) ++drawnBehind;
        } else if (drew) {
            ++drawnFadingIn;
        }
    }
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_TRUE(done);
    EXPECT_GT(drawnFadingIn, 0) << "the old scene shows through the panel as it fades in";
    // Without at least one covered frame, the zero expected next would prove nothing.
    EXPECT_GT(framesBehind, 0);
    EXPECT_EQ(drawnBehind, 0);
    // The waits are the game's: fade-in 0.8 s, then three pauses of 0.3 s and the polls.
    EXPECT_GE(runtime.Now(), 0.8 + 3 * 0.3);
    // Loading reached the requested scene even though none of its frames was drawn behind the
    // panel. The waits alone add up to at least 1.7 s.
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "Home");

    // The new scene fades the panel out when it is ready: it shows from that fade's first frame.
    bool faded = false;
    m->FadeOut([&] { faded = true; });
    bool firstTranslucentDrawn = false, sawTranslucent = false;
    while (!faded && runtime.Now() < 15.0) {
        const bool drew = StepDrew();
        // Only the first frame below full opacity is kept, since a scene that appeared one frame
        // late would show as a gap there.
        if (!sawTranslucent && m->loadingPanel->alpha < 1.0f) {
            sawTranslucent = true;
            firstTranslucentDrawn = drew;
        }
    }
    ASSERT_TRUE(sawTranslucent);
    EXPECT_TRUE(firstTranslucentDrawn);
}

TEST_F(CoveredFramesTest, TheFadeInDrawsTheSceneBeingLeftOnceAndShowsThatPictureAfter) {
    MakeScreenCamera();
    auto* m = test::MakeLoadingPanel(0.0f);
    auto task = m->LoadLevelAsync("Home", [] {});
    int translucent = 0, drawnTranslucent = 0;
    // Copies are counted from here, so only those made during the fade-in matter.
    const size_t copiesBefore = recorder->screenCopies.size();
    while (m->loadingPanel->alpha < 1.0f && runtime.Now() < 5.0) {
        const bool drew = StepDrew();
        ++translucent;
        if (drew) ++drawnTranslucent;
    }
    EXPECT_GT(translucent, 10);
    // The first picture is drawn and copied once; the remaining fade frames reuse it, so one drawn
    // frame goes with one new screen copy.
    EXPECT_EQ(drawnTranslucent, 1);
    EXPECT_EQ(recorder->screenCopies.size(), copiesBefore + 1);
    // Once the panel is opaque the held picture has no further use, and it must not come back
    // while the rest of the load runs.
    EXPECT_FALSE(m->PanelHoldsScreen()) << "the hold ends with the fade";
    while (!task.IsCompleted() && runtime.Now() < 10.0) runtime.Step();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(m->PanelHoldsScreen());
}

}  // namespace
}  // namespace offroad
