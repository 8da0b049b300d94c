/*
 * Restores the task board from saved records, or draws a new one and stores it. Initialize checks
 * each record with Invalidity and hands it to CreateTask; a wrong count or a single bad record
 * sends control to GenerateTasks instead. Kind and reward are worked out from the record's dynamic
 * type and point values through KindOf and RewardOf. A Task shares its record, so later changes to
 * the record show through the task, and completion is counted from the record's state. MapList
 * must be available before Initialize runs: without it no saved record passes and no new board can
 * be drawn.
 */
#include "frame/tasks/TasksManager.h"

#include <cmath>

#include "frame/catalogue/MapList.h"
#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace offroad {

eng::Handle<TasksManager> TasksManager::instance;

// Asks the dynamic type rather than a stored tag, which is what makes the static casts after a
// KindOf check valid. Null, or a type outside these four, gives none.
TaskKind KindOf(const TaskData* record) {
    if (!record) return TaskKind::none;
    if (dynamic_cast<const MailDeliveryData*>(record)) return TaskKind::mail_delivery;
    if (dynamic_cast<const TaxiData*>(record)) return TaskKind::taxi;
    if (dynamic_cast<const RescueData*>(record)) return TaskKind::rescue;
    if (dynamic_cast<const TransportData*>(record)) return TaskKind::transport;
    return TaskKind::none;
}

namespace {
bool InUnitRange(float v) { return v >= 0.0f && v <= 1.0f; }  // false for NaN

// A value a hand-edited save may hold is brought into [0, 1] before any arithmetic on it.
float Unit(float v) { return InUnitRange(v) ? v : (v > 1.0f ? 1.0f : 0.0f); }

// raw must be finite and fit an int, because converting anything else is undefined; RewardOf
// ensures this by passing point values through Unit first. The limits are applied after the
// rounding.
int Reward(float raw, int minimum, int maximum) {
    int amount = GameMode::RoundBy500(static_cast<int>(std::trunc(raw)));
    if (amount > maximum) amount = maximum;
    if (amount <= minimum) amount = minimum;
    return amount;
}

// Returns the values as stored, not passed through Unit, because Invalidity has to see an
// out-of-range value to reject its record.
std::vector<float> PointValues(const TaskData& record) {
    switch (KindOf(&record)) {
        case TaskKind::mail_delivery: return {static_cast<const MailDeliveryData&>(record).randomPointValue};
        case TaskKind::taxi: {
            const auto& t = static_cast<const TaxiData&>(record);
            return {t.startPointValue, t.pickupPointValue, t.destinationPointValue};
        }
        case TaskKind::rescue: return {static_cast<const RescueData&>(record).randomPointValue};
        case TaskKind::transport: {
            const auto& t = static_cast<const TransportData&>(record);
            return {t.startPointValue, t.cargoPointValue, t.destinationPointValue};
        }
        case TaskKind::none: break;
    }
    return {};
}

// Relies on Range leaving out its upper bound: a list of three asks for Range(0, 3) and must get
// 0, 1 or 2. An empty list gives none without drawing a number.
template <class T>
T PickFrom(const std::vector<T>& list, T none) {
    if (list.empty()) return none;
    return list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
}

// Both an empty list and a picked entry that resolves to no template give an empty name.
std::string NameOfRandom(const std::vector<eng::TemplateRef>& list) {
    if (list.empty()) return {};
    const eng::TemplateRef& picked = list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
    return picked.Get() ? picked.Get()->name : std::string();
}
}  // namespace

// The manager that woke last holds the shared handle.
void TasksManager::Awake() { instance = this; }

void TasksManager::OnDestroy() {
    // Clears the handle only while it still points here, so a manager destroyed late does not
    // unregister one that woke after it.
    if (instance.Get() == this) instance = nullptr;
}

// Works on values limited by Unit, where NaN counts as 0 and 1.7 as 1, so it can also be called on
// a record that Invalidity has not checked.
int TasksManager::RewardOf(const TaskData& record) {
    switch (KindOf(&record)) {
        case TaskKind::mail_delivery:
            // A value of 0.2 gives 500, which is raised to the minimum of 1000.
            return Reward(Unit(static_cast<const MailDeliveryData&>(record).randomPointValue) * 2500.0f, 1000, 2500);
        case TaskKind::taxi: {
            const auto& t = static_cast<const TaxiData&>(record);
            // The mean weighs the three points equally. All three at 1 give 3500, which is cut to
            // 3000.
            const float mean = (Unit(t.startPointValue) + Unit(t.pickupPointValue) + Unit(t.destinationPointValue)) / 3.0f;
            return Reward(mean * 3500.0f, 1000, 3000);
        }
        case TaskKind::rescue:
            return Reward(Unit(static_cast<const RescueData&>(record).randomPointValue) * 3000.0f, 2000, 3000);
        case TaskKind::transport: {
            const auto& t = static_cast<const TransportData&>(record);
            // The start point does not affect the pay. The sum can reach 8000, so cargo 0.75 and
            // destination 0.5 give 5000 and are cut to 4000.
            return Reward(Unit(t.cargoPointValue) * 4000.0f + Unit(t.destinationPointValue) * 4000.0f, 2000, 4000);
        }
        case TaskKind::none: break;
    }
    return 0;
}

