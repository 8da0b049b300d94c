// Engine sound per vehicle: one second of frames (60) of what the game does for the sound of a
// driven vehicle: the controller's feed from the engine and gearbox and the sound component's
// update (the mixer's step and the gains and pitches handed to its sources), without a device.
// The software mix of one second of the loops themselves is EngineSound/software_mix_1s_per_vehicle
// in the audio benchmarks.
#include <benchmark/benchmark.h>

#include "platform/audio/Audio.h"
#include "platform/core/Time.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/driving/EngineSoundController.h"

namespace offroad {
namespace {

void SecondOfSoundPerVehicle(benchmark::State& state) {
    eng::Audio::UseNullOutput();
    test::VehicleWorld world;
    auto item = world.Item("scout_4x4");
    VehicleMain* v = world.Create(item, test::VehicleWorld::CopyOfDefault(*item));
    auto* feeder = v->gameObject->FindComponentBelow<EngineSoundController>();
    auto* sound = v->gameObject->FindComponentBelow<eng::EngineSound>();
    auto* vc = v->vehicleController.Get();
    vc->input.automaticInputFromProviders = false;
    vc->input.RequestEngineStart();
    vc->input.throttleInput = 1.0f;
    world.rt.RunFor(2.0);
    eng::Time::frameTime = 1.0f / 60.0f;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            feeder->Feed(*sound, *vc);
            sound->Update();
        }
        benchmark::DoNotOptimize(sound->lastMix().engine.data());
    }
    state.counters["sources"] = sound->sourceCount();
}
BENCHMARK(SecondOfSoundPerVehicle)->Name("EngineSound/feed_and_update_1s_per_vehicle")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
