// The tasks view of GameLoadManager: the board's buttons, their equipment marks, the progress and
// the all-tasks reward, and starting a task on its map.
#include <algorithm>

#include "frame/catalogue/MapList.h"
#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/settings/BackgroundMusic.h"
#include "frame/startup/GameManager.h"
#include "frame/startup/SceneLoadingManager.h"
#include "frame/ui/UIPopupsManager.h"
#include "garage/menu/GameLoadManager.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/NumberFormat.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/towing/VehicleTowHitch.h"
#include "vehicle/towing/VehicleWinch.h"
#include "world/modes/TaskModeChoice.h"

namespace offroad {

namespace {
// Looks up a child by its path under the root and returns the wanted component on it. The result
// is null both when the path is missing and when the object has no such component, so callers test
// one pointer. The root itself must not be null.
template <class T>
T* FindAt(eng::GameObject* root, std::string_view path) {
    eng::Transform* at = root->transform()->Find(path);
    return at ? at->gameObject->FindComponent<T>() : nullptr;
}

// A path that the template does not have is passed over, so an element may lack any of its marks
// without harm.
void Show(eng::GameObject* root, std::string_view path, bool shown) {
    if (eng::Transform* at = root->transform()->Find(path)) at->gameObject->SetActivation(shown);
}

// The vehicle's first part of the category, or none.
VehiclePart* FirstPart(const VehicleMain& vehicle, const std::string& category) {
    // Handles that no longer resolve and parts without data are skipped. The search ends at the
    // first match, so a second part of the same category is never looked at.
    for (const auto& handle : vehicle.parts)
        if (VehiclePart* part = handle.Get(); part && part->partData && part->partData->category_id == category) return part;
    return nullptr;
}

// A null part gives false, which lets the result of FirstPart be passed in directly. The category
// alone is not enough: the part's object must also have the component that does the work.
template <class Kind>
bool Carries(const VehiclePart* part) {
    return part && part->gameObject && part->gameObject->FindComponent<Kind>();
}

// Kinds without a case of their own, TaskKind::none among them, fall to mail delivery. OnClickTask
// calls this only after ChooseTaskMode has accepted the task.
GameManager::GameMode ModeOf(TaskKind kind) {
    switch (kind) {
        case TaskKind::taxi: return GameManager::GameMode::taxi;
        case TaskKind::rescue: return GameManager::GameMode::rescue;
        case TaskKind::transport: return GameManager::GameMode::transport;
        default: return GameManager::GameMode::mail_delivery;
    }
}
}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a new kind that
// is missing here. TaskKind::none gives an empty label.
std::string GameLoadManager::TaskLabel(TaskKind kind) {
    switch (kind) {
        case TaskKind::mail_delivery: return "MAIL DELIVERY";
        case TaskKind::taxi: return "TAXI";
        case TaskKind::rescue: return "RESCUE";
        case TaskKind::transport: return "TRANSPORT";
        case TaskKind::none: break;
    }
    return {};
}

// Makes the group separator a comma whatever the formatter used: 12500 written as "12.500" becomes
// "12,500". The "n0" format has no decimals, so a period in the text cannot be a decimal point.
std::string GameLoadManager::AmountText(int amount) {
    std::string grouped = eng::ui::FormatNumber(amount, "n0");
    std::replace(grouped.begin(), grouped.end(), '.', ',');
    return grouped;
}

// Rebuilds the board from nothing: old buttons are destroyed first, then each usable task gets an
// element, a record and a click listener. The records in taskElements are what the later refreshes
// and clicks work on.
void GameLoadManager::CreateTaskList() {
    for (const auto& e : taskElements)
        if (eng::GameObject* go = e->element.Get()) eng::Destroy(go);
    taskElements.clear();
    const TasksManager* board = TasksManager::instance.Get();
    eng::Transform* container = tasksContainer.Get();
    // This check comes after the clearing, so without a board, container or template the old
    // buttons are gone and the list stays empty.
    if (!board || !container || !taskElement_prefab) return;
    for (const auto& task : board->tasks) {
        if (!task || !task->taskData) continue;
        eng::GameObject* element = eng::Instantiate(taskElement_prefab.Get(), container);
        if (!element) continue;
        const TaskKind kind = task->Kind();
        // The number is the count of records made so far, so a skipped task leaves no gap: the
        // names run Task0, Task1, Task2.
        element->name = "Task" + std::to_string(taskElements.size());
        auto record = std::make_shared<TaskElement>();
        record->element = element;
        record->task = task;
        record->button = element->FindComponent<eng::ui::Button>();
        record->icon_task = FindAt<eng::ui::Image>(element, "icon_task");
        record->image_task = FindAt<eng::ui::Image>(element, "mask/image");
        record->task_label = FindAt<eng::ui::Text>(element, "header/label");
        const std::string* icons[] = {&mailDeliverySprite, &taxiSprite, &rescueSprite, &transportSprite};
        const std::string* pictures[] = {&mailDeliveryImageSprite, &taxiImageSprite, &rescueImageSprite,
                                         &transportImageSprite};
        // The kind's integer value indexes both arrays above, so their order has to follow the
        // order of the TaskKind enumerators. Reordering either side would put the wrong picture on
        // a task.
        const int k = static_cast<int>(kind);
        if (auto* icon = record->icon_task.Get()) icon->sprite = *icons[k];
        if (auto* image = record->image_task.Get()) image->sprite = *pictures[k];
        if (auto* label = record->task_label.Get()) label->text = TaskLabel(kind);
        if (auto* reward = FindAt<eng::ui::Text>(element, "Reward"))
            reward->text = AmountText(task->cash_reward) + "<sprite index=0 color=#EAEAEA>";
        // Sets the marks before any vehicle is considered. Mail delivery and taxi tasks keep this
        // result, because UpdateTaskElements passes them over.
        RefreshTaskMarks(*record);
        if (auto* button = record->button.Get()) {
            // The listener holds the record weakly and the manager by handle, so it keeps neither
            // alive. Once taskElements is cleared, a late press on an old button finds no record
            // and does nothing.
            std::weak_ptr<TaskElement> weak = record;
            eng::Handle<GameLoadManager> self(this);
            button->onClick.Subscribe([self, weak] {
                auto r = weak.lock();
                if (GameLoadManager* s = self.Get(); s && r) s->OnClickTask(r);
            });
        }
        taskElements.push_back(record);
    }
    // The stand's vehicle, when it already stands, sets the new buttons' requirements.
    if (const GarageManager* stand = GarageManager::instance.Get(); stand && stand->spawnedVehicle)
        UpdateTaskElements(stand->spawnedVehicle.Get());
    std::string listed;
    for (const auto& e : taskElements)
        listed += (listed.empty() ? "" : "; ") + TaskLabel(e->task->Kind()) + " " + std::to_string(e->task->cash_reward) +
                  (e->task->taskData->state == 1 ? " completed" : " open");
    eng::Log::Info("GameLoadManager: tasks " + listed);
}

// Shows exactly one of three marks, with completion winning over a missing requirement. An open
// transport task without a tow hitch shows "warning", yet its button stays pressable so that
// OnClickTask can explain what is missing. Only a completed task locks the button.
void GameLoadManager::RefreshTaskMarks(TaskElement& e) const {
    eng::GameObject* element = e.element.Get();
    if (!element || !e.task || !e.task->taskData) return;
    const bool done = e.task->taskData->state == 1;
    Show(element, "completed", done);
    Show(element, "play", !done && !e.requirement);
    Show(element, "warning", !done && e.requirement != nullptr);
    if (auto* button = e.button.Get()) button->interactable = !done;
}

// Checks the rescue and transport tasks against the parts of the given vehicle and redraws their
// marks. A null vehicle leaves the marks as they were.
void GameLoadManager::UpdateTaskElements(VehicleMain* vehicle) {
    // Remembered before the early return, so Update does not call again every frame for a vehicle
    // that arrived while the list was empty. CreateTaskList therefore has to apply the vehicle
    // itself when it makes new buttons.
    standVehicleSeen = vehicle;
    if (taskElements.empty() || !vehicle) return;
    const TasksManager* board = TasksManager::instance.Get();
    for (const auto& e : taskElements) {
        if (!e->task) continue;
        const TaskKind kind = e->task->Kind();
        if (kind == TaskKind::rescue) {
            const bool has = Carries<VehicleWinch>(FirstPart(*vehicle, "winch"));
            // A null requirement means the task may start. It is null when the winch is there, and
            // also when there is no board to take the requirement text from.
            e->requirement = has || !board ? nullptr : board->requirementRescue;
        } else if (kind == TaskKind::transport) {
            const bool has = Carries<VehicleTowHitch>(FirstPart(*vehicle, "tow_hitch"));
            e->requirement = has || !board ? nullptr : board->requirementTransport;
        } else {
            // The other kinds need no equipment, so neither their requirement nor their marks
            // depend on the vehicle.
            continue;
        }
        RefreshTaskMarks(*e);
    }
}

// Polls the stand for a change of vehicle and refreshes the marks once per change. It waits while
// a vehicle is loading, so that the parts are not judged halfway through. An empty stand changes
// nothing.
void GameLoadManager::Update() {
    const GarageManager* stand = GarageManager::instance.Get();
    if (!stand || stand->isLoadingVehicle) return;
    VehicleMain* shown = stand->spawnedVehicle.Get();
    if (shown && shown != standVehicleSeen.Get()) UpdateTaskElements(shown);
}

// Derives both offers from the completed count. With one task done both are locked, with two the
// new board unlocks, and once all are done only the reward is open, so the player cannot swap away
// a finished board through the other button.
void GameLoadManager::UpdateTasksButtons() {
    const TasksManager* board = TasksManager::instance.Get();
    if (!board) return;
    const int n = board->GetTasksCompletedCount();
    const bool all = board->IsAllTasksCompleted();
    const bool newTasks = !all && n > 1;
    if (auto* b = buttonGetNewTasks.Get()) b->interactable = newTasks;
    if (auto* lock = lockGetNewTasks.Get()) lock->SetActivation(!newTasks);
    if (auto* b = buttonGetTasksRewards.Get()) b->interactable = all;
    if (auto* lock = lockGetTasksRewards.Get()) lock->SetActivation(!all);
    // The sliders receive the raw count, not a fraction, so their range has to be measured in
    // tasks.
    for (auto* slider : {progressCompletionNewTasks.Get(), progressCompletionRewards.Get()})
        if (slider) slider->SetValue(static_cast<float>(n));
    if (auto* l = labelCompletionNewTasks.Get()) l->text = "TASKS COMPLETED " + std::to_string(n) + " / 2";
    if (auto* l = labelCompletionRewards.Get()) l->text = "TASKS COMPLETED " + std::to_string(n) + " / 6";
    const GameData* data = GameData::instance.Get();
    if (!data) return;
    if (auto* l = labelTasksRewards_cash.Get()) l->text = AmountText(data->tasksRewards_cash);
    if (auto* l = labelTasksRewards_gold.Get()) l->text = std::to_string(data->tasksRewards_gold);
    if (auto* l = labelTasksRewards_blueprints.Get()) l->text = std::to_string(data->tasksRewards_blueprints);
    const VehicleList* vehicles = VehicleList::instance.Get();
    // When the vehicle is not in the catalogue, its label keeps the text it had.
    if (auto vehicle = vehicles ? vehicles->GetVehicleByNameID(data->tasksRewards_blueprintVehicle) : nullptr)
        if (auto* l = labelTasksRewards_blueprints_vehicle.Get()) l->text = vehicle->display_name;
}

// Run after each GenerateTasks, since the old elements still point at the old tasks. The buttons
// are rebuilt first, then the counters, then the requirements for the vehicle on the stand.
void GameLoadManager::AfterNewBoard() {
    CreateTaskList();
    UpdateTasksButtons();
    if (const GarageManager* stand = GarageManager::instance.Get()) UpdateTaskElements(stand->spawnedVehicle.Get());
}

// Pays the reward for a finished board and replaces the board, which is what keeps the same board
// from being paid again on a second press.
void GameLoadManager::OnClickGetTasksRewards() {
    TasksManager* board = TasksManager::instance.Get();
    const GameData* data = GameData::instance.Get();
    // The button is locked until then; a press that reaches here anyway pays nothing.
    if (!board || !data || !board->IsAllTasksCompleted()) return;
    // All amounts are read and paid before GenerateTasks runs, so nothing that call changes can
    // affect this payout.
    if (data->tasksRewards_cash > 0) GameDataController::AddCash(data->tasksRewards_cash);
    if (data->tasksRewards_gold > 0) GameDataController::AddGold(data->tasksRewards_gold);
    if (data->tasksRewards_blueprints > 0) {
        const VehicleList* vehicles = VehicleList::instance.Get();
        if (auto vehicle = vehicles ? vehicles->GetVehicleByNameID(data->tasksRewards_blueprintVehicle) : nullptr)
            GameDataController::AddBlueprintData(vehicle.get(), data->tasksRewards_blueprints);
    }
    board->GenerateTasks();
    AfterNewBoard();
    // The currency labels belong to the menu and are refreshed last, after every payment has been
    // made.
    if (auto* menu = UIMenu::instance.Get()) menu->UpdateCurrencyLabels();
}

// Swaps the board without paying anything. The press is gated through the button's interactable
// state, which UpdateTasksButtons sets.
void GameLoadManager::OnClickGetNewTasks() {
    TasksManager* board = TasksManager::instance.Get();
    if (!board) return;
    board->GenerateTasks();
    AfterNewBoard();
}

// Fills the shared popup before showing it. OnClickTask uses it both for missing equipment and for
// a kind that cannot be played yet.
void GameLoadManager::ShowRequirementMsg(const TasksManager::Requirement& requirement) {
    if (auto* l = labelTaskRequirement_name.Get()) l->text = requirement.name;
    if (auto* l = labelTaskRequirement_description.Get()) l->text = requirement.description;
    if (auto* i = imageTaskRequirement.Get()) i->sprite = requirement.image.path;
    if (auto* popups = UIPopupsManager::instance.Get()) popups->ShowPopup("task-requirement");
}

// Goes through every reason to refuse before it touches shared state, so a refused press leaves
// the game mode, the map and the current task as they were.
void GameLoadManager::OnClickTask(const std::shared_ptr<TaskElement>& taskElement) {
    if (!taskElement || !taskElement->task || !taskElement->task->taskData) return;
    const auto& task = taskElement->task;
    // Repeats the button's lock, because a completed task must not be started again even if a
    // press gets through.
    if (task->taskData->state == 1) return;
    if (taskElement->requirement) {
        ShowRequirementMsg(*taskElement->requirement);
        return;
    }
    const MapList* maps = MapList::instance.Get();
    auto map = maps ? maps->GetMapBySceneName(task->taskData->sceneName) : nullptr;
    if (!map) {
        eng::Log::Error("GameLoadManager: the task's map '" + task->taskData->sceneName + "' is not in the catalogue");
        return;
    }
    // Comes after the map check, so a mode is chosen only for a task whose map can be loaded.
    if (!ChooseTaskMode(*task)) {
        TasksManager::Requirement soon;
        soon.name = TaskLabel(task->Kind());
        soon.description = "This kind of task cannot be played yet.";
        ShowRequirementMsg(soon);
        return;
    }
    GameManager* gm = GameManager::instance.Get();
    if (gm) {
        // The mode, map and current task are all set before LoadLevel, so they are in place by the
        // time the new scene starts.
        gm->gameMode = ModeOf(task->Kind());
        gm->gameMap = map;
    }
    if (TasksManager* board = TasksManager::instance.Get()) board->currentTask = task;
    if (auto* music = BackgroundMusic::instance.Get()) music->StopClip();
    if (auto* loader = SceneLoadingManager::instance.Get()) loader->LoadLevel(map->scene_name);
}

}  // namespace offroad
