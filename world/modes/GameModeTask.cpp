/*
 * Holds what the task modes share: ending a task once, showing its instruction, and choosing
 * places by point value. A mode's Start calls TakesTask first, then picks its start with
 * TaggedStart or StartByValue and calls BecomeActive, which makes it the one Active returns.
 * TaskCompleted and TaskFailed share one finished flag, so whichever comes first settles the task.
 * The place helpers work on lists that the caller owns, and GetTaskPlace shortens the list it is
 * given.
 */
#include "world/modes/GameModeTask.h"

#include <algorithm>
#include <cmath>

#include "frame/save/GameDataController.h"
#include "frame/tasks/TasksManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/NumberFormat.h"
#include "world/modes/Checkpoint.h"
#include "world/modes/TaskPanels.h"

namespace offroad {

namespace {
// One slot for all modes: the last to call BecomeActive holds it.
eng::Handle<GameModeTask> activeMode;
}

GameModeTask* GameModeTask::Active() { return activeMode.Get(); }

void GameModeTask::BecomeActive() { activeMode = this; }

// Clears the slot only if this mode still holds it. Killing the label's tweens stops an
// instruction fade that would otherwise run on after the mode.
void GameModeTask::OnDestroy() {
    if (activeMode.Get() == this) activeMode = nullptr;
    if (TaskPanels* panels = TaskPanels::Current())
        if (eng::ui::Text* label = panels->TaskInstructionsLabel()) eng::Tweens::Kill(label);
}

std::string GameModeTask::RewardText(int reward_cash) {
    std::string grouped = eng::ui::FormatNumber(reward_cash, "n0");
    // Makes the grouping mark a comma even if FormatNumber used a point: "1.234.567" becomes
    // "1,234,567". With no decimals in the number, no decimal point can be hit.
    std::replace(grouped.begin(), grouped.end(), '.', ',');
    return "Reward  <sprite index=0 color=#EAEAEA> " + grouped + "  x3";
}

void GameModeTask::TaskCompleted(int reward_cash) {
    if (finished) return;
    // Set before anything else, so a call coming back in from the steps below returns at once and
    // cannot pay twice.
    finished = true;
    if (TasksManager* board = TasksManager::instance.Get()) {
        // The state is written through currentTask, so this must precede clearing it.
        if (board->currentTask && board->currentTask->taskData) board->currentTask->taskData->state = 1;
        board->currentTask = nullptr;
    }
    if (TaskPanels* panels = TaskPanels::Current()) {
        if (eng::GameObject* panel = panels->TaskCompletedPanel()) {
            panel->SetActivation(true);
            if (eng::Transform* at = panel->transform()->Find("Panel/Reward"))
                if (auto* label = at->gameObject->FindComponent<eng::ui::Text>()) label->text = RewardText(reward_cash);
        }
    }
    // The panel shows the plain reward with "x3" beside it, and the tripling happens here: a
    // reward of 500 pays 1500. It is paid even when there is no board or panel.
    GameDataController::AddCash(reward_cash * 3);
    eng::Log::Info("GameModeTask: task completed, " + std::to_string(reward_cash * 3) + " cash paid");
}

void GameModeTask::TaskFailed() {
    if (finished) return;
    finished = true;
    // Unlike completion, this leaves taskData's state untouched.
    if (TasksManager* board = TasksManager::instance.Get()) board->currentTask = nullptr;
    if (TaskPanels* panels = TaskPanels::Current())
        if (eng::GameObject* panel = panels->TaskFailedPanel()) panel->SetActivation(true);
    eng::Log::Info("GameModeTask: task failed");
}

int GameModeTask::PlaceIndex(float point_value, int count) {
    // The -1 tells GetTaskPlace that there is nothing to choose from.
    if (count <= 0) return -1;
    const float at = point_value * static_cast<float>(count);
    // nearbyint rounds half to even in the default rounding mode; NaN lands on the first place.
    const float rounded = std::isnan(at) ? 0.0f : std::nearbyint(at);
    // The limits are applied while the value is still a float, because converting one outside
    // int's range is undefined. With five places, 0.5 gives 2.5, which rounds to 2, and 1.0 gives
    // 5, which is held at 4.
    if (rounded <= 0.0f) return 0;
    if (rounded >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(rounded);
}

// With places at 100, 300, 400 and 600 m, a minimum of 250 and a value of 0.5, three remain; 0.5 x
// 3 is 1.5, which rounds to index 2, the place at 600 m.
TaskPlace* GameModeTask::GetTaskPlace(std::vector<TaskPlace*>& places, const eng::Vector3& from, float point_value,
                                      float min_dist) {
    std::erase(places, nullptr);
    // The distance is stored in the place itself, so it holds only until the next call with
    // another origin. Null entries must be gone by now.
    for (TaskPlace* p : places) p->distance = eng::Vec3::Distance(from, p->transform()->position());
    std::erase_if(places, [min_dist](const TaskPlace* p) { return p->distance < min_dist; });
    // Stable, so places equally far away keep their list order and the same value picks the same
    // one.
    std::stable_sort(places.begin(), places.end(),
                     [](const TaskPlace* a, const TaskPlace* b) { return a->distance < b->distance; });
    const int index = PlaceIndex(point_value, static_cast<int>(places.size()));
    return index < 0 ? nullptr : places[static_cast<size_t>(index)];
}

// Leaves the given list whole, which lets callers pass the copy to GetTaskPlace for trimming.
std::vector<TaskPlace*> GameModeTask::Without(const std::vector<TaskPlace*>& places, const TaskPlace* p) {
    std::vector<TaskPlace*> rest;
    for (TaskPlace* q : places)
        if (q != p) rest.push_back(q);
    return rest;
}

Checkpoint* GameModeTask::MakeCheckpoint(const eng::TemplateRef& prefab, const eng::Vector3& at,
                                         const eng::Quaternion& rotation, const char* name, const char* who) {
    Checkpoint* checkpoint = nullptr;
    if (eng::GameObject* made = eng::Instantiate(prefab.Get(), at, rotation)) {
        made->name = name;
        checkpoint = made->FindComponent<Checkpoint>();
    }
    // Covers both a copy that could not be made and one without a Checkpoint.
    if (!checkpoint) eng::Log::Error(std::string(who) + ": the " + name + " template has no Checkpoint");
    return checkpoint;
}

const eng::GameObject* GameModeTask::TemplateNamed(const std::vector<eng::TemplateRef>& list, const std::string& name) {
    for (const eng::TemplateRef& t : list)
        if (t.Get() && t.Get()->name == name) return t.Get();
    // An unknown name falls back to the first entry, which may itself hold no template, so callers
    // check for null even with a filled list.
    return list.empty() ? nullptr : list.front().Get();
}

void GameModeTask::FaceTowards(eng::Transform* start, const eng::Vector3& target) {
    if (!start) return;
    const eng::Vector3 along = target - start->position();
    // A target at the start's own position gives no direction, so the rotation is left alone.
    if (glm::length(along) > 0.0f) start->SetRotation(eng::Quat::RotationLookingAlong(along));
}

// The kind and record are checked before the scene is searched, so a mode that is not being played
// leaves places untouched and logs nothing.
bool GameModeTask::TakesTask(GameManager::GameMode kind, bool hasRecord, std::vector<TaskPlace*>& places, const char* who) {
    const GameManager* gm = GameManager::instance.Get();
    if (!gm || gm->gameMode != kind || !hasRecord) {
        SetEnabled(false);
        return false;
    }
    places = ScenePlaces();
    if (places.empty()) {
        eng::Log::Error(std::string(who) + ": the map has no task places");
        SetEnabled(false);
        return false;
    }
    return true;
}

TaskPlace* GameModeTask::TaggedStart(const std::vector<TaskPlace*>& places) {
    for (TaskPlace* p : places)
        if (p->Tag == TaskPlace::startPointTag) return p;
    return places.empty() ? nullptr : places.front();
}

TaskPlace* GameModeTask::StartByValue(const std::vector<TaskPlace*>& places, float startPointValue) {
    if (places.empty()) return nullptr;
    TaskPlace* first = places.front();
    // The first place is the origin of the measurement. Left in, it would be the nearest at 0 m
    // and pass the zero minimum. On a map of two places the second is therefore the start whatever
    // the value.
    std::vector<TaskPlace*> others = Without(places, first);
    TaskPlace* start = GetTaskPlace(others, first->transform()->position(), startPointValue, 0.0f);
    // A map of one place can only start there.
    return start ? start : first;
}

// Takes pointers to the owners' members so that it can empty them too, which it does even when
// there is no map.
void GameModeTask::RemoveIndicators(std::initializer_list<std::shared_ptr<MapIndicator>*> indicators) {
    MapMarkers* map = MapMarkers::Current();
    for (std::shared_ptr<MapIndicator>* indicator : indicators) {
        if (map && *indicator) map->RemoveIndicator(*indicator);
        *indicator = nullptr;
    }
}

void GameModeTask::HideCheckpoint(Checkpoint* checkpoint) {
    if (checkpoint) checkpoint->gameObject->SetActivation(false);
}

std::vector<TaskPlace*> GameModeTask::ScenePlaces() { return eng::FindAllOfType<TaskPlace>(); }

void GameModeTask::ShowInstructionsMsg(const std::string& msg) { StartRoutine(InstructionsMessage(msg)); }

// The message is taken by value: the coroutine outlives the caller's string while it waits, and a
// reference could dangle.
eng::Routine GameModeTask::InstructionsMessage(std::string msg) {
    co_await eng::WaitSeconds{instructionsDelaySeconds};
    // Looked up after the wait, so the label is the one present when the message is due.
    TaskPanels* panels = TaskPanels::Current();
    eng::Handle<eng::ui::Text> label = panels ? panels->TaskInstructionsLabel() : nullptr;
    if (!label) co_return;
    label->text = msg;
    // Made transparent before it is activated, so the text does not flash at its old opacity.
    label->color.a = 0.0f;
    label->gameObject->SetActivation(true);
    // The label can vanish while a tween runs, so reading and writing its alpha both check the
    // handle.
    auto alpha = [label] { return label ? label->color.a : 0.0f; };
    auto setAlpha = [label](float a) {
        if (label) label->color.a = a;
    };
    // Ends the fades of an earlier message, which could otherwise hide this one halfway.
    eng::Tweens::Kill(label.Get());
    // Counted from the request, the text fades in from 3 to 5 s, stays until 9 s, fades out by 11
    // s and is then deactivated. The second tween starts from the first one's end, and both name
    // the label as target so that Kill finds them.
    eng::Tweens::To(alpha, setAlpha, 1.0f, instructionsFadeSeconds)
        .SetTarget(label.Get())
        .WhenDone([label, alpha, setAlpha] {
            if (!label) return;
            eng::Tweens::To(alpha, setAlpha, 0.0f, instructionsFadeSeconds)
                .WithDelay(instructionsShownSeconds)
                .SetTarget(label.Get())
                .WhenDone([label] {
                    if (label) label->gameObject->SetActivation(false);
                });
        });
}

}  // namespace offroad
