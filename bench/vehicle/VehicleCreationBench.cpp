// Creation of each catalogue vehicle from its record to its callback, windowless: the CPU time of
// the frames that run the creation, less what the same frames cost without it, and without the
// 250 ms the vehicle is left to settle once released. "first" clears the model and template
// caches before each creation; "cached" keeps a vehicle of the kind alive. Memory per vehicle is
// the heap the finished vehicle holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>

#include "platform/render/ModelLoader.h"
#include "tests/vehicle/VehicleTestWorld.h"

namespace offroad {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Mean cost of one frame of the world as it stands.
double FrameCost(eng::HeadlessRuntime& rt, int frames = 30) {
    const auto t0 = Clock::now();
    rt.Frames(frames);
    return Seconds(Clock::now() - t0) / frames;
}

void CreateVehicle(benchmark::State& state, const char* id, bool cached) {
    test::VehicleWorld world;
    auto item = world.Item(id);
    VehicleMain* keep = nullptr;
    if (cached) keep = world.Create(item, test::VehicleWorld::CopyOfDefault(*item));
    double bytes = 0;
    int count = 0;
    for (auto _ : state) {
        if (!cached) eng::ModelLoader::ClearCache();
        const double baseline = FrameCost(world.rt);
        const size_t heapBefore = mallinfo2().uordblks;
        double spent = 0;
        int frames = 0;
        auto record = test::VehicleWorld::CopyOfDefault(*item);
        const auto s0 = Clock::now();
        auto c = world.Start(item, record);  // the part up to the first wait runs in here
        spent += Seconds(Clock::now() - s0);
        VehicleMain* v = nullptr;
        while (!c->task.IsCompleted()) {
            v = nullptr;
            for (VehicleMain* found : eng::FindAllOfType<VehicleMain>(true))
                if (found != keep) v = found;
            const bool released = v && v->rb && !v->rb->kinematicBody;
            const auto t0 = Clock::now();
            world.rt.Step();
            const double dt = Seconds(Clock::now() - t0);
            if (!released) {
                spent += dt - baseline;
                ++frames;
            }
        }
        state.SetIterationTime(std::max(spent, 0.0));
        VehicleMain* made = c->task.Result();
        if (!made) {
            state.SkipWithError("creation failed");
            break;
        }
        bytes += static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore);
        ++count;
        state.counters["frames"] = frames;
        eng::Destroy(made->gameObject);
        world.rt.Step();
    }
    if (count) state.counters["heap_bytes_per_vehicle"] = bytes / count;
}

void BM_CreateFirstOfItsKind(benchmark::State& state, const char* id) { CreateVehicle(state, id, false); }
void BM_CreateCached(benchmark::State& state, const char* id) { CreateVehicle(state, id, true); }

#define VEHICLE_BENCH(id)                                                                                       \
    BENCHMARK_CAPTURE(BM_CreateFirstOfItsKind, id, #id)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5); \
    BENCHMARK_CAPTURE(BM_CreateCached, id, #id)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

VEHICLE_BENCH(scout_4x4)
VEHICLE_BENCH(buggy_rwd)
VEHICLE_BENCH(crawler_proto)
VEHICLE_BENCH(hauler_6x6)
VEHICLE_BENCH(pickup_classic)
VEHICLE_BENCH(dozer_tracks)

}  // namespace
}  // namespace offroad
