// What a running trail adds to a map frame: the Valley's road course laid out with the game's
// checkpoint, its clock and timer label every physics step, one checkpoint shown at a time and
// passed every 3 s, against the same frame without a trail. 60 frames a second on the
// virtual clock, the camera moving so the shown checkpoint's looks change.
#include <benchmark/benchmark.h>

#include "frame/catalogue/MapList.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "world/hud/UIGame.h"
#include "world/modes/GameModeTrail.h"
#include "bench/world/ModeFrame.h"

namespace {

void TrailFrame(benchmark::State& state, bool withTrail) {
    offroad::bench::ModeFrame frame;
    auto* hud = eng::GameObject::Create("GameUI");
    auto* timer = eng::GameObject::Create("TrailTimer", hud->transform())->AttachComponent<eng::ui::Text>();
    auto* ui = hud->AttachComponent<offroad::UIGame>();
    ui->uiTrailTimer = timer;
    auto modes = eng::Documents::LoadTemplate("Templates/Tasks/TaskModes.json");
    auto course = eng::Documents::LoadTemplate("Maps/Valley/trail_road.json");
    if (!modes || !course) return state.SkipWithError("the task modes or the course do not load");
    if (withTrail) {
        frame.gm->gameMode = offroad::GameManager::GameMode::trail;
        auto trail = std::make_shared<offroad::GameMode::Trail>();
        trail->id = "bench";
        trail->trail_prefab.root = course;
        offroad::GameModeTrail::trail = trail;
    }
    eng::Instantiate(modes.get());
    frame.runtime.Step();
    offroad::GameModeTrail* mode = offroad::GameModeTrail::instance.Get();
    if (withTrail) {
        if (!mode || mode->checkpoints.empty()) return state.SkipWithError("the trail was not laid out");
        mode->StartRoutine(mode->StartTrail(nullptr));
        frame.runtime.RunFor(4.1);
        if (!mode->started) return state.SkipWithError("the trail did not start");
    }
    int frames = 0;
    for (auto _ : state) {
        if (withTrail && ++frames % 180 == 0) {
            // Passed every 3 s; before the last, the run goes back to the first so the clock never stops.
            if (mode->currentCheckpoint + 1 < static_cast<int>(mode->checkpoints.size())) {
                mode->CheckpointTrigg();
            } else {
                mode->checkpoints[mode->currentCheckpoint]->gameObject->SetActivation(false);
                mode->currentCheckpoint = 0;
                mode->checkpoints[0]->gameObject->SetActivation(true);
            }
        }
        eng::Vector3 at(1200.0f, 50.0f, 400.0f);
        if (withTrail)
            if (auto* c = mode->ActiveCheckpoint()) at = c->transform()->position();
        frame.Step(at, 300.0f);
    }
    offroad::GameModeTrail::trail = nullptr;
}

void BM_MapFrameWithoutTrail(benchmark::State& state) { TrailFrame(state, false); }
void BM_MapFrameTrailRunning(benchmark::State& state) { TrailFrame(state, true); }
BENCHMARK(BM_MapFrameWithoutTrail)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFrameTrailRunning)->Unit(benchmark::kMicrosecond);

}  // namespace
