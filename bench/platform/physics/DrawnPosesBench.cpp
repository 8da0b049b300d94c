// What drawing bodies between their physics poses costs a frame: every moving body put at its
// drawn pose before the frame is drawn and back after it. Each body carries six objects (four
// wheels, two body parts), as a vehicle does, which ride along. Reported per body.
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DrawnPoses.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace eng {
namespace {

std::vector<Transform*> MakeBodies(int count) {
    std::vector<Transform*> parts;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Body");
        go->transform()->SetPosition(Vector3(static_cast<float>(i % 32) * 4.0f, 0.0f, static_cast<float>(i / 32) * 4.0f));
        go->AttachComponent<BoxCollider>()->size = Vector3(1.0f);
        auto* rb = go->AttachComponent<Rigidbody>();
        rb->gravityOn = false;
        for (int c = 0; c < 6; ++c) {
            GameObject* child = GameObject::Create("Part");
            child->transform()->SetParent(go->transform(), false);
            child->transform()->SetLocalPosition(Vector3(static_cast<float>(c % 2), -0.5f, static_cast<float>(c / 2)));
            parts.push_back(child->transform());
        }
        rb->SetVelocity(Vector3(3.0f, 0.0f, 1.0f));
        rb->SetAngularVelocity(Vector3(0.0f, 0.7f, 0.0f));
    }
    return parts;
}

// Write and restore, as the render steps call them, between two frames' physics.
void BM_DrawnPosesPerFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HeadlessRuntime rt(1.0 / 144.0);
    MakeBodies(count);
    rt.Frames(10);  // two physics poses each, and part of a step in the accumulator
    for (auto _ : state) {
        DrawnPoses::Write();
        DrawnPoses::Restore();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawnPosesPerFrame)->Arg(1)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// The same with the cameras' question in every frame and a read of every carried part's world pose,
// the work the renderer then does anyway, so the cost of re-deriving those poses is counted.
void BM_DrawnPosesWithPartsRead(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    HeadlessRuntime rt(1.0 / 144.0);
    const std::vector<Transform*> parts = MakeBodies(count);
    rt.Frames(10);
    for (auto _ : state) {
        DrawnPoses::Write();
        for (Transform* p : parts) benchmark::DoNotOptimize(p->position());
        DrawnPoses::Restore();
        for (Transform* p : parts) benchmark::DoNotOptimize(p->position());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawnPosesWithPartsRead)->Arg(1)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eng

