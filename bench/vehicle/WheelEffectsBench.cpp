// The wheels' ground effects of 8 vehicles driving in circles on a mud field, windowless: one
// frame's worth of the effects' own work (mud tracks and spray, wheel emitters, skid marks, the
// particles' simulation, the skid-mark mesh and the draw batches of both) with the vehicles'
// physics stepped outside the timing. The effect components are disabled in the frame loop and
// called here in its order, so nothing is counted twice.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/render/BlendedBatch.h"
#include "platform/render/RenderTypes.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/effects/FixWheelParticles.h"
#include "vehicle/effects/Skidmarks.h"
#include "vehicle/effects/WheelGroundParticles.h"
#include "vehicle/effects/WheelSkidmarks.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {
namespace {

using Clock = std::chrono::steady_clock;

struct MudField {
    MudField() {
        eng::RegisterRenderTypes();
        marks = eng::GameObject::Create("Skidmarks")->AttachComponent<Skidmarks>();
        eng::GameObject* mud = eng::GameObject::Create("Mud");
        mud->tag = "MudSurface";
        mud->transform()->SetPosition(eng::Vector3(0, -0.02f, 0));
        mud->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(120, 0.1f, 120);
        world.rt.Step();
        for (int i = 0; i < 8; ++i) {
            auto item = world.Item("scout_4x4");
            auto c = world.Start(item, test::VehicleWorld::CopyOfDefault(*item), eng::Vector3(-28.0f + 8.0f * i, 0.3f, 0));
            world.rt.RunUntil([&] { return c->task.IsCompleted(); }, 10.0);
            VehicleMain* v = c->task.Result();
            auto* vc = v->vehicleController.Get();
            vc->input.automaticInputFromProviders = false;
            vc->input.RequestEngineStart();
            vc->input.throttleInput = 1.0f;
            vc->input.steeringInput = i % 2 ? 0.4f : -0.4f;
            vehicles.push_back(v);
        }
        world.rt.RunFor(3.0);  // up to speed, spraying and marking
        for (VehicleMain* v : vehicles) {
            v->drivetrainVehicle->SetEnabled(false);
            for (auto* p : v->gameObject->FindComponentsBelow<WheelGroundParticles>()) {
                p->SetEnabled(false);
                particles.push_back(p);
            }
            for (auto* s : v->gameObject->FindComponentsBelow<WheelSkidmarks>()) {
                s->SetEnabled(false);
                skids.push_back(s);
            }
            for (auto* f : v->gameObject->FindComponentsBelow<FixWheelParticles>()) f->SetEnabled(false);
            for (auto* e : v->gameObject->FindComponentsBelow<eng::ParticleSystem>()) emitters.push_back(e);
            if (auto* spray = v->drivetrainVehicle->rigging.mudParticles.Get()) emitters.push_back(spray);
        }
        for (auto* e : emitters) e->SetEnabled(false);
        marks->SetEnabled(false);
        drawer = marks->gameObject->FindComponent<eng::DynamicMeshDrawer>();
    }

    // The effects of one frame with one physics step in it.
    size_t EffectsFrame(float dt) {
        for (VehicleMain* v : vehicles) v->drivetrainVehicle->rigging.FixedUpdate(dt);
        for (auto* p : particles) p->FixedUpdate();
        for (auto* s : skids) s->FixedUpdate();
        for (auto* s : skids) s->LateUpdate();
        for (auto* e : emitters) e->Simulate(dt);
        marks->LateUpdate();
        batch.vertices.clear();
        batch.indices.clear();
        const eng::Vector3 eye(0, 20, -40);
        const eng::Quaternion look(1, 0, 0, 0);
        for (auto* e : emitters) e->BuildBatch(eye, look, batch);
        drawer->BuildBatch(batch);
        return batch.vertices.size();
    }

    test::VehicleWorld world;
    Skidmarks* marks = nullptr;
    eng::DynamicMeshDrawer* drawer = nullptr;
    std::vector<VehicleMain*> vehicles;
    std::vector<WheelGroundParticles*> particles;
    std::vector<WheelSkidmarks*> skids;
    std::vector<eng::ParticleSystem*> emitters;
    eng::BlendedBatch batch;
};

void EightVehiclesOnMud(benchmark::State& state) {
    MudField field;
    double live = 0, vertices = 0;
    int frames = 0;
    for (auto _ : state) {
        field.world.rt.Step();  // the physics and the rest of the frame, not timed
        const auto t0 = Clock::now();
        vertices += static_cast<double>(field.EffectsFrame(1.0f / 60.0f));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        for (auto* e : field.emitters) live += e->particleCount();
        ++frames;
    }
    state.counters["particles"] = live / std::max(frames, 1);
    double written = 0;
    for (int slot = 0; slot < Skidmarks::MAX_MARKS; ++slot) written += static_cast<double>(field.marks->SerialOf(slot));
    state.counters["skid_marks_written"] = written;
    state.counters["batch_vertices"] = vertices / std::max(frames, 1);
}
BENCHMARK(EightVehiclesOnMud)->Name("WheelEffects/8_vehicles_mud_field_per_frame")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace offroad
