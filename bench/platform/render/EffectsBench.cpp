// Wheel effects of 8 vehicles on a mud field, processor time per frame: each vehicle's mud spray
// (one particle emitted per wheel per step, 200 at most), a mud emitter on each of its 4 wheels,
// and a skid-mark mesh of 512 quads rewritten every frame; simulated, then built into camera-facing
// quads for one camera as the GL renderer would receive them.
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/BlendedScene.h"
#include "platform/render/Components.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleSystem.h"

namespace {

using namespace eng;

constexpr int kVehicles = 8;
constexpr int kWheels = 4;
constexpr int kMarks = 512;

// The pointers do not own anything: the components belong to their game objects. The position is
// the centre around which the four wheels are laid out.
struct Vehicle {
    ParticleSystem* spray = nullptr;
    DynamicMeshDrawer* marks = nullptr;
    Vector3 at{0.0f};
};

// A rate of 0 gives an emitter that releases particles only when Emit is called, as the sprays do.
// At 20 a second and a mean life of 1.1 s, a wheel's emitter settles near 22 particles, well below
// its limit of 100.
ParticleSystem* MudEmitter(const char* name, Vector3 at, float rate, int maxParticles) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* ps = go->AttachComponent<ParticleSystem>();
    ps->emissionRate = rate;
    ps->main.maxParticles = maxParticles;
    ps->main.startLifetime = {0.8f, 1.4f};
    ps->main.startSpeed = {1.5f, 3.0f};
    ps->main.startSize = {0.2f, 0.5f};
    ps->main.rotationSpeed = {-180, 180};
    ps->main.gravityModifier = 1.0f;
    ps->main.endSizeFactor = 0.6f;
    ps->shape.kind = ParticleShapeKind::Cone;
    ps->shape.angle = 25.0f;
    ps->shape.radius = 0.2f;
    ps->shape.rotation = {-135, 180, 0};
    return ps;
}

// A straight strip 0.4 wide and 512 x 0.3 = 153.6 long. Neighbouring quads share no vertices, so
// one can be rewritten without bending the next.
std::shared_ptr<DynamicMesh> SkidMesh() {
    auto m = std::make_shared<DynamicMesh>();
    m->vertices.resize(kMarks * 4);
    m->normals.assign(kMarks * 4, {0, 1, 0});
    m->tangents.assign(kMarks * 4, {1, 0, 0, 1});
    m->colors.assign(kMarks * 4, {0, 0, 0, 200});
    m->uv.resize(kMarks * 4);
    m->triangles.resize(kMarks * 6);
    for (uint32_t q = 0; q < kMarks; ++q) {
        // Quad q owns vertices 4q to 4q + 3 and indices 6q to 6q + 5: quad 2 has vertices 8 to 11
        // and indices 12 to 17.
        const uint32_t v = q * 4;
        const float z = q * 0.3f;
        m->vertices[v] = {-0.2f, 0.01f, z};
        m->vertices[v + 1] = {0.2f, 0.01f, z};
        m->vertices[v + 2] = {-0.2f, 0.01f, z + 0.3f};
        m->vertices[v + 3] = {0.2f, 0.01f, z + 0.3f};
        m->uv[v] = {0, 0}, m->uv[v + 1] = {1, 0}, m->uv[v + 2] = {0, 1}, m->uv[v + 3] = {1, 1};
        // Both triangles share the diagonal from v + 1 to v + 2 and wind the same way, so the
        // whole quad faces one side.
        const uint32_t t[6] = {v, v + 2, v + 1, v + 2, v + 3, v + 1};
        std::copy(t, t + 6, m->triangles.begin() + q * 6);
    }
    // Fixed bounds far larger than the strip, so they need no update when vertices move.
    m->SetBounds(Vector3(0.0f), Vector3(5000.0f));
    return m;
}

void EffectsFrame(benchmark::State& state) {
    HeadlessRuntime rt;
    // With the null device no GL context is needed and no drawing is timed.
    Graphics::SetDevice(CreateNullDevice(1280, 720));
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 12, -30});
    eye->transform()->SetRotation(Quat::Euler(20, 0, 0));
    auto* camera = eye->AttachComponent<Camera>();
    std::vector<Vehicle> vehicles(kVehicles);
    for (int v = 0; v < kVehicles; ++v) {
        Vehicle& car = vehicles[v];
        // Two rows of four, using integer division for the row: vehicle 5 stands at x = 1 x 8 - 12
        // = -4 and z = 10.
        car.at = {(v % 4) * 8.0f - 12.0f, 0.0f, (v / 4) * 10.0f};
        car.spray = MudEmitter("MudParticles", Vector3(0.0f), 0.0f, 200);
        // The lowest bit of w picks the side and w / 2 the end: wheel 2 is at x = -1, z = 1.5. The
        // emit loop below repeats this formula, so change both together.
        for (int w = 0; w < kWheels; ++w)
            MudEmitter("WheelMud", car.at + Vector3(w % 2 ? 1.0f : -1.0f, 0, w / 2 ? 1.5f : -1.5f), 20.0f, 100);
        car.marks = GameObject::Create("Skidmarks")->AttachComponent<DynamicMeshDrawer>();
        // Each vehicle needs a mesh of its own, since each one is rewritten and marked changed
        // separately.
        car.marks->mesh = SkidMesh();
    }
    ParticleEmitOverrides emit;
    emit.applyShapeToPosition = true;
    int frame = 0;
    size_t particles = 0, quads = 0;
    std::vector<BlendedBatch> batches;
    for (auto _ : state) {
        for (Vehicle& car : vehicles) {
            for (int w = 0; w < kWheels; ++w) {
                // One spray serves all four wheels by taking a position with each call. Its object
                // stands unrotated at the origin, so local and world positions agree.
                emit.position = car.at + Vector3(w % 2 ? 1.0f : -1.0f, 0, w / 2 ? 1.5f : -1.5f);
                emit.startSpeed = 2.0f + 0.1f * w;
                emit.startSize = 0.8f;
                car.spray->Emit(emit, 1);
            }
            // One new mark a frame: a quad rewritten, the mesh marked changed.
            DynamicMesh& m = *car.marks->mesh;
            // Walks through the quads and wraps round: frame 513 rewrites quad 1, which starts at
            // vertex 4.
            const size_t q = static_cast<size_t>(frame % kMarks) * 4;
            for (size_t k = 0; k < 4; ++k) m.vertices[q + k].x += 0.001f;
            m.MarkChanged();
        }
        // The step comes before Gather, so the particles emitted above are simulated before the
        // batches are built.
        rt.Step();
        batches.clear();
        BlendedScene::Gather(*camera, batches);
        benchmark::DoNotOptimize(batches.data());
        ++frame;
    }
    for (ParticleSystem* ps : FindAllOfType<ParticleSystem>()) particles += ps->particleCount();
    // Six indices make a quad. The batches still hold the last frame, so this counts one frame and
    // not the whole run.
    for (const auto& b : batches) quads += b.indices.size() / 6;
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["quads"] = static_cast<double>(quads);
    // The device is global, so it is taken down here and not left for the next benchmark.
    Graphics::SetDevice(nullptr);
}
// Warm-up frames fill the emitters to their steady count before the timing matters.
BENCHMARK(EffectsFrame)->Name("Effects/8VehiclesMudAndSkidmarks/frame")->Unit(benchmark::kMicrosecond)->MinWarmUpTime(2.0);

}  // namespace
