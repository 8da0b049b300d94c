// Reading world poses deep in a hierarchy, as renderers and colliders do every frame.
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"

namespace {
// Makes each link the child of the one before and returns the deepest. The first link keeps its
// default pose, so a depth of 4 gives three offset links and a leaf turned 3 x 5 = 15 degrees.
eng::Transform* Chain(int depth) {
    eng::Transform* t = eng::GameObject::Create("link")->transform();
    for (int i = 1; i < depth; ++i) {
        t = eng::GameObject::Create("link", t)->transform();
        t->SetLocalPosition({0.1f, 0.0f, 0.0f});
        t->SetLocalRotation(eng::Quat::Euler(0, 5, 0));
    }
    return t;
}

void BM_DeepWorldPoseRead(benchmark::State& state) {
    eng::HeadlessRuntime runtime;
    eng::Transform* leaf = Chain(static_cast<int>(state.range(0)));
    // Nothing moves between passes, so this times reads of a settled chain.
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf->position());
        benchmark::DoNotOptimize(leaf->rotation());
        benchmark::DoNotOptimize(leaf->localToWorldMatrix());
    }
}
BENCHMARK(BM_DeepWorldPoseRead)->Arg(4)->Arg(16);
}  // namespace
