// The trail branch of the game-selection menu on a catalogue of its own: TRAILS lists only the maps
// with trails, a map shows only its own trail buttons with their placements, time limit and best
// time, and a trail button hands the trail to the map scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/support/TestFolder.h"
#include "frame/catalogue/MapList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "frame/ui/UIMenuView.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/GameLoadManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/ui/Graphic.h"
#include "tests/support/GameTestTypes.h"
#include "world/modes/GameModeTrail.h"

namespace offroad {
namespace {

// Builds a small catalogue of three maps, two of them with trails, starts the trail menu on it,
// and drives the menu through its click handlers. The fixture's constructor must finish the
// catalogue, the stored best time, the three views, the two element templates and the containers
// before it calls OnGameStart. The tests then read the result from outside: the current view's id,
// which elements are switched on, the texts inside a trail's element, and the trail and map handed
// over for the drive.
std::shared_ptr<GameMode::Trail> TrailNamed(const std::string& id, float t1, int r1) {
    auto t = std::make_shared<GameMode::Trail>();
    t->id = id;
    t->display_name = "Trail " + id;
    // Later placements are derived from the first: 100 s and 12000 give 125 s and 6000 for the
    // second, 150 s and 3000 for the third. The rewards use integer division, so a first reward
    // that is not a multiple of four would be cut down.
    t->placement_1 = {t1, r1};
    t->placement_2 = {t1 * 1.25f, r1 / 2};
    t->placement_3 = {t1 * 1.5f, r1 / 4};
    t->completed_cash_reward = 100;
    t->max_time = 600.0f;
    return t;
}

struct TrailChoice {
    TrailChoice() {
        test::RegisterTypesThroughGarage();
        dir = offroad::test::FreshTestFolder("offroad-trailchoice");
        // Set before the data components are attached, so that the best time written below belongs
        // to this test's own folder, which the destructor deletes.
        eng::Paths::SetDataFolder(dir.string());
        eng::GameObject* keeper = eng::GameObject::Create("GameManager");
        manager = keeper->AttachComponent<GameManager>();
        keeper->AttachComponent<GameData>();
        keeper->AttachComponent<GameDataController>();
        maps = keeper->AttachComponent<MapList>();
        // Only valley_b gets a stored time; valley_a has none and so covers the placeholder text.
        // 83.456 s is shown as 01:23:45, which pins that the hundredths are cut and not rounded up
        // to 46.
        GameDataController::PutTrailData("valley_b", 83.456f);
        for (const char* scene : {"Valley", "Quarry", "Dunes"}) {
            auto map = std::make_shared<GameMap>();
            map->scene_name = scene;
            map->free_roam = true;
            maps->gameMaps.push_back(map);
        }
        // Index 1, Quarry, keeps an empty trail list and is the map that trail mode must hide. The
        // tests address maps and trail elements by position, so reordering this catalogue changes
        // what they click.
        maps->gameMaps[0]->trails = {TrailNamed("valley_a", 100.0f, 12000), TrailNamed("valley_b", 80.0f, 3000)};
        maps->gameMaps[2]->trails = {TrailNamed("dunes_a", 60.0f, 1000)};
        views = eng::GameObject::Create("Views")->AttachComponent<UIViewsManager>();
        // The ids are what Current() returns and what the tests compare with, so they must match
        // the ids the menu asks for.
        for (const char* id : {"game-mode", "map-list", "trail-list"}) {
            auto* view = eng::GameObject::Create(id, views->transform())->AttachComponent<UIMenuView>();
            view->menu_id = id;
        }
        menu = eng::GameObject::Create("GameLoad")->AttachComponent<GameLoadManager>();
        for (auto [path, ref] : {std::pair{"Templates/UI/MapElement.json", &menu->mapElement_prefab},
                                 std::pair{"Templates/UI/TrailElement.json", &menu->trailElement_prefab}}) {
            // A template that fails to load is reported with its first error and leaves its
            // reference unset; the constructor still carries on, because EXPECT does not stop it.
            auto doc = eng::Documents::LoadTemplateFile(path);
            EXPECT_TRUE(doc) << path << ": " << (doc.errors.empty() ? "" : doc.errors.front());
            if (doc) *ref = eng::TemplateRef{path, doc.roots.front()};
        }
        menu->mapsContainer = eng::GameObject::Create("Maps")->transform();
        menu->trailsContainer = eng::GameObject::Create("Trails")->transform();
        rt.Step();
        menu->OnGameStart();
    }
    ~TrailChoice() {
        // The chosen trail is static and outlives the fixture, so without this reset a later test
        // would start with the trail picked here.
        GameModeTrail::trail = nullptr;
        std::filesystem::remove_all(dir);
    }
    // With no view shown this gives an empty string, so a comparison fails with a readable message
    // instead of reading through a null pointer.
    const char* Current() const { return views->currentView ? views->currentView->menu_id.c_str() : ""; }
    std::string TextOf(const std::string& trailId, const std::string& path) const {
        for (const auto& e : menu->trailElements)
            if (e->trail->id == trailId)
                if (eng::Transform* at = e->element->transform()->Find(path))
                    if (auto* text = at->gameObject->FindComponent<eng::ui::Text>()) return text->text;
        return "<none>";
    }
    // Declared first, so the runtime exists before the constructor's body creates any object and
    // is destroyed after the other members.
    eng::HeadlessRuntime rt;
    std::filesystem::path dir;
    GameManager* manager = nullptr;
    MapList* maps = nullptr;
    UIViewsManager* views = nullptr;
    GameLoadManager* menu = nullptr;
};

TEST(TrailChoiceTest, TrailsListsOnlyTheMapsWithTrails) {
    TrailChoice c;
    c.menu->OnClickGameMode("trail");
    EXPECT_STREQ(c.Current(), "map-list");
    EXPECT_EQ(c.manager->gameMode, GameManager::GameMode::trail);
    ASSERT_EQ(c.menu->mapElements.size(), 3u);
    // All three maps have an element; the one without trails is switched off, not left out. Valley
    // and Dunes must be on and Quarry off.
    for (const auto& e : c.menu->mapElements)
        EXPECT_EQ(e->element->LocallyActive(), !e->gameMap->trails.empty()) << e->gameMap->scene_name;
}

TEST(TrailChoiceTest, AMapShowsOnlyItsOwnTrailsWithTheirPlacementsLimitAndBestTime) {
    TrailChoice c;
    // The elements for every map's trails exist before any map is clicked. Choosing a map only
    // switches them: for Valley two are on and dunes_a is off.
    ASSERT_EQ(c.menu->trailElements.size(), 3u);
    c.menu->OnClickGameMode("trail");
    c.menu->OnClickMap(c.menu->mapElements[0]);
    EXPECT_STREQ(c.Current(), "trail-list");
    for (const auto& e : c.menu->trailElements)
        EXPECT_EQ(e->element->LocallyActive(), e->gameMap == c.maps->gameMaps[0]) << e->trail->id;

    struct Case {
        const char* trail;
        const char* path;
        const char* text;
    };
    // Times read as minutes, seconds and hundredths: 100 s is 01:40:00, the second placement's 125
    // s is 02:05:00 and the 600 s limit is 10:00:00. The third reward is 12000 / 4, shown with a
    // thousands separator.
    const Case cases[] = {
        {"valley_a", "header/Text", "Trail valley_a"},
        {"valley_a", "placements-list/placement_1/Time", "01:40:00"},
        {"valley_a", "placements-list/placement_1/Reward", "12,000<sprite index=0 color=#EAEAEA>"},
        {"valley_a", "placements-list/placement_2/Time", "02:05:00"},
        {"valley_a", "placements-list/placement_3/Reward", "3,000<sprite index=0 color=#EAEAEA>"},
        {"valley_a", "TimeLimit", "Time Limit 10:00:00"},
        {"valley_a", "BestTime", "--:--:--"},
        {"valley_b", "BestTime", "01:23:45"},
    };
    for (const Case& row : cases) EXPECT_EQ(c.TextOf(row.trail, row.path), row.text) << row.trail << " " << row.path;

    // Back from the map list after the trail list leads to the game-mode view.
    c.views->ShowMenuView("map-list");
    c.menu->OnClickMapsBack();
    EXPECT_STREQ(c.Current(), "game-mode");
}

TEST(TrailChoiceTest, ATrailButtonHandsItsTrailToTheMapScene) {
    TrailChoice c;
    c.menu->OnClickGameMode("trail");
    c.menu->OnClickMap(c.menu->mapElements[2]);
    // Trail elements follow catalogue order, so the two Valley trails come first and dunes_a is
    // third. The id is asserted next, so a change of order fails here and not in the checks
    // further down.
    const auto& dunes = c.menu->trailElements[2];
    ASSERT_EQ(dunes->trail->id, "dunes_a");
    ASSERT_NE(dunes->button.Get(), nullptr);
    // Fires the button's own event instead of calling the menu, so the test also covers the
    // handler being connected to the right trail.
    dunes->button->onClick.Invoke();
    // Compares pointers: the scene must receive the very trail object from the catalogue, not one
    // that merely has the same id.
    EXPECT_EQ(GameModeTrail::trail, dunes->trail);
    EXPECT_EQ(c.manager->gameMap, c.maps->gameMaps[2]);
}

}  // namespace
}  // namespace offroad
