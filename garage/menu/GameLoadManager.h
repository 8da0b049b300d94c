#pragma once
// The choice of what to play from the garage: the game-mode view, the map list, and the hand-over
// of the chosen mode and map to the map scene.
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/GameMap.h"
#include "frame/catalogue/GameMode.h"
#include "frame/tasks/TasksManager.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class GameLoadManager : public eng::Component {
    ENG_COMPONENT(GameLoadManager)

    // One map button of the map list.
    class MapElement {
    public:
        eng::Handle<eng::GameObject> element;
        std::shared_ptr<GameMap> gameMap;
        eng::Handle<eng::ui::Button> button;
    };

    // One trail button of the trail list.
    class TrailElement {
    public:
        eng::Handle<eng::GameObject> element;
        std::shared_ptr<GameMap> gameMap;
        std::shared_ptr<GameMode::Trail> trail;
        eng::Handle<eng::ui::Button> button;
    };

    // One task button of the tasks view.
    class TaskElement {
    public:
        eng::Handle<eng::GameObject> element;
        eng::Handle<eng::ui::Button> button;
        eng::Handle<eng::ui::Image> icon_task;
        eng::Handle<eng::ui::Image> image_task;
        eng::Handle<eng::ui::Text> task_label;
        std::shared_ptr<TasksManager::Task> task;
        std::shared_ptr<TasksManager::Requirement> requirement;
    };

    static eng::Handle<GameLoadManager> instance;

    eng::TemplateRef mapElement_prefab;
    eng::Handle<eng::Transform> mapsContainer;
    // The trail list (GameLoadTrails.cpp).
    eng::TemplateRef trailElement_prefab;
    eng::Handle<eng::Transform> trailsContainer;
    // The tasks view (GameLoadTasks.cpp).
    eng::TemplateRef taskElement_prefab;
    std::string mailDeliverySprite, taxiSprite, rescueSprite, transportSprite;
    std::string mailDeliveryImageSprite, taxiImageSprite, rescueImageSprite, transportImageSprite;
    eng::Handle<eng::Transform> tasksContainer;
    eng::Handle<eng::ui::Button> buttonGetNewTasks;
    eng::Handle<eng::ui::Button> buttonGetTasksRewards;
    eng::Handle<eng::ui::Text> labelCompletionNewTasks;
    eng::Handle<eng::ui::Text> labelCompletionRewards;
    eng::Handle<eng::ui::Slider> progressCompletionNewTasks;
    eng::Handle<eng::ui::Slider> progressCompletionRewards;
    eng::Handle<eng::GameObject> lockGetNewTasks;
    eng::Handle<eng::GameObject> lockGetTasksRewards;
    eng::Handle<eng::ui::Text> labelTasksRewards_cash;
    eng::Handle<eng::ui::Text> labelTasksRewards_gold;
    eng::Handle<eng::ui::Text> labelTasksRewards_blueprints;
    eng::Handle<eng::ui::Text> labelTasksRewards_blueprints_vehicle;
    eng::Handle<eng::ui::Text> labelTaskRequirement_name;
    eng::Handle<eng::ui::Text> labelTaskRequirement_description;
    eng::Handle<eng::ui::Image> imageTaskRequirement;
    // The sign-in state on the Online button.
    eng::Handle<eng::ui::Text> labelMultiplayerButton;
    ENG_FIELDS(GameLoadManager, mapElement_prefab, mapsContainer, trailElement_prefab, trailsContainer, taskElement_prefab, mailDeliverySprite, taxiSprite,
               rescueSprite, transportSprite, mailDeliveryImageSprite, taxiImageSprite, rescueImageSprite,
               transportImageSprite, tasksContainer, buttonGetNewTasks, buttonGetTasksRewards, labelCompletionNewTasks,
               labelCompletionRewards, progressCompletionNewTasks, progressCompletionRewards, lockGetNewTasks,
               lockGetTasksRewards, labelTasksRewards_cash, labelTasksRewards_gold, labelTasksRewards_blueprints,
               labelTasksRewards_blueprints_vehicle, labelTaskRequirement_name, labelTaskRequirement_description,
               imageTaskRequirement, labelMultiplayerButton)

    std::shared_ptr<MapElement> mapSelected;
    std::vector<std::shared_ptr<MapElement>> mapElements;
    std::vector<std::shared_ptr<TrailElement>> trailElements;
    std::vector<std::shared_ptr<TaskElement>> taskElements;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Builds the map buttons, once per visit of "Home".
    void OnGameStart();
    // "free-roam" opens the map list of free-roam maps, "trail" the list of maps with trails,
    // "tasks" the task list and "multiplayer" the online lobby.
    void OnClickGameMode(const std::string& game_mode);
    void OnClickMap(const std::shared_ptr<MapElement>& mapElement);
    void OnClickMapsBack();
    // The trail buttons of one map, made under the trail list's container, hidden.
    void CreateTrailElements(const std::shared_ptr<GameMap>& map);
    // Shows the trail list with only the chosen map's trails.
    void ShowTrailsOf(const std::shared_ptr<GameMap>& map);
    // Hands the trail to the map scene and loads the map last clicked.
    void OnClickTrail(const std::shared_ptr<TrailElement>& trailElement);
    // "--:--:--" when the trail has no saved record, else its best time.
    static std::string BestTimeText(const std::string& trailId);

    // The task buttons, one per board task in board order.
    void CreateTaskList();
    // Progress labels and sliders, the two buttons' states and locks, the all-tasks reward labels.
    void UpdateTasksButtons();
    // Which tasks the vehicle lacks equipment for: a winch for rescues, a tow hitch for transports.
    void UpdateTaskElements(VehicleMain* vehicle);
    void OnClickTask(const std::shared_ptr<TaskElement>& taskElement);
    void ShowRequirementMsg(const TasksManager::Requirement& requirement);
    // Pays the all-tasks reward once every task is completed, then draws a new board.
    void OnClickGetTasksRewards();
    void OnClickGetNewTasks();
    // Follows the vehicle on the garage stand, so the requirement marks are the shown vehicle's.
    void Update() override;

    // "MAIL DELIVERY", "TAXI", "RESCUE" or "TRANSPORT".
    static std::string TaskLabel(TaskKind kind);
    // Grouped by "," as the game shows cash.
    static std::string AmountText(int amount);

    // "SMALL", "MEDIUM" or "BIG".
    static std::string SizeLabel(GameMap::SizeDisplay size);

private:
    int gameStartListener = 0;
    eng::Handle<VehicleMain> standVehicleSeen;
    void RefreshTaskMarks(TaskElement& e) const;
    void AfterNewBoard();
};

}  // namespace offroad
