// The map list of the game-selection menu on a catalogue of its own: free roam lists only the maps
// that have it, and Back from the list goes where the view before it says.
#include <gtest/gtest.h>

#include <string>

#include "frame/catalogue/MapList.h"
#include "frame/startup/GameManager.h"
#include "frame/ui/UIMenuView.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/GameLoadManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "tests/support/GameTestTypes.h"

namespace offroad {
namespace {

// Builds the menu by hand with three maps and seven views instead of loading the scene. The checks
// in the constructor are EXPECT, since gtest's ASSERT macros cannot be used in a constructor.
struct MapChoice {
    MapChoice() {
        test::RegisterTypesThroughGarage();
        eng::GameObject* keeper = eng::GameObject::Create("GameManager");
        keeper->AttachComponent<GameManager>();
        maps = keeper->AttachComponent<MapList>();
        // Quarry, the one map without free roam, stands between the two others. A list that merely
        // showed the first entries would therefore fail.
        for (auto [scene, freeRoam] : {std::pair{"Valley", true}, std::pair{"Quarry", false}, std::pair{"Dunes", true}}) {
            auto map = std::make_shared<GameMap>();
            map->scene_name = scene;
            map->display_name = scene;
            map->free_roam = freeRoam;
            maps->gameMaps.push_back(map);
        }
        views = eng::GameObject::Create("Views")->AttachComponent<UIViewsManager>();
        for (const char* id : {"garage", "game-mode", "trail-list", "multiplayer", "multiplayer-host", "map-list", "settings"}) {
            // Each view is a child of the manager's object and is found later by its menu_id, not
            // by its object name.
            auto* view = eng::GameObject::Create(id, views->transform())->AttachComponent<UIMenuView>();
            view->menu_id = id;
        }
        auto doc = eng::Documents::LoadTemplateFile("Templates/UI/MapElement.json");
        EXPECT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
        menu = eng::GameObject::Create("GameLoad")->AttachComponent<GameLoadManager>();
        if (doc) menu->mapElement_prefab = eng::TemplateRef{"Templates/UI/MapElement.json", doc.roots.front()};
        menu->mapsContainer = eng::GameObject::Create("Maps")->transform();
        rt.Step();  // the views join their manager
        // Creates one element per map, so the catalogue, the template and the container must all
        // be set by now.
        menu->OnGameStart();
    }
    // Gives an empty string when no view is current. The pointer goes into the view's own string,
    // so it must be used while that view exists.
    const char* Current() const { return views->currentView ? views->currentView->menu_id.c_str() : ""; }
    // Members are constructed before the constructor's body runs, so the runtime exists before the
    // first object is created.
    eng::HeadlessRuntime rt;
    MapList* maps = nullptr;
    UIViewsManager* views = nullptr;
    GameLoadManager* menu = nullptr;
};

TEST(MapChoiceTest, FreeRoamListsOnlyTheMapsThatHaveIt) {
    MapChoice c;
    ASSERT_EQ(c.menu->mapElements.size(), 3u);
    // Choosing the mode does both steps: it opens the map list and sets which of the three
    // existing elements are active. No element is created or removed.
    c.menu->OnClickGameMode("free-roam");
    EXPECT_STREQ(c.Current(), "map-list");
    for (const auto& e : c.menu->mapElements)
        EXPECT_EQ(e->element->LocallyActive(), e->gameMap->free_roam) << e->gameMap->scene_name;
    EXPECT_FALSE(c.menu->mapElements[1]->element->LocallyActive()) << "Quarry has no free roam";

    // Another mode hides them all again.
    c.menu->OnClickGameMode("trails");
    for (const auto& e : c.menu->mapElements) EXPECT_FALSE(e->element->LocallyActive()) << e->gameMap->scene_name;
}

TEST(MapChoiceTest, BackFromTheMapListGoesWhereTheViewBeforeItSays) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"game-mode", "game-mode"},
        {"trail-list", "game-mode"},
        {"multiplayer", "multiplayer"},
        {"multiplayer-host", "multiplayer-host"},
        {"garage", "map-list"},    // any other view: Back does nothing
        {"settings", "map-list"},
    };
    MapChoice c;
    // One menu serves all the rows. Each row first shows its own starting view, so it does not
    // matter where the row before it ended.
    for (const Case& row : cases) {
        c.views->ShowMenuView(row.before);
        // Showing the list second makes the starting view the previous one, which is what Back
        // decides by. From "trail-list", for example, Back leads to "game-mode" and not to the
        // trail list itself.
        c.views->ShowMenuView("map-list");
        ASSERT_STREQ(c.views->previusView->menu_id.c_str(), row.before);
        c.menu->OnClickMapsBack();
        EXPECT_STREQ(c.Current(), row.after) << "from " << row.before;
    }
}

}  // namespace
}  // namespace offroad
