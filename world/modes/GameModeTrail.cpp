/*
 * Lays out a trail's course, counts the driver down, times the run and settles it. Start builds
 * the checkpoint list from the course's children and leaves them hidden. GameSetup runs StartTrail
 * once the player's vehicle is ready, and the list has to be filled before that countdown ends, or
 * the clock stays off. From then on FixedUpdate keeps the clock, and checkpoint entries reach
 * CheckpointTrigg, which moves currentCheckpoint on until CheckAndFinish closes the run. The flags
 * started and finished decide which of these steps may act.
 */
#include "world/modes/GameModeTrail.h"

#include "frame/records/TrailData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/ui/Graphic.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/driving/CustomVehicleInputProvider.h"
#include "world/modes/GameModeTask.h"
#include "world/modes/TaskPanels.h"

namespace offroad {

eng::Handle<GameModeTrail> GameModeTrail::instance;
std::shared_ptr<GameMode::Trail> GameModeTrail::trail;

namespace {
// Game time as the caller's step sees it, so the clock read in physics steps and the start taken
// in a frame agree.
float GameNow() { return eng::Time::inFixedTimeStep ? eng::Time::fixedTime : eng::Time::time; }

void SetAutomaticClutch(VehicleMain* vehicle, bool on) {
    if (!vehicle) return;
    if (eng::VehicleController* controller = vehicle->vehicleController.Get()) controller->clutch.settings.automatic = on;
}

// Sets the scale back to 1 before the new punch, so a punch that was cut short doesn't leave its
// size as the base of the next. The tween holds the transform by handle, because the label can be
// destroyed while it runs. Its target is the transform, the same key that the Kill calls here and
// in OnDestroy use.
void PunchScale(eng::ui::Text* label, float seconds, std::function<void()> done = {}) {
    eng::Transform* rect = label->transform();
    eng::Handle<eng::Transform> at(rect);
    rect->SetLocalScale(eng::Vector3(1.0f));
    eng::Tweens::Kill(rect);
    auto tween = eng::Tweens::Punch([at] { return at.Get() ? at->localScale() : eng::Vector3(1.0f); },
                                   [at](eng::Vector3 v) {
                                       if (eng::Transform* t = at.Get()) t->SetLocalScale(v);
                                   },
                                   eng::Vector3(GameModeTrail::punchScale), seconds, 1, 0.0f)
                     .SetTarget(rect);
    if (done) tween.WhenDone(std::move(done));
}

// Gives null both for a path that doesn't exist and for an object without the component, so
// callers test one result.
template <class T>
T* FindAt(eng::GameObject* root, const char* path) {
    eng::Transform* at = root->transform()->Find(path);
    return at ? at->gameObject->FindComponent<T>() : nullptr;
}
}  // namespace

void GameModeTrail::Awake() { instance = this; }

void GameModeTrail::OnDestroy() {
    // A newer instance may have registered already; only the one still on record clears it.
    if (instance.Get() == this) instance = nullptr;
    // The countdown label belongs to the panels, not to this mode, so a punch can still be running
    // on it at this point.
    if (TaskPanels* panels = TaskPanels::Current())
        if (eng::ui::Text* countdown = panels->CountdownLabel()) eng::Tweens::Kill(countdown->transform());
}

void GameModeTrail::Start() {
    const GameManager* gm = GameManager::instance.Get();
    if (!gm || gm->gameMode != GameManager::GameMode::trail) {
        // GameSetup tests IsEnabled before it runs StartTrail, so disabling here also keeps the
        // countdown from starting in other modes.
        SetEnabled(false);
        return;
    }
    if (!trail) return;
    const eng::GameObject* course = trail->trail_prefab.Get();
    if (!course) {
        eng::Log::Error("GameModeTrail: the trail '" + trail->id + "' has no course");
        return;
    }
    eng::GameObject* made = eng::Instantiate(course, course->transform()->localPosition(), course->transform()->localRotation());
    if (!made) return;
    made->name = courseName;
    eng::Transform* root = made->transform();
    if (root->childCount() == 0) {
        eng::Log::Error("GameModeTrail: the course of '" + trail->id + "' has no start point");
        return;
    }
    // Child 0 is the start and the children after it are the checkpoints in driving order, so the
    // order of children in the prefab is the route. GameSetup moves the spawn point to this
    // transform.
    startPoint = root->GetChild(0);
    for (size_t i = 1; i < root->childCount(); ++i) {
        eng::Transform* place = root->GetChild(i);
        Checkpoint* checkpoint = place->gameObject->FindComponentBelow<Checkpoint>(true);
        if (!checkpoint && checkpointPrefab) {
            // The checkpoint's model stands along its own z, as the mailbox's does.
            if (eng::GameObject* made = eng::Instantiate(checkpointPrefab.Get(), place->position(),
                                                         eng::Quat::Euler(-90.0f, 0.0f, 0.0f), place))
                checkpoint = made->FindComponentBelow<Checkpoint>(true);
        }
        if (!checkpoint) continue;
        // The index is the position in checkpoints, not the child number, because CheckpointTrigg
        // compares it with currentCheckpoint. If child 2 of children 1 to 3 yields no checkpoint,
        // children 1 and 3 get the indices 0 and 1, with no gap that would stall the run.
        const int index = static_cast<int>(checkpoints.size());
        eng::Handle<GameModeTrail> self(this);
        checkpoint->OnTriggerInVehicle.Subscribe([self, index](VehicleMain*) {
            if (GameModeTrail* s = self.Get()) s->CheckpointTrigg(index);
        });
        // Hidden until its turn: StartTrail shows the first one and CheckpointTrigg each one after
        // it.
        checkpoint->gameObject->SetActivation(false);
        checkpoints.emplace_back(checkpoint);
    }
    if (checkpoints.empty()) eng::Log::Error("GameModeTrail: the course of '" + trail->id + "' has no checkpoint");
}

// Null after the finish and for an empty course. The started flag isn't consulted, so the first
// checkpoint is already returned during the countdown, while it is still hidden.
Checkpoint* GameModeTrail::ActiveCheckpoint() const {
    if (finished || currentCheckpoint < 0 || currentCheckpoint >= static_cast<int>(checkpoints.size())) return nullptr;
    return checkpoints[currentCheckpoint].Get();
}

void GameModeTrail::Show(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(checkpoints.size())) return;
    if (Checkpoint* c = checkpoints[index].Get()) c->gameObject->SetActivation(shown);
}

