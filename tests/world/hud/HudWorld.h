/*
 * Builds what the HUD tests run in: a fresh data folder, the managers with a chosen map, and then
 * the HUD from its template, with pointers to its main components for the tests to drive and read.
 * The order matters, because the HUD is made from state that must already be there. Tests then
 * move time on through rt and look elements up by their path under the HUD's root. The tweens, the
 * data folder and the settings are shared by the whole process, so each world sets them up anew.
 */
#pragma once
// The map scene's HUD template over a windowless world with the player state, on the virtual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/TestFolder.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "frame/ui/UIViewsManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"
#include "world/hud/FloatingNotificationsManager.h"
#include "world/hud/GameHUD.h"
#include "world/hud/UIGame.h"
#include "world/hud/UIMap.h"
#include "world/WorldTypes.h"

namespace offroad::test {

struct HudWorld {
    // The map is chosen before the HUD is made, as the menu does before the map scene loads.
    explicit HudWorld(int mapSize = 2048, bool testingMode = false) {
        eng::Input::SetScreenSize({1280.0f, 720.0f});
        RegisterAllTypes();
        RegisterWorldTypes();
        // Tweens outlive the world that started them unless killed, and one left running could act
        // on objects of an earlier test.
        eng::Tweens::KillAll();
        dir = offroad::test::FreshTestFolder("offroad-hud");
        eng::Paths::SetDataFolder(dir.string());
        // The reload follows the change of folder, so that settings held from an earlier test's
        // folder are not carried over.
        eng::Settings::Reload();

        eng::GameObject* keeper = eng::GameObject::Create("GameManager");
        data = keeper->AttachComponent<GameData>();
        controller = keeper->AttachComponent<GameDataController>();
        manager = keeper->AttachComponent<GameManager>();
        manager->testingMode = testingMode;
        manager->gameMap = std::make_shared<GameMap>();
        manager->gameMap->scene_name = "Valley";
        manager->gameMap->size = mapSize;
        manager->gameMap->map_image.path = "Maps/Valley/map.png";

        auto doc = eng::Documents::LoadTemplateFile("Templates/UI/GameUI.json");
        EXPECT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
        // After a failed load root and the HUD pointers stay null; At and Shown go through root
        // and need a loaded template.
        if (!doc) return;
        root = eng::Instantiate(doc.roots.front().get());
        game = root->FindComponent<UIGame>();
        map = root->FindComponent<UIMap>();
        hud = root->FindComponent<GameHUD>();
        notices = root->FindComponent<FloatingNotificationsManager>();
        rt.Step();
    }
    ~HudWorld() {
        // The destructor's body runs before the members go, so the tweens are stopped while the
        // runtime is still alive.
        eng::Tweens::KillAll();
        std::error_code ec;
        // The overload with an error code reports a failed removal through ec instead of throwing
        // out of a destructor.
        std::filesystem::remove_all(dir, ec);
    }

    eng::GameObject* At(const std::string& path) const {
        eng::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
    // A path that finds nothing also gives false, so a test expecting an element hidden passes on
    // a misspelt path too.
    bool Shown(const std::string& path) const {
        eng::GameObject* o = At(path);
        return o && o->ActiveInScene();
    }
    std::string CurrentView() const {
        const UIViewsManager* views = UIViewsManager::instance.Get();
        const UIMenuView* view = views ? views->currentView.Get() : nullptr;
        // A current view that is no longer shown counts as none, which is how a closed pause menu
        // reads as an empty name.
        return view && view->isShown ? view->menu_id : std::string();
    }
    // The folder starts fresh for each world, so the file being there means that this world saved.
    bool Saved() const { return std::filesystem::exists(dir / "gamedata.json"); }

    // As the first member it is made before the constructor's body creates any object, and
    // destroyed after the other members.
    eng::HeadlessRuntime rt{1.0 / 50.0};
    std::filesystem::path dir;
    GameData* data = nullptr;
    GameDataController* controller = nullptr;
    GameManager* manager = nullptr;
    eng::GameObject* root = nullptr;
    UIGame* game = nullptr;
    UIMap* map = nullptr;
    GameHUD* hud = nullptr;
    FloatingNotificationsManager* notices = nullptr;
};

}  // namespace offroad::test
