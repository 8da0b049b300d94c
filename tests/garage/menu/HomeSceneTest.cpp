// The "Home" scene document as the game loads it: its start-up ends with the rate-the-game popup
// on the visit the prompt's rule picks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/FrameTypes.h"
#include "garage/menu/Main.h"
#include "garage/menu/UIMenu.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/GameTestTypes.h"
#include "frame/startup/MainStartLoad.h"
#include "frame/analytics/RateGamePrompt.h"
#include "frame/ui/UIPopupView.h"
#include "frame/ui/UIPopupsManager.h"
#include "platform/content/Document.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Graphic.h"

using namespace offroad;

namespace {
// Loads the real scene documents against a data folder named after the process and the test, so
// that tests running side by side do not share saved state.
class HomeSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-home-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an aborted run with the same process id would bring its old state into
        // the test.
        std::filesystem::remove_all(dir);
        // The folder must be set before Settings::Reload(), so that the settings are read from the
        // empty folder and hold nothing of an earlier test.
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        // With 1 the popup is due on the first visit. The test about waiting overwrites this value
        // before it loads the scene.
        eng::Settings::SetInt(RateGamePrompt::afterVisitsSetting, 1);
        eng::Input::SetScreenSize({1280, 720});
        test::RegisterTypesThroughGarage();
        eng::Documents::RegisterScene("Home", "Scenes/Home.json");
        eng::Documents::RegisterScene("SceneLoader", "Scenes/SceneLoader.json");
        // Records the addresses and reports success, so no browser opens and a test can compare
        // exactly what was asked for.
        eng::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The opener captures the fixture, so it has to be taken out before the fixture is
        // destroyed.
        eng::Application::SetUrlOpener(nullptr);
        eng::Settings::DeleteAll();
        std::filesystem::remove_all(dir);
    }

    // Loads "Home" and runs its start-up to the end.
    void VisitHome() {
        ASSERT_TRUE(eng::SceneManager::LoadScene("Home"));
        // One frame lets the loaded scene set its Main singleton, which is checked next.
        runtime.Step();
        ASSERT_NE(Main::instance.Get(), nullptr);
        // The predicate tests the instance again on each pass, so it also holds while no Main
        // exists yet. The extra second that follows gives the popup time to appear after start-up.
        ASSERT_TRUE(runtime.RunUntil([] { return Main::instance && Main::instance->StartUpFinished(); }, 10.0));
        runtime.RunFor(1.0);
    }
    // A missing object or text gives a marker that includes the path, so a failed comparison names
    // the element that was not found instead of crashing on null.
    static std::string TextAt(const std::string& path) {
        eng::GameObject* go = eng::GameObject::Find(path);
        auto* text = go ? go->FindComponent<eng::ui::Text>() : nullptr;
        return text ? text->text : "<no text at " + path + ">";
    }
    // Checks activity in the scene, so an element under a hidden parent counts as not shown. A
    // missing object gives false as well.
    static bool Shown(const std::string& path) {
        eng::GameObject* go = eng::GameObject::Find(path);
        return go && go->ActiveInScene();
    }

    eng::HeadlessRuntime runtime{1.0 / 60.0};
    std::filesystem::path dir;
    std::vector<std::string> opened;
};
}  // namespace

TEST_F(HomeSceneTest, TheRatePopupIsShownOnTheChosenVisitAndLaterClosesIt) {
    VisitHome();
    ASSERT_NE(UIPopupsManager::instance.Get(), nullptr) << "Home holds a popups manager";
    // The popup's root object is found directly, while being shown or hidden is read from its
    // Content child.
    auto* popup = eng::GameObject::Find("Canvas/RateGame")->FindComponent<UIPopupView>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->id, "rate-game");
    EXPECT_TRUE(popup->isShown);
    EXPECT_TRUE(Shown("Canvas/RateGame/Content/Panel"));
    EXPECT_EQ(TextAt("Canvas/RateGame/Content/Panel/Title"), "<b>Enjoying the drive?</b>");
    EXPECT_EQ(TextAt("Canvas/RateGame/Content/Panel/Message"), "If you like the game, please take a moment to rate it.");
    EXPECT_EQ(TextAt("Canvas/RateGame/Content/Panel/Rate/Label"), "<b>RATE NOW</b>");
    EXPECT_EQ(TextAt("Canvas/RateGame/Content/Panel/Later/Label"), "<b>LATER</b>");

    // Goes through the pointer router to the button, so the tap also covers the button's link to
    // the popup. Later must close it without asking for any page.
    EXPECT_TRUE(eng::ui::TapElementAtPath("Canvas/RateGame/Content/Panel/Later"));
    EXPECT_FALSE(popup->isShown);
    EXPECT_FALSE(Shown("Canvas/RateGame/Content"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Shown("Canvas/Garage/Content")) << "the garage stays under the popup";
}

TEST_F(HomeSceneTest, RateNowOpensTheRatePageAndClosesThePopup) {
    VisitHome();
    ASSERT_TRUE(Shown("Canvas/RateGame/Content"));
    EXPECT_TRUE(eng::ui::TapElementAtPath("Canvas/RateGame/Content/Panel/Rate"));
    // Comparing the whole list requires exactly one request, so opening the page twice would fail
    // too.
    EXPECT_EQ(opened, std::vector<std::string>{PageAddresses::rateDefault});
    EXPECT_FALSE(Shown("Canvas/RateGame/Content"));
}

TEST_F(HomeSceneTest, TheRatePopupWaitsForItsVisitAndComesOnce) {
    // Raises the count to 2 and then visits three times: the first visit is too early, the second
    // shows the popup, and the third no longer does. The visit count and the mark of having been
    // offered must therefore outlast a scene load.
    eng::Settings::SetInt(RateGamePrompt::afterVisitsSetting, 2);
    VisitHome();
    EXPECT_FALSE(Shown("Canvas/RateGame/Content"));
    VisitHome();
    EXPECT_TRUE(Shown("Canvas/RateGame/Content")) << "the second visit reaches the count";
    VisitHome();
    EXPECT_FALSE(Shown("Canvas/RateGame/Content")) << "offered once";
}

TEST_F(HomeSceneTest, TheCurrencyBoxKeepsItsSizeOverManyUpdates) {
    VisitHome();
    UIMenu* menu = UIMenu::instance.Get();
    ASSERT_NE(menu, nullptr);
    eng::ui::RectTransform* box = menu->currencyBackground.Get();
    auto* label = menu->labelCurrency.Get();
    ASSERT_TRUE(box && label);
    auto* labelRect = label->gameObject->FindComponent<eng::ui::RectTransform>();
    ASSERT_NE(labelRect, nullptr);
    const float width = box->rect().width;
    EXPECT_FLOAT_EQ(width, labelRect->rect().width + 10.0f) << "the box is the label and a margin";
    // A small growth per update would pile up here: if the 10 of margin were added again each
    // time, the box would be 1000 wider after 100 passes. Each pass also steps a frame so that the
    // layout can react.
    for (int i = 0; i < 100; ++i) {
        menu->UpdateCurrencyLabels();
        runtime.Step();
    }
    EXPECT_FLOAT_EQ(box->rect().width, width);
    // Guards the other way a stable width could come about, with the label shrunk to almost
    // nothing.
    EXPECT_GT(labelRect->rect().width, 100.0f) << "the balances still have room";
}
