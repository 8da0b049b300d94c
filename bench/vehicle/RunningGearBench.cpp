// One frame of 8 fully assembled vehicles (rims, tires, suspensions, their rigs on the wheel
// visuals) driving on flat ground, windowless: one physics step a frame. The figure is the CPU
// time of such a frame less that of the same world without the vehicles, per vehicle.
#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/vehicle/VehicleTestWorld.h"

namespace offroad {
namespace {

using Clock = std::chrono::steady_clock;

double FrameSeconds(eng::HeadlessRuntime& rt, int frames) {
    const auto t0 = Clock::now();
    rt.Frames(frames);
    return std::chrono::duration<double>(Clock::now() - t0).count() / frames;
}

void BM_EightAssembledVehiclesOneFrame(benchmark::State& state) {
    test::VehicleWorld world;
    world.rt.frameSeconds = eng::Time::fixedStepSeconds;
    const double empty = FrameSeconds(world.rt, 200);
    const char* ids[] = {"scout_4x4", "pickup_classic", "buggy_rwd", "crawler_proto", "hauler_6x6"};
    std::vector<VehicleMain*> vehicles;
    for (int i = 0; i < 8; ++i) {
        auto item = world.Item(ids[i % 5]);
        auto c = world.Start(item, test::VehicleWorld::CopyOfDefault(*item), eng::Vector3(i * 12.0f - 42.0f, 0.3f, 20.0f));
        if (!world.rt.RunUntil([&] { return c->task.IsCompleted(); }, 10.0) || !c->task.Result()) {
            state.SkipWithError("a vehicle was not created");
            return;
        }
        vehicles.push_back(c->task.Result());
    }
    for (VehicleMain* v : vehicles) {
        v->vehicleController->input.automaticInputFromProviders = false;
        v->vehicleController->engine.Start();
    }
    world.rt.RunFor(1.0);
    for (VehicleMain* v : vehicles) v->vehicleController->input.throttleInput = 0.3f;
    world.rt.RunFor(0.5);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        world.rt.Step();
        const double spent = std::chrono::duration<double>(Clock::now() - t0).count() - empty;
        state.SetIterationTime(std::max(spent, 0.0) / 8.0);
    }
    state.counters["empty_frame_us"] = empty * 1e6;
}

BENCHMARK(BM_EightAssembledVehiclesOneFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace offroad
