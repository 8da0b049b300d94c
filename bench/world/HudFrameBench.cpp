// One frame of the map scene's HUD on the null device: the minimap following the player with 50
// markers that all move every frame, the interface's layout and its draw list, with nothing drawn
// to pixels. Goal: under 0.3 ms of CPU per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FrameTestTypes.h"
#include "frame/startup/GameManager.h"
#include "platform/content/Document.h"
#include "platform/ui/PointerRouter.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Graphics.h"
#include "platform/ui/UiPainter.h"
#include "platform/vehiclephysics/VehicleTypes.h"
#include "vehicle/VehicleTypes.h"
#include "world/hud/UIMap.h"
#include "world/WorldTypes.h"

namespace {

// The number of markers comes from the benchmark's argument, not from the name. It has to be at
// least 1, because the first marker becomes the player's.
void BM_HudFrameWithMinimapAnd50Markers(benchmark::State& state) {
    const int markers = static_cast<int>(state.range(0));
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    offroad::test::RegisterTypesThroughFrame();
    eng::RegisterPhysicsTypes();
    eng::RegisterVehiclePhysicsTypes();
    offroad::RegisterVehicleTypes();
    offroad::RegisterWorldTypes();
    eng::Input::SetScreenSize({1280.0f, 720.0f});
    eng::HeadlessRuntime rt;
    eng::ui::PointerRouter::Install();
    eng::Graphics::Install();
    eng::ui::UiPainter::Install();

    auto* manager = eng::GameObject::Create("GameManager")->AttachComponent<offroad::GameManager>();
    manager->gameMap = std::make_shared<offroad::GameMap>();
    manager->gameMap->size = 2048;
    manager->gameMap->map_image.path = "Maps/Valley/map.png";
    auto doc = eng::Documents::LoadTemplateFile("Templates/UI/GameUI.json");
    if (!doc) {
        state.SkipWithError("the HUD template does not load");
        return;
    }
    eng::GameObject* hud = eng::Instantiate(doc.roots.front().get());
    offroad::UIMap* map = hud->FindComponent<offroad::UIMap>();
    rt.Frames(2);
    std::vector<std::shared_ptr<offroad::UIMap::Indicator>> placed;
    // The starting points lie on a slanted line; the last of 50 is at (1960, 1470), still within
    // the map's size of 2048. The loop moves every marker off this line on its first frame.
    for (int i = 0; i < markers; ++i)
        placed.push_back(map->AddIndicator("m" + std::to_string(i), eng::Vector3(40.0f * i, 0.0f, 30.0f * i),
                                           "UI/Map/indicator", eng::Color::White(), 32));
    // The player's marker is moved in the loop like the others, so the minimap has a new position
    // to follow in each frame.
    map->SetPlayerIndicator(placed.front());
    rt.Frames(3);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < markers; ++i) {
            // The markers circle the map's middle at radius 600, 0.01 radian apart, and advance
            // 0.01 radian, about 6 units, a frame. At frame 100 marker 0 has a = 1, which puts it
            // near (1348, 1529). Coordinates stay between 424 and 1624.
            const float a = 0.01f * static_cast<float>(frame + i);
            // 57.29578 turns radians into degrees. The angle is not wrapped and passes 360 after
            // about 628 frames. These updates are timed together with the step.
            placed[i]->Update(eng::Vector3(1024.0f + 600.0f * std::cos(a), 0.0f, 1024.0f + 600.0f * std::sin(a)),
                              57.29578f * a);
        }
        rt.Step();
    }
    state.counters["canvas_commands"] = eng::Graphics::device().stats.canvasCommands;
}
BENCHMARK(BM_HudFrameWithMinimapAnd50Markers)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
