/*
 * Turns the map catalogue into buttons and leads the player from a game mode to a map and on to
 * loading it. OnGameStart, called through Main's event, makes a button and a record in mapElements
 * for each usable map. OnClickGameMode then shows the buttons that suit the mode and stores that
 * mode in GameManager. OnClickMap reads the mode back to decide between the lobby, the trail list
 * and loading the scene, so the mode has to be set before a map is clicked.
 */
#include "garage/menu/GameLoadManager.h"

#include "garage/menu/OnlineLobby.h"

#include "frame/settings/BackgroundMusic.h"
#include "frame/startup/GameManager.h"
#include "garage/menu/ComponentAt.h"
#include "garage/menu/Main.h"
#include "frame/catalogue/MapList.h"
#include "frame/startup/SceneLoadingManager.h"
#include "frame/ui/UIViewsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"

namespace offroad {

eng::Handle<GameLoadManager> GameLoadManager::instance;

void GameLoadManager::Awake() { instance = this; }

void GameLoadManager::Start() {
    // The lambda holds a bare this, so OnDestroy must unsubscribe it. The number stays 0 when
    // there was no Main to subscribe to.
    if (auto* main = Main::instance.Get()) gameStartListener = main->onGameStart.Subscribe([this] { OnGameStart(); });
}

void GameLoadManager::OnDestroy() {
    if (auto* main = Main::instance.Get(); main && gameStartListener) main->onGameStart.Unsubscribe(gameStartListener);
    if (instance.Get() == this) instance = nullptr;
}

std::string GameLoadManager::SizeLabel(GameMap::SizeDisplay size) {
    switch (size) {
        case GameMap::SizeDisplay::small: return "SMALL";
        case GameMap::SizeDisplay::medium: return "MEDIUM";
        case GameMap::SizeDisplay::big: return "BIG";
    }
    // Reached only by a value outside the three enumerators.
    return "SMALL";
}

void GameLoadManager::OnGameStart() {
    // The tasks come before the map checks, so a missing map template or container does not keep
    // them from being set up. Map buttons are only appended here, so a second call on the same
    // object would add them all again.
    CreateTaskList();
    UpdateTasksButtons();
    const MapList* maps = MapList::instance.Get();
    eng::Transform* container = mapsContainer.Get();
    if (!maps || !container || !mapElement_prefab) {
        eng::Log::Error("GameLoadManager: no map catalogue, map button template or maps container");
        return;
    }
    for (const auto& map : maps->gameMaps) {
        if (!map) continue;
        eng::GameObject* element = eng::Instantiate(mapElement_prefab.Get(), container);
        if (!element) continue;
        element->name = map->scene_name;
        auto record = std::make_shared<MapElement>();
        record->element = element;
        record->gameMap = map;
        record->button = element->FindComponent<eng::ui::Button>();
        if (auto* size = ComponentAt<eng::ui::Text>(element, "size")) size->text = SizeLabel(map->sizeDisplay);
        if (auto* header = ComponentAt<eng::ui::Text>(element, "header/Text")) header->text = map->display_name;
        if (auto* picture = ComponentAt<eng::ui::Image>(element, "image-mask/picture")) {
            // Without a picture the frame stays dark rather than showing a blank card.
            picture->sprite = GameMap::SpriteOf(map->picture);
            picture->gameObject->SetActivation(!map->picture.empty());
        }
        if (auto* button = record->button.Get()) {
            // The button's callback does not own the record or the manager; a click after either
            // is gone does nothing.
            std::weak_ptr<MapElement> weak = record;
            eng::Handle<GameLoadManager> self(this);
            button->onClick.Subscribe([self, weak] {
                auto r = weak.lock();
                if (GameLoadManager* s = self.Get(); s && r) s->OnClickMap(r);
            });
        }
        mapElements.push_back(record);
        CreateTrailElements(map);
    }
}

void GameLoadManager::OnClickGameMode(const std::string& game_mode) {
    // All map buttons are hidden first, whatever the mode, and each map mode turns its own back
    // on. A map with trails that also allows free roam therefore appears in both lists.
    for (const auto& e : mapElements)
        if (auto* go = e->element.Get()) go->SetActivation(false);
    if (game_mode == "tasks") {
        if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("tasks");
        return;
    }
    // Without a lobby this mode falls through to the "not available yet" message below.
    if (game_mode == "multiplayer" && OnlineLobby::instance) {
        OnlineLobby::instance->Open();
        return;
    }
    if (game_mode == "trail") {
        if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("map-list");
        if (auto* gm = GameManager::instance.Get()) gm->gameMode = GameManager::GameMode::trail;
        for (const auto& e : mapElements)
            if (auto* go = e->element.Get(); go && e->gameMap && !e->gameMap->trails.empty()) go->SetActivation(true);
        return;
    }
    if (game_mode != "free-roam") {
        eng::Log::Info("GameLoadManager: '" + game_mode + "' is not available yet");
        return;
    }
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("map-list");
    if (auto* gm = GameManager::instance.Get()) gm->gameMode = GameManager::GameMode::free_roam;
    for (const auto& e : mapElements)
        if (auto* go = e->element.Get(); go && e->gameMap && e->gameMap->free_roam) go->SetActivation(true);
}

void GameLoadManager::OnClickMap(const std::shared_ptr<MapElement>& mapElement) {
    if (!mapElement || !mapElement->gameMap) return;
    // Kept apart from GameManager's gameMap, and set for every mode, before the branches that
    // return early.
    mapSelected = mapElement;
    GameManager* gm = GameManager::instance.Get();
    if (gm) gm->gameMap = mapElement->gameMap;
    if (gm && gm->gameMode == GameManager::GameMode::multiplayer && OnlineLobby::instance) {
        OnlineLobby::instance->OnMapClicked(mapElement);
        return;
    }
    if (gm && gm->gameMode == GameManager::GameMode::trail) {
        ShowTrailsOf(mapElement->gameMap);
        return;
    }
    // A scene is loaded directly only in free roam. With no GameManager nothing is loaded, as the
    // map scene would have no mode or map handed to it.
    if (!gm || gm->gameMode != GameManager::GameMode::free_roam) return;
    if (auto* music = BackgroundMusic::instance.Get()) music->StopClip();
    if (auto* loader = SceneLoadingManager::instance.Get()) loader->LoadLevel(mapElement->gameMap->scene_name);
}

// Chooses the target from the view shown before the current one. Coming from "trail-list" leads to
// "game-mode" rather than back to the trails, while the two multiplayer views lead back to
// themselves. For any other view the button does nothing.
void GameLoadManager::OnClickMapsBack() {
    const UIViewsManager* views = UIViewsManager::instance.Get();
    const UIMenuView* before = views ? views->previusView.Get() : nullptr;
    if (!before) return;
    const std::string& id = before->menu_id;
    std::string shown;
    if (id == "game-mode" || id == "trail-list") shown = "game-mode";
    else if (id == "multiplayer" || id == "multiplayer-host") shown = id;
    if (shown.empty()) return;
    UIViewsManager::instance->ShowMenuView(shown);
}

}  // namespace offroad