// Runs across several seconds: one step of waiting, then 3, 2 and 1 for a step each, so "GO!"
// comes 4 s after the handbrake is set. The vehicle and its input are kept as handles because
// either may be destroyed during a wait. Without a trail it ends before touching the vehicle, so
// nothing is left braked.
eng::Routine GameModeTrail::StartTrail(VehicleMain* vehicleMain) {
    if (!trail) co_return;
    eng::Handle<VehicleMain> vehicle(vehicleMain);
    eng::Handle<CustomVehicleInputProvider> input(eng::FindFirstOfType<CustomVehicleInputProvider>());
    if (CustomVehicleInputProvider* p = input.Get()) p->handbrake = 1.0f;
    SetAutomaticClutch(vehicle.Get(), false);
    co_await eng::WaitSeconds{countdownStepSeconds};

    TaskPanels* panels = TaskPanels::Current();
    eng::ui::Text* countdown = panels ? panels->CountdownLabel() : nullptr;
    if (countdown) countdown->gameObject->SetActivation(true);
    for (int i = 3; i >= 1; --i) {
        // Looked up again after each wait, since a pointer taken before it may no longer be valid.
        panels = TaskPanels::Current();
        countdown = panels ? panels->CountdownLabel() : nullptr;
        if (countdown) {
            countdown->text = std::to_string(i);
            // The punch lasts 0.95 s against a step of 1 s, so it is over before the next number
            // replaces the text.
            PunchScale(countdown, countdownPunchSeconds);
        }
        co_await eng::WaitSeconds{countdownStepSeconds};
    }
    panels = TaskPanels::Current();
    countdown = panels ? panels->CountdownLabel() : nullptr;
    if (countdown) {
        countdown->text = "GO!";
        eng::Handle<eng::GameObject> shown(countdown->gameObject);
        // The label hides itself when its punch ends, 0.8 s later; the clock doesn't wait for that
        // and starts in this same step.
        PunchScale(countdown, goPunchSeconds, [shown] {
            if (eng::GameObject* go = shown.Get()) go->SetActivation(false);
        });
    }
    // An empty course still runs on to the release of clutch and handbrake below, so the player
    // can drive even though no run begins.
    if (checkpoints.empty()) {
        eng::Log::Error("GameModeTrail: nothing to drive to; the clock does not start");
    } else {
        Show(currentCheckpoint, true);
        if (panels)
            if (eng::ui::Text* timer = panels->TrailTimerLabel()) timer->gameObject->SetActivation(true);
        // No wait separates this from the start time, so FixedUpdate can't see the flag set with
        // an old startTime.
        started = true;
        startTime = GameNow();
    }
    SetAutomaticClutch(vehicle.Get(), true);
    if (CustomVehicleInputProvider* p = input.Get()) p->handbrake = 0.0f;
}

