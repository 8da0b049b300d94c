// Stamping a vehicle's 16 decal layers into a body's colour texture, as a bake does: a body-sized
// mesh in the paint atlas at 1024 × 1024, each layer mirrored (32 stamps), on each path.
// Goals: under 10 ms on the GPU, under 100 ms on the processor.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/paint/DecalStamper.h"
#include "platform/paint/PaintAtlas.h"
#include "platform/render/Window.h"

namespace {

using namespace eng;

// What both benchmarks stamp: the mesh and the 32 stamps are read in each iteration, while target
// is only the blank, fully transparent picture each iteration copies.
struct Scene {
    paint::PaintSurface surface;
    std::vector<paint::DecalStamp> stamps;
    Image target{1024, 1024, {0, 0, 0, 0}};
};

Scene MakeScene() {
    Scene s;
    // A box the size of a pickup, cut into panels as a body model is.
    std::vector<Vector3> positions;
    std::vector<uint32_t> indices;
    // Adds a parallelogram with corners o, o + a, o + a + b and o + b as two triangles. Each panel
    // brings four vertices of its own, so neighbours share none; base is taken before the insert
    // so that the indices point at the new four.
    auto panel = [&](Vector3 o, Vector3 a, Vector3 b) {
        const uint32_t base = static_cast<uint32_t>(positions.size());
        positions.insert(positions.end(), {o, o + a, o + a + b, o + b});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    const Vector3 size(2.0f, 1.6f, 5.0f), lo = -size * 0.5f;
    // Five slices of length 1 from z = -2.5 to 2.5, three panels each; with the two ends that
    // makes 17 panels, and no underside.
    for (int i = 0; i < 5; ++i) {
        const float z0 = lo.z + size.z * i / 5, dz = size.z / 5;
        panel({lo.x, lo.y, z0}, {0, 0, dz}, {0, size.y, 0});
        panel({-lo.x, lo.y, z0}, {0, size.y, 0}, {0, 0, dz});
        panel({lo.x, -lo.y, z0}, {size.x, 0, 0}, {0, 0, dz});
    }
    panel({lo.x, lo.y, lo.z}, {0, size.y, 0}, {size.x, 0, 0});
    panel({lo.x, lo.y, -lo.z}, {size.x, 0, 0}, {0, size.y, 0});
    auto mesh = Mesh::Create(positions, indices);
    // The atlas size has to stay in step with the 1024 × 1024 target.
    s.surface.mesh = paint::MakePaintAtlas(*mesh, 1024).mesh;
    Image picture(128, 128, {255, 255, 255, 255});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if ((x / 16 + y / 16) % 2) picture.SetPixel(x, y, {255, 255, 255, 0});
    auto texture = Texture::FromImage(std::move(picture));
    for (int i = 0; i < 16; ++i) {
        // Layers step along the body from z = -2.0 to 1.75. Both sides sit at x = ±1.05, just off
        // the walls at ±1, and the negative width on the second side mirrors the picture.
        const float z = -2.0f + 0.25f * i;
        for (float side : {1.0f, -1.0f}) {
            paint::DecalStamp st = paint::StampAt({side * 1.05f, 0.1f * (i % 5), z}, Quat::Euler(0, side > 0 ? -90.0f : 90.0f, 0),
                                                  {side * 3.0f, 3.0f}, 15.0f * i, 0.2f);
            st.picture = texture;
            st.tint = Color(0.8f, 0.3f, 0.2f, 0.9f);
            s.stamps.push_back(st);
        }
    }
    return s;
}

void BM_StampSixteenLayersOnTheProcessor(benchmark::State& state) {
    Scene s = MakeScene();
    for (auto _ : state) {
        // A fresh copy keeps one iteration's stamps from piling onto the last; its cost is part of
        // the measured time.
        Image target = s.target;
        paint::StampOnProcessor(s.surface, s.stamps, target);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_StampSixteenLayersOnTheProcessor)->Unit(benchmark::kMillisecond);

void BM_StampSixteenLayersOnTheGpu(benchmark::State& state) {
    WindowOptions options;
    options.headless = true;
    options.width = 64;
    options.height = 64;
    std::string why;
    // Held until the function returns, so the GL context outlives every stamp.
    auto window = Window::Open(options, &why);
    if (!window) {
        state.SkipWithError(("no headless GL context: " + why).c_str());
        return;
    }
    Scene s = MakeScene();
    for (auto _ : state) {
        Image target = s.target;
        if (!paint::StampOnGpu(s.surface, s.stamps, target)) {
            state.SkipWithError("the GPU path did not run");
            return;
        }
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_StampSixteenLayersOnTheGpu)->Unit(benchmark::kMillisecond);

}  // namespace
