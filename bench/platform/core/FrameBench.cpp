// One frame of the loop with many live components that each do a little work in Update.
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"

namespace {
class Spinner : public eng::Component {
    ENG_COMPONENT(Spinner)
    float angle = 0.0f;
    void Update() override { angle += 0.5f * eng::Time::frameTime; }
};

void BM_FrameWithComponents(benchmark::State& state) {
    eng::HeadlessRuntime runtime;
    const int count = static_cast<int>(state.range(0));
    // Ten components an object, as a vehicle's parts would be.
    for (int i = 0; i < count / 10; ++i) {
        auto* go = eng::GameObject::Create("o");
        for (int k = 0; k < 10; ++k) go->AttachComponent<Spinner>();
    }
    runtime.Step();
    for (auto _ : state) runtime.Step();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace
