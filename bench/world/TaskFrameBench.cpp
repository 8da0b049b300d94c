// What an active task adds to a map frame: the mail-delivery mode laid out on the map's own task
// places with the game's checkpoint (its distance checks every 0.2 s, its three looks) and the
// instruction message, against the same frame without it. The frames run on the virtual clock at
// 60 per second, the camera driving past the checkpoint so its looks change.
#include <benchmark/benchmark.h>

#include "frame/tasks/TasksManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "world/modes/GameModeMailDelivery.h"
#include "bench/world/ModeFrame.h"

namespace {

void TaskFrame(benchmark::State& state, bool withTask) {
    offroad::bench::ModeFrame frame;
    auto places = eng::Documents::LoadTemplate("Maps/Valley/task_places.json");
    auto modes = eng::Documents::LoadTemplate("Templates/Tasks/TaskModes.json");
    if (!places || !modes) return state.SkipWithError("the task places or modes do not load");
    eng::Instantiate(places.get());
    if (withTask) {
        frame.gm->gameMode = offroad::GameManager::GameMode::mail_delivery;
        auto task = offroad::TasksManager::CreateTask(std::make_shared<offroad::MailDeliveryData>("1", 0, "Valley", 0.5f));
        offroad::GameModeMailDelivery::mailDelivery = std::get<std::shared_ptr<offroad::GameMode::MailDelivery>>(task->taskObject);
    }
    eng::Instantiate(modes.get());
    frame.runtime.Step();
    if (withTask && !offroad::GameModeMailDelivery::instance->destinationCheckpoint)
        return state.SkipWithError("the task was not laid out");
    const eng::Vector3 target = withTask ? offroad::GameModeMailDelivery::instance->destinationCheckpoint->transform()->position()
                                         : eng::Vector3(1000.0f, 50.0f, 800.0f);
    // Back and forth past it, 400 m either side, so the bands change.
    for (auto _ : state) frame.Step(target, 400.0f);
    offroad::GameModeMailDelivery::mailDelivery = nullptr;
}

void BM_MapFrameFreeRoamLogic(benchmark::State& state) { TaskFrame(state, false); }
void BM_MapFrameMailDeliveryLogic(benchmark::State& state) { TaskFrame(state, true); }
BENCHMARK(BM_MapFrameFreeRoamLogic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFrameMailDeliveryLogic)->Unit(benchmark::kMicrosecond);

}  // namespace
