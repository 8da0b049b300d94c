#pragma once
// A timed run through a fixed chain of checkpoints: the course is laid out from the chosen trail,
// a countdown holds the vehicle, then the clock runs until the last checkpoint; the finish pays by
// placement and keeps the best time.
//
// Only the active checkpoint counts: an entry into any other one (a queued entry of the one just
// passed, or a later one reached out of order) changes nothing, so a run never skips a checkpoint.
// A course with no checkpoint is logged and never starts its clock.
#include <chrono>
#include <memory>
#include <vector>

#include "frame/catalogue/GameMode.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "world/modes/Checkpoint.h"

namespace offroad {

class VehicleMain;
class CustomVehicleInputProvider;

class GameModeTrail : public eng::Component {
    ENG_COMPONENT(GameModeTrail)

    static eng::Handle<GameModeTrail> instance;
    // The chosen trail, set by the menu before the map loads.
    static std::shared_ptr<GameMode::Trail> trail;

    // Put on every place of the course that carries no checkpoint of its own.
    eng::TemplateRef checkpointPrefab;
    ENG_FIELDS(GameModeTrail, checkpointPrefab)

    eng::Handle<eng::Transform> startPoint;
    std::vector<eng::Handle<Checkpoint>> checkpoints;
    int currentCheckpoint = 0;
    bool started = false;
    float startTime = 0.0f;
    float elapsedTime = 0.0f;
    std::chrono::duration<double> timeSpan{0.0};

    // The course's name in the scene.
    static constexpr const char* courseName = "TrailCourse";
    static constexpr float countdownStepSeconds = 1.0f;
    static constexpr float countdownPunchSeconds = 0.95f;
    static constexpr float goPunchSeconds = 0.8f;
    static constexpr float punchScale = 1.1f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The countdown that holds the vehicle, then the start of the clock.
    eng::Routine StartTrail(VehicleMain* vehicleMain);
    // An entry into the checkpoint at index: advances to the next checkpoint or finishes. Entries of
    // any checkpoint other than the active one, and entries after the finish, are ignored.
    void CheckpointTrigg(int index);
    void CheckpointTrigg() { CheckpointTrigg(currentCheckpoint); }
    void CheckAndFinish();

    bool Finished() const { return finished; }
    Checkpoint* ActiveCheckpoint() const;

    // The first placement, in the order 1, 2, 3, whose time is at least seconds; else the reward of
    // a run slower than all of them.
    static int RewardFor(const GameMode::Trail& trail, float seconds);
    // Whether a run of seconds becomes the trail's best time.
    static bool BeatsBestTime(const std::string& trailId, float seconds);

private:
    void Show(int index, bool shown);
    bool finished = false;
};

}  // namespace offroad
