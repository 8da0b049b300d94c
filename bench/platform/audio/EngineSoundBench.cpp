// Engine sound mixing for one vehicle: one second of the generated loops mixed in software at
// 44.1 kHz, with the mixer stepped once a frame; and the per-frame cost of the mixer alone, which
// is what the device path adds on top of OpenAL's own mixing.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/audio/EngineSound.h"
#include "platform/audio/EngineSoundRecording.h"

namespace {

using namespace eng;

EngineSoundState Drive(double t) {
    const float phase = static_cast<float>(std::fmod(t, 4.0) / 4.0);
    return {900.0f + 5000.0f * phase, 60.0f * phase, 1.0f, phase > 0.5f && phase < 0.55f, false};
}

void SecondOfSound(benchmark::State& state) {
    const EngineSound defaults;
    const EngineSoundClips clips = EngineSoundClips::Load(defaults.loops, defaults.shiftClip, defaults.reverseClip);
    EngineSoundMixer mixer(clips.rpms);
    for (auto _ : state) {
        auto sound = EngineSoundRecording::Record(clips, mixer, Drive, 1.0, 44100, 735);
        benchmark::DoNotOptimize(sound.data());
    }
    state.counters["seconds_of_sound_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(SecondOfSound)->Name("EngineSound/software_mix_1s_per_vehicle")->Unit(benchmark::kMicrosecond);

void MixerFrame(benchmark::State& state) {
    EngineSoundMixer mixer({800, 1600, 3200, 5200});
    double t = 0.0;
    for (auto _ : state) {
        mixer.Step(Drive(t), 1.0f / 60.0f);
        EngineSoundMix mix = mixer.Mix();
        benchmark::DoNotOptimize(mix.engine.data());
        t += 1.0 / 60.0;
    }
}
BENCHMARK(MixerFrame)->Name("EngineSound/mixer_step_per_frame")->Unit(benchmark::kNanosecond);

}  // namespace
