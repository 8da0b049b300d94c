// Unloading a map-sized scene: every object leaves the frame loop and its scene in one pass.
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SceneManager.h"

namespace {
class Prop : public eng::Component {
    ENG_COMPONENT(Prop)
};

// Half the objects are roots, half are children of a few wide parents, as a map scene's props and
// the groups that hold them would be.
bool BuildScene(eng::Scene&, int count) {
    const int roots = count / 2;
    for (int i = 0; i < roots; ++i) eng::GameObject::Create("prop")->AttachComponent<Prop>();
    const int groups = 10;
    for (int g = 0; g < groups; ++g) {
        auto* group = eng::GameObject::Create("group");
        for (int i = 0; i < (count - roots) / groups; ++i)
            eng::GameObject::Create("child", group->transform())->AttachComponent<Prop>();
    }
    return true;
}

void BM_SceneUnload(benchmark::State& state) {
    eng::HeadlessRuntime runtime;
    const int count = static_cast<int>(state.range(0));
    eng::SceneManager::RegisterScene("Big", [count](eng::Scene& s) { return BuildScene(s, count); });
    eng::SceneManager::RegisterScene("Empty", [](eng::Scene&) { return true; });
    for (auto _ : state) {
        state.PauseTiming();
        eng::SceneManager::LoadScene("Big");
        runtime.Step();  // activates it
        runtime.Step();  // its components start and settle, as a played scene's have
        state.ResumeTiming();
        eng::SceneManager::LoadScene("Empty");
        runtime.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SceneUnload)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
