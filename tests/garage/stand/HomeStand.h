#pragma once
// "Home" loaded in process on the virtual clock, with a data folder of its own, as the garage
// stand's tests use it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "frame/ui/UIPopupView.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/content/Document.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "tests/support/GameTestTypes.h"

namespace offroad::test {

class HomeStand {
public:
    // Loads "Home"; `name` keeps the data folders of tests that run at once apart.
    // prepare, when given, fills the empty data folder before "Home" loads.
    explicit HomeStand(const std::string& name, const std::function<void(const std::filesystem::path&)>& prepare = nullptr)
        : dir(std::filesystem::temp_directory_path() / ("offroad-stand-" + std::to_string(::getpid()) + "-" + name)) {
        std::filesystem::remove_all(dir);
        if (prepare) {
            std::filesystem::create_directories(dir);
            prepare(dir);
        }
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        RegisterTypesThroughGarage();
        eng::Documents::RegisterScene("Home", "Scenes/Home.json");
        eng::Documents::RegisterScene("SceneLoader", "Scenes/SceneLoader.json");
        loaded = eng::SceneManager::LoadScene("Home");
    }
    ~HomeStand() {
        eng::Settings::DeleteAll();
        std::filesystem::remove_all(dir);
    }
    HomeStand(const HomeStand&) = delete;
    HomeStand& operator=(const HomeStand&) = delete;

    // Runs until the stand shows its first vehicle; the stand, or none when it never does.
    GarageManager* WaitForVehicle() {
        if (!loaded) return nullptr;
        if (!runtime.RunUntil([] { return GarageManager::instance && GarageManager::instance->ReadyToPlay(); }, 20.0))
            return nullptr;
        return GarageManager::instance.Get();
    }

    eng::HeadlessRuntime runtime{1.0 / 60.0};
    bool loaded = false;

private:
    std::filesystem::path dir;
};

// Whether the popup of that id is shown.
inline bool PopupShown(const std::string& id) {
    for (auto* p : eng::FindAllOfType<UIPopupView>(true))
        if (p->id == id) return p->isShown;
    return false;
}

// The id of the view shown, or empty.
inline std::string ViewShown() {
    auto* views = UIViewsManager::instance.Get();
    return views && views->currentView ? views->currentView->menu_id : std::string();
}

// The current test's name, for HomeStand.
inline std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

}  // namespace offroad::test
