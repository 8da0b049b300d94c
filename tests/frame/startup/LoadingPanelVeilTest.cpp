// The loading panel tells the renderer how much of the screen it hides while the scene behind it
// shows through: its opacity as it fades out, and nothing while it fades in over the scene being
// left (that scene's picture is held then), while it is hidden or once its manager is gone.
#include <gtest/gtest.h>

#include "tests/frame/startup/LoadingPanelFixture.h"

#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Graphics.h"

namespace offroad {
namespace {

TEST(LoadingPanelVeil, TheShownPanelsOpacityAndNothingWhenItCannotBeSeen) {
    const struct {
        const char* what;
        test::PanelState panel;
        float veil;
    } cases[] = {
        {"most of the way opaque", {0.8f, true, true, true}, 0.8f},
        {"opaque", {1.0f, true, true, true}, 1.0f},
        {"clear", {0.0f, true, true, true}, 0.0f},
        {"the panel is hidden", {0.8f, false, true, true}, 0.0f},
        {"its manager is disabled", {0.8f, true, false, true}, 0.0f},
        {"its manager is gone", {0.8f, true, true, false}, 0.0f},
    };
    for (const auto& c : cases) {
        eng::HeadlessRuntime rt{1.0 / 100.0};
        test::MakeLoadingPanelIn(c.panel);
        rt.Step();
        EXPECT_FLOAT_EQ(eng::Graphics::ScreenVeil(), c.veil) << c.what;
    }
}

TEST(LoadingPanelVeil, NothingWhileItFadesInAndItsOpacityAsItFadesOut) {
    eng::HeadlessRuntime runtime{1.0 / 100.0};
    eng::SceneManager::RegisterScene("SceneLoader", [](eng::Scene&) { return true; });
    eng::SceneManager::RegisterScene("Home", [](eng::Scene&) { return true; });
    auto* m = test::MakeLoadingPanel(0.0f);
    auto task = m->LoadLevelAsync("Home", [] {});
    int fadingIn = 0;
    while (m->loadingPanel->alpha < 1.0f && runtime.Now() < 5.0) {
        runtime.Step();
        if (m->loadingPanel->alpha > 0.0f && m->loadingPanel->alpha < 1.0f) {
            ++fadingIn;
            EXPECT_EQ(eng::Graphics::ScreenVeil(), 0.0f) << "at alpha " << m->loadingPanel->alpha;
        }
    }
    EXPECT_GT(fadingIn, 10);
    while (!task.IsCompleted() && runtime.Now() < 10.0) runtime.Step();
    ASSERT_TRUE(task.IsCompleted());
    bool faded = false;
    m->FadeOut([&] { faded = true; });
    int fadingOut = 0;
    while (!faded && runtime.Now() < 15.0) {
        runtime.Step();
        const float alpha = m->loadingPanel->alpha;
        if (alpha < 1.0f) ++fadingOut;
        EXPECT_FLOAT_EQ(eng::Graphics::ScreenVeil(), alpha);
    }
    ASSERT_TRUE(faded);
    EXPECT_GT(fadingOut, 10);
    EXPECT_EQ(eng::Graphics::ScreenVeil(), 0.0f) << "the clear panel hides nothing";
}

}  // namespace
}  // namespace offroad
