// The task board: drawing a new board of six with its all-tasks reward, and restoring a saved one,
// over the game's own catalogues (the save file's writing is left out: it is the save's cost).
#include <benchmark/benchmark.h>

#include "frame/FrameTypes.h"
#include "frame/catalogue/MapList.h"
#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/tasks/TasksManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/support/GameTestTypes.h"

namespace {

struct Board {
    Board() {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        offroad::test::RegisterTypesThroughGarage();
        if (auto keeper = eng::Documents::LoadTemplate("Templates/GameManager.json")) {
            eng::GameObject* copy = eng::Instantiate(keeper.get());
            // The board alone: with no save controller published, nothing is written.
            offroad::GameDataController::instance = nullptr;
            board = copy->FindComponent<offroad::TasksManager>();
        }
        eng::Random::Seed(1);
    }
    eng::HeadlessRuntime runtime;
    offroad::TasksManager* board = nullptr;
};

void BM_TaskBoardGenerate(benchmark::State& state) {
    Board b;
    if (!b.board) return state.SkipWithError("no task board in the game manager");
    for (auto _ : state) {
        b.board->GenerateTasks();
        benchmark::DoNotOptimize(b.board->tasks.data());
    }
    if (b.board->tasks.size() != 6) state.SkipWithError("the board is not six tasks");
}

void BM_TaskBoardRestore(benchmark::State& state) {
    Board b;
    if (!b.board) return state.SkipWithError("no task board in the game manager");
    b.board->GenerateTasks();
    for (auto _ : state) {
        b.board->Initialize();
        benchmark::DoNotOptimize(b.board->tasks.data());
    }
    if (b.board->tasks.size() != 6) state.SkipWithError("the board is not six tasks");
}

BENCHMARK(BM_TaskBoardGenerate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskBoardRestore)->Unit(benchmark::kMicrosecond);

}  // namespace