std::shared_ptr<TasksManager::Task> TasksManager::CreateTask(const std::shared_ptr<TaskData>& record) {
    auto task = std::make_shared<Task>();
    const TaskKind kind = KindOf(record.get());
    // A null or unknown record yields an empty Task, not a null pointer: no record, no definition,
    // zero reward.
    if (kind == TaskKind::none) return task;
    const int reward = RewardOf(*record);
    // Generic, so each definition keeps its concrete type and the assignment to taskObject selects
    // the matching variant alternative.
    auto define = [&](auto definition, auto data) {
        definition->data = data;
        definition->cashReward = reward;
        task->taskObject = definition;
    };
    switch (kind) {
        case TaskKind::mail_delivery:
            define(std::make_shared<GameMode::MailDelivery>(), std::static_pointer_cast<MailDeliveryData>(record));
            break;
        case TaskKind::taxi: define(std::make_shared<GameMode::Taxi>(), std::static_pointer_cast<TaxiData>(record)); break;
        case TaskKind::rescue:
            define(std::make_shared<GameMode::Rescue>(), std::static_pointer_cast<RescueData>(record));
            break;
        case TaskKind::transport:
            define(std::make_shared<GameMode::Transport>(), std::static_pointer_cast<TransportData>(record));
            break;
        case TaskKind::none: break;
    }
    task->taskData = record;
    task->cash_reward = reward;
    return task;
}

std::string TasksManager::Invalidity(const TaskData* record) {
    const TaskKind kind = KindOf(record);
    // Has to come first: it also catches null, and everything below dereferences the record.
    if (kind == TaskKind::none) return "a task of no kind";
    for (float v : PointValues(*record))
        if (!InUnitRange(v)) return "a point value outside [0, 1]";
    if (kind == TaskKind::rescue) {
        // A missing vehicle catalogue rejects the record just as an unknown name does; the map
        // check below works the same way.
        const VehicleList* vehicles = VehicleList::instance.Get();
        const auto& name = static_cast<const RescueData*>(record)->vehicleToRescue;
        if (!vehicles || !vehicles->GetVehicleByNameID(name)) return "a rescue of the unknown vehicle '" + name + "'";
    }
    const MapList* maps = MapList::instance.Get();
    if (!maps || !maps->GetMapBySceneName(record->sceneName)) return "a task on the unknown map '" + record->sceneName + "'";
    return {};
}

void TasksManager::Initialize() {
    const auto saved = GameDataController::GetTaskDatas();
    tasks.clear();
    if (saved.size() != static_cast<size_t>(boardSize)) {
        // An empty save leads to a new board silently, while a save of, say, five records is
        // logged first.
        if (!saved.empty())
            eng::Log::Warning("TasksManager: the saved board holds " + std::to_string(saved.size()) +
                              " tasks, not 6; drawing a new board");
        GenerateTasks();
        return;
    }
    for (const auto& record : saved) {
        // The board is restored whole or not at all. Tasks already added for earlier records are
        // dropped, since GenerateTasks starts by clearing the list.
        if (std::string why = Invalidity(record.get()); !why.empty()) {
            eng::Log::Warning("TasksManager: the saved board holds " + why + "; drawing a new board");
            GenerateTasks();
            return;
        }
        tasks.push_back(CreateTask(record));
    }
}

