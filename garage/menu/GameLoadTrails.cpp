// The trail list of the game selection: one button per trail of every map, the chosen map's shown.
#include "frame/records/TrailData.h"
#include "frame/save/GameDataController.h"
#include "frame/settings/BackgroundMusic.h"
#include "frame/startup/GameManager.h"
#include "frame/startup/SceneLoadingManager.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/GameLoadManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "world/modes/GameModeTrail.h"

namespace offroad {

namespace {
// A path that is missing, or one without a text component, is ignored, so the template may leave
// out any of the labels.
void SetText(eng::GameObject* root, std::string_view path, std::string text) {
    if (eng::Transform* at = root->transform()->Find(path))
        if (auto* label = at->gameObject->FindComponent<eng::ui::Text>()) label->text = std::move(text);
}
}  // namespace

// A trail that has no saved record shows dashes in place of a time.
std::string GameLoadManager::BestTimeText(const std::string& trailId) {
    const std::shared_ptr<TrailData> record = GameDataController::GetTrailData(trailId);
    return record ? GameManager::GetTimerFormat(record->player_record) : "--:--:--";
}

// Appends buttons for one map's trails to trailElements and removes nothing, so it is meant to run
// once per map. A second call for the same map would list its trails twice.
void GameLoadManager::CreateTrailElements(const std::shared_ptr<GameMap>& map) {
    eng::Transform* container = trailsContainer.Get();
    // A map without trails is normal and returns before the template check, so it logs no error.
    if (!map || map->trails.empty()) return;
    if (!container || !trailElement_prefab) {
        eng::Log::Error("GameLoadManager: no trail button template or trails container");
        return;
    }
    for (const auto& trail : map->trails) {
        if (!trail) continue;
        eng::GameObject* element = eng::Instantiate(trailElement_prefab.Get(), container);
        if (!element) continue;
        element->name = trail->id;
        auto record = std::make_shared<TrailElement>();
        record->element = element;
        // ShowTrailsOf later compares this pointer to decide which buttons belong to the chosen
        // map.
        record->gameMap = map;
        record->trail = trail;
        record->button = element->FindComponent<eng::ui::Button>();
        SetText(element, "header/Text", trail->display_name);
        // The array lets one loop fill three separate fields. Index 0 goes with placement_1, so
        // its time lands in "placements-list/placement_1/Time".
        const GameMode::Trail::Placement* placements[] = {&trail->placement_1, &trail->placement_2, &trail->placement_3};
        for (int i = 0; i < 3; ++i) {
            const std::string at = "placements-list/placement_" + std::to_string(i + 1);
            SetText(element, at + "/Time", GameManager::GetTimerFormat(placements[i]->time));
            SetText(element, at + "/Reward", AmountText(placements[i]->cash_reward) + "<sprite index=0 color=#EAEAEA>");
        }
        SetText(element, "TimeLimit", "Time Limit " + GameManager::GetTimerFormat(trail->max_time));
        SetText(element, "BestTime", BestTimeText(trail->id));
        if (auto* button = record->button.Get()) {
            // As the record also refers to the button, the listener keeps only a weak reference to
            // it; if the record or the manager is gone, the press does nothing.
            std::weak_ptr<TrailElement> weak = record;
            eng::Handle<GameLoadManager> self(this);
            button->onClick.Subscribe([self, weak] {
                auto r = weak.lock();
                if (GameLoadManager* s = self.Get(); s && r) s->OnClickTrail(r);
            });
        }
        // Buttons start hidden, because the trails of all maps share one container.
        element->SetActivation(false);
        trailElements.push_back(record);
    }
}

// Maps are compared by pointer, not by content, so the caller must pass the same shared object
// that CreateTrailElements was given. Any other pointer hides every button.
void GameLoadManager::ShowTrailsOf(const std::shared_ptr<GameMap>& map) {
    for (const auto& e : trailElements)
        if (auto* go = e->element.Get()) go->SetActivation(e->gameMap == map);
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("trail-list");
}

// Starts the trail on the selected map. The scene comes from mapSelected and not from the
// element's own map, so a map has to be selected before a trail can be started.
void GameLoadManager::OnClickTrail(const std::shared_ptr<TrailElement>& trailElement) {
    if (!trailElement || !trailElement->trail) return;
    if (!mapSelected || !mapSelected->gameMap) {
        eng::Log::Error("GameLoadManager: a trail was chosen with no map selected");
        return;
    }
    // The trail is handed over through a static member, which outlasts the scene change; it must
    // be set before LoadLevel.
    GameModeTrail::trail = trailElement->trail;
    if (auto* music = BackgroundMusic::instance.Get()) music->StopClip();
    if (auto* loader = SceneLoadingManager::instance.Get()) loader->LoadLevel(mapSelected->gameMap->scene_name);
}

}  // namespace offroad
