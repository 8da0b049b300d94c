#pragma once
// What the four task modes of a map scene share: paying or failing the chosen task once, the
// instruction message, and the choice of a place by a task's point value. The map-scene frame asks
// the mode that laid out its task where the player's vehicle starts, and hands it the vehicle.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frame/startup/GameManager.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/core/DocumentValues.h"
#include "vehicle/body/MapIndicator.h"
#include "world/modes/TaskPlace.h"

namespace offroad {

class VehicleMain;
class Checkpoint;

class GameModeTask : public eng::Component {
    ENG_COMPONENT(GameModeTask)

    static constexpr float instructionsDelaySeconds = 3.0f;
    static constexpr float instructionsFadeSeconds = 2.0f;
    static constexpr float instructionsShownSeconds = 4.0f;

    void OnDestroy() override;

    // Marks the board's current task completed, shows the reward panel and credits three times the
    // reward. A task pays once: later calls, and a failure after it, change nothing.
    virtual void TaskCompleted(int reward_cash);
    // Clears the board's current task and shows the failure panel; the record stays open.
    virtual void TaskFailed();
    bool IsFinished() const { return finished; }

    // Where the player's vehicle starts, once the task is laid out.
    virtual eng::Transform* StartPoint() const { return nullptr; }
    // Given the player's vehicle once it stands at the start point.
    virtual void OnPlayerVehicleReady(VehicleMain* /*vehicle*/) {}

    // The place of the list chosen by point_value (0 the nearest, 1 the farthest) among those at
    // least min_dist metres from `from`; the nearer ones are removed from the list. None when no
    // place is far enough.
    static TaskPlace* GetTaskPlace(std::vector<TaskPlace*>& places, const eng::Vector3& from, float point_value,
                                   float min_dist);
    // Index point_value x count, in single precision, rounded half to even and kept in the list.
    static int PlaceIndex(float point_value, int count);
    // Every task place of the scene, in scene order.
    static std::vector<TaskPlace*> ScenePlaces();

    // Shows msg on the HUD's instruction label after 3 s, fading in over 2 s, out 4 s later.
    void ShowInstructionsMsg(const std::string& msg);
    // "Reward  <sprite index=0 color=#EAEAEA> 1,500  x3" for 1500.
    static std::string RewardText(int reward_cash);

    // The mode that laid out its task in this scene, or none.
    static GameModeTask* Active();

protected:
    // Called by a mode once it has chosen to play: it becomes the scene's active mode.
    void BecomeActive();

    // Whether this scene plays a task of this kind now, with its record; the scene's places into
    // places then. Otherwise, or on a map without places (logged with who), the mode turns itself off.
    bool TakesTask(GameManager::GameMode kind, bool hasRecord, std::vector<TaskPlace*>& places, const char* who);
    // The place tagged "StartPoint", else the first; none from no places.
    static TaskPlace* TaggedStart(const std::vector<TaskPlace*>& places);
    // The start drawn by point value among the places but the first, from the first; the first
    // itself on a map of one place. None from no places.
    static TaskPlace* StartByValue(const std::vector<TaskPlace*>& places, float startPointValue);
    // Takes each indicator there is off the map and lets it go.
    static void RemoveIndicators(std::initializer_list<std::shared_ptr<MapIndicator>*> indicators);

    // A copy of places without the one place p.
    static std::vector<TaskPlace*> Without(const std::vector<TaskPlace*>& places, const TaskPlace* p);
    // A live copy of a checkpoint template at a position, named; its Checkpoint, or none (logged
    // with who) when the template has none.
    static Checkpoint* MakeCheckpoint(const eng::TemplateRef& prefab, const eng::Vector3& at, const eng::Quaternion& rotation,
                                      const char* name, const char* who);
    // The template of the list named name, else the list's first; none from an empty list.
    static const eng::GameObject* TemplateNamed(const std::vector<eng::TemplateRef>& list, const std::string& name);
    // Turns start so that it faces target, height difference included.
    static void FaceTowards(eng::Transform* start, const eng::Vector3& target);
    // Hides a checkpoint if there is one.
    static void HideCheckpoint(Checkpoint* checkpoint);

private:
    eng::Routine InstructionsMessage(std::string msg);
    bool finished = false;
};

}  // namespace offroad
