// Reading a scene document of about 500 objects: a yard of 100 trucks, each a body with four
// wheels, every wheel's hinge referring back to its truck's lamp.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/content/Document.h"
#include "platform/core/HeadlessRuntime.h"
#include "tests/platform/content/TestComponents.h"

namespace {

// Reference paths start at the document's top: a truck itself in a scene, the yard in a template.
std::string YardDocument(int trucks, const std::string& pathPrefix) {
    std::string text = R"({"name": "Yard", "objects": [)";
    for (int i = 0; i < trucks; ++i) {
        const std::string own = "Truck" + std::to_string(i);
        const std::string name = pathPrefix + own;
        if (i) text += ',';
        text += R"({"name": ")" + own + R"(", "position": [)" + std::to_string(i * 4) +
                R"(, 0, 0], "rotation": [0, 90, 0], "components": [{"type": "Lamp", "fields": {"intensity": 2.5,
                "label": "truck", "color": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "levels": [0.1, 0.2, 0.3],
                "settings": {"warmth": 0.7, "preset": "warm"}, "texture": "Textures/paint.png",
                "hinge": {"ref": ")" + name + R"(/Wheel0", "component": "Hinge"},
                "onLit": [{"target": ")" + name + R"(", "component": "Lamp", "method": "SetCount", "arg": 1}]}}],
                "children": [)";
        for (int w = 0; w < 4; ++w) {
            if (w) text += ',';
            text += R"({"name": "Wheel)" + std::to_string(w) + R"(", "position": [1, 0, 1], "components": [
                {"type": "Hinge", "fields": {"angle": 15, "lamp": {"ref": ")" + name + R"("}}}]})";
        }
        text += "]}";
    }
    text += "]}";
    return text;
}

void BM_ReadSceneDocument500Objects(benchmark::State& state) {
    eng::HeadlessRuntime rt;
    contenttest::RegisterTestComponents();
    const std::string text = YardDocument(100, "");
    size_t objects = 0;
    for (auto _ : state) {
        eng::DocumentResult r = eng::Documents::ReadScene("Yard.json", text, "");
        if (!r) state.SkipWithError("the document did not read");
        objects = r.roots.size() * 5;
        benchmark::DoNotOptimize(r.roots.data());
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadSceneDocument500Objects)->Unit(benchmark::kMillisecond);

// The same yard as one template, copied by Instantiate into the scene: the cost of a placed copy.
void BM_InstantiateTemplate500Objects(benchmark::State& state) {
    eng::HeadlessRuntime rt;
    contenttest::RegisterTestComponents();
    std::string text = YardDocument(100, "Yard/");
    // {"name": "Yard", "objects": [...]} as a template whose root holds the trucks as children.
    text.replace(text.find(R"("objects")"), 9, R"("children")");
    eng::DocumentResult r = eng::Documents::ReadTemplate("Yard.json", text, "");
    if (!r) {
        state.SkipWithError("the template did not read");
        return;
    }
    for (auto _ : state) {
        eng::GameObject* copy = eng::Instantiate(r.roots[0].get());
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        eng::Destroy(copy);
        rt.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate500Objects)->Unit(benchmark::kMillisecond);

}  // namespace
