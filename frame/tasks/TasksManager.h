#pragma once
// The board of six tasks the player picks from in "Home": restored from the save or drawn anew, each
// saved record turned into a playable task with its cash reward, and the reward for finishing all six.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "frame/catalogue/GameMode.h"
#include "frame/records/TaskData.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"

namespace offroad {

enum class TaskKind { none = -1, mail_delivery = 0, taxi = 1, rescue = 2, transport = 3 };

// The kind of a saved record, none when it is of no kind or missing.
TaskKind KindOf(const TaskData* record);

class TasksManager : public eng::Component {
    ENG_COMPONENT(TasksManager)

    // The definition a task is played from: one of the four kinds, or none for an empty task.
    using TaskObject = std::variant<std::monostate, std::shared_ptr<GameMode::MailDelivery>,
                                    std::shared_ptr<GameMode::Taxi>, std::shared_ptr<GameMode::Rescue>,
                                    std::shared_ptr<GameMode::Transport>>;

    class Task {
    public:
        std::shared_ptr<TaskData> taskData;
        TaskObject taskObject;
        int cash_reward = 0;
        TaskKind Kind() const { return KindOf(taskData.get()); }
    };

    // What a vehicle lacks for a task, shown by the menu.
    class Requirement {
    public:
        std::string id;
        std::string name;
        std::string description;
        eng::PictureRef image;
        ENG_FIELDS(Requirement, id, name, description, image)
    };

    static eng::Handle<TasksManager> instance;

    std::vector<std::shared_ptr<Task>> tasks;
    std::shared_ptr<Task> currentTask;
    std::vector<int> rewardsCash;
    std::vector<int> rewardsGold;
    std::vector<int> rewardsBlueprints;
    std::vector<eng::TemplateRef> taxiPassengePrefabs;
    std::vector<eng::TemplateRef> transportTrailerCargos;
    std::shared_ptr<Requirement> requirementRescue;
    std::shared_ptr<Requirement> requirementTransport;

    ENG_FIELDS(TasksManager, rewardsCash, rewardsGold, rewardsBlueprints, taxiPassengePrefabs, transportTrailerCargos,
               requirementRescue, requirementTransport)

    static constexpr int boardSize = 6;

    void Awake() override;
    void OnDestroy() override;

    // Restores the saved board when it holds six valid records, else draws a new one (which saves).
    void Initialize();
    // Draws a new board and its all-tasks reward, puts them in the player state and saves.
    void GenerateTasks();
    bool IsAllTasksCompleted() const;
    int GetTasksCompletedCount() const;

    static std::shared_ptr<Task> CreateTask(const std::shared_ptr<TaskData>& record);
    // The cash a record pays (before the x3 of completion), from its point values.
    static int RewardOf(const TaskData& record);
    // Why a saved record cannot be played, or empty when it can: no kind, a map that offers no
    // such scene, a rescue vehicle the catalogue lacks, or a point value outside [0, 1].
    static std::string Invalidity(const TaskData* record);
};

}  // namespace offroad