void TasksManager::GenerateTasks() {
    tasks.clear();
    currentTask = nullptr;
    std::vector<std::shared_ptr<GameMap>> taskMaps;
    if (const MapList* maps = MapList::instance.Get())
        for (const auto& m : maps->gameMaps)
            if (m && m->tasks) taskMaps.push_back(m);
    if (taskMaps.empty()) {
        // A board on no map could never be played, and would be replaced at every start.
        eng::Log::Error("TasksManager: no map offers tasks; the board stays empty");
        // Leaves before any Put call or save, so the stored records are not touched.
        return;
    }
    const VehicleList* vehicles = VehicleList::instance.Get();

    std::vector<std::shared_ptr<MailDeliveryData>> mails;
    std::vector<std::shared_ptr<TaxiData>> taxis;
    std::vector<std::shared_ptr<RescueData>> rescues;
    std::vector<std::shared_ptr<TransportData>> transports;
    // One bucket per kind, indexed by the numeric values of TaskKind, 0 to 3.
    std::vector<std::shared_ptr<Task>> groups[4];
    for (int i = 0; i < boardSize; ++i) {
        int kind = eng::Random::Range(0, 4);
        std::shared_ptr<VehicleItem> rescued;
        // After this block kind 2 implies that rescued is set, which the rescue case below depends
        // on when it reads name_id.
        if (kind == 2) {
            rescued = vehicles ? vehicles->GetRandomRescueVehicle(VehicleItem::ListID::stock) : nullptr;
            // Without a vehicle to rescue the task could not be played: another kind takes its place.
            if (!rescued) {
                constexpr int others[] = {0, 1, 3};
                kind = others[eng::Random::Range(0, 3)];
            }
        }
        std::shared_ptr<TaskData> record;
        switch (kind) {
            case 0: {
                auto r = std::make_shared<MailDeliveryData>();
                r->randomPointValue = eng::Random::Value();
                mails.push_back(r);
                record = r;
                break;
            }
            case 1: {
                auto r = std::make_shared<TaxiData>();
                r->startPointValue = eng::Random::Value();
                r->pickupPointValue = eng::Random::Value();
                r->destinationPointValue = eng::Random::Value();
                r->passengers_id = NameOfRandom(taxiPassengePrefabs);
                taxis.push_back(r);
                record = r;
                break;
            }
            case 2: {
                auto r = std::make_shared<RescueData>();
                r->randomPointValue = eng::Random::Value();
                r->vehicleToRescue = rescued->name_id;
                rescues.push_back(r);
                record = r;
                break;
            }
            default: {
                auto r = std::make_shared<TransportData>();
                r->startPointValue = eng::Random::Value();
                r->cargoPointValue = eng::Random::Value();
                r->destinationPointValue = eng::Random::Value();
                r->cargo_id = NameOfRandom(transportTrailerCargos);
                transports.push_back(r);
                record = r;
                // Keeps kind a valid index into groups whatever value led to the default case.
                kind = 3;
                break;
            }
        }
        groups[kind].push_back(CreateTask(record));
        // The record is completed after CreateTask, which works because the task shares it and the
        // reward depends on point values alone. Adding i separates ids made within one
        // millisecond: at time T the first two tasks get T and T + 1.
        record->id = std::to_string(eng::Application::UnixMillis() + i);
        // The null fallback cannot be returned here, because taskMaps was checked to be non-empty
        // and holds no null entries.
        record->sceneName = PickFrom(taskMaps, std::shared_ptr<GameMap>())->scene_name;
    }
    // Orders the board by kind, keeping draw order within a kind. Draws 3, 0, 2, 0, 1, 3 become
    // two mail deliveries, a taxi, a rescue and two transports.
    for (auto& group : groups) tasks.insert(tasks.end(), group.begin(), group.end());

    // Moving the lists away leaves the board intact, since its tasks hold their own shared
    // pointers. A kind that was not drawn passes an empty list.
    GameDataController::PutMailDeliveryDatas(std::move(mails));
    GameDataController::PutTaxiDatas(std::move(taxis));
    GameDataController::PutRescueDatas(std::move(rescues));
    GameDataController::PutTransportDatas(std::move(transports));

    const auto blueprintVehicle = vehicles ? vehicles->GetRandomBlueprintVehicle() : nullptr;
    // An unconfigured reward list counts as 0, and without a blueprint vehicle its name is stored
    // empty.
    const int cash = PickFrom(rewardsCash, 0);
    const int gold = PickFrom(rewardsGold, 0);
    const int blueprints = PickFrom(rewardsBlueprints, 0);
    GameDataController::PutTasksRewardsDatas(cash, gold, blueprints, blueprintVehicle ? blueprintVehicle->name_id : "");
    // Saving comes last so that the records and the rewards go out together.
    if (auto* controller = GameDataController::instance.Get()) controller->SaveData();
}

bool TasksManager::IsAllTasksCompleted() const {
    // Without this check an empty board would count as finished, because 0 >= 0 holds.
    if (tasks.empty()) return false;
    return GetTasksCompletedCount() >= static_cast<int>(tasks.size());
}

// A state of 1 marks a completed task. Null entries are skipped here but still count in
// tasks.size(), so one would keep the board from being complete.
int TasksManager::GetTasksCompletedCount() const {
    int n = 0;
    for (const auto& t : tasks)
        if (t && t->taskData && t->taskData->state == 1) ++n;
    return n;
}

}  // namespace offroad