void GameModeTrail::FixedUpdate() {
    if (!started) return;
    // Recomputed from the start time instead of summed per step, so no rounding builds up: a start
    // at 12.0 and a clock at 75.5 give 63.5 s.
    elapsedTime = GameNow() - startTime;
    timeSpan = std::chrono::duration<double>(elapsedTime);
    if (TaskPanels* panels = TaskPanels::Current())
        if (eng::ui::Text* timer = panels->TrailTimerLabel()) timer->text = GameManager::GetTimerFormat(timeSpan);
}

void GameModeTrail::CheckpointTrigg(int index) {
    if (!started || finished || index != currentCheckpoint) return;
    // Has to come before the increment, as Show works on the index it is given and the passed
    // checkpoint would otherwise stay visible.
    Show(currentCheckpoint, false);
    eng::Log::Info("GameModeTrail: checkpoint " + std::to_string(currentCheckpoint + 1) + " of " +
                   std::to_string(checkpoints.size()) + " passed");
    // With three checkpoints, index 2 is the last (2 >= 3 - 1) and ends the run. currentCheckpoint
    // then stays at 2, and finished is what makes ActiveCheckpoint return null.
    if (currentCheckpoint >= static_cast<int>(checkpoints.size()) - 1) {
        CheckAndFinish();
        return;
    }
    ++currentCheckpoint;
    Show(currentCheckpoint, true);
}

// With placement times of 60, 90 and 120, a run of 75 fails the first and takes the second's
// reward; exactly 60 still earns the first. Since the first match wins, the times must rise from
// placement 1 to 3, or an earlier, longer one hides those behind it.
int GameModeTrail::RewardFor(const GameMode::Trail& t, float seconds) {
    for (const GameMode::Trail::Placement* p : {&t.placement_1, &t.placement_2, &t.placement_3})
        if (p->time >= seconds) return p->cash_reward;
    return t.completed_cash_reward;
}

bool GameModeTrail::BeatsBestTime(const std::string& trailId, float seconds) {
    const std::shared_ptr<TrailData> record = GameDataController::GetTrailData(trailId);
    // A stored time of zero or less counts as no record. Otherwise only a strictly shorter run
    // wins: against 80, a run of 79.9 is a new best and one of 80 isn't.
    if (!record || record->player_record <= 0.0f) return true;
    return seconds < record->player_record;
}

void GameModeTrail::CheckAndFinish() {
    if (finished || !trail) return;
    // Set before anything is paid, so a second call returns at the top. Clearing started stops
    // FixedUpdate from changing the time that the reward and the record are based on.
    finished = true;
    started = false;
    // The run's time is the clock's last reading, brought up to this moment.
    elapsedTime = GameNow() - startTime;
    timeSpan = std::chrono::duration<double>(elapsedTime);
    const int reward = RewardFor(*trail, elapsedTime);
    // The panels only display the result; without them the cash and the record below are still
    // handled.
    if (TaskPanels* panels = TaskPanels::Current()) {
        if (eng::ui::Text* timer = panels->TrailTimerLabel()) {
            timer->text = GameManager::GetTimerFormat(timeSpan);
            timer->gameObject->SetActivation(false);
        }
        if (eng::GameObject* panel = panels->TrailFinishPanel()) {
            panel->SetActivation(true);
            if (auto* title = FindAt<eng::ui::Text>(panel, "Header/Title")) title->text = trail->display_name + " COMPLETED";
            if (auto* time = FindAt<eng::ui::Text>(panel, "Panel/Time"))
                time->text = "Time " + GameManager::GetTimerFormat(timeSpan);
            if (auto* label = FindAt<eng::ui::Text>(panel, "Panel/Reward")) label->text = GameModeTask::RewardText(reward);
        }
    }
    GameDataController::AddCash(reward * 3);
    if (BeatsBestTime(trail->id, elapsedTime)) GameDataController::PutTrailData(trail->id, elapsedTime);
    eng::Log::Info("GameModeTrail: '" + trail->id + "' finished in " + GameManager::GetTimerFormat(timeSpan) + ", " +
                   std::to_string(reward * 3) + " cash paid");
}

}  // namespace offroad
