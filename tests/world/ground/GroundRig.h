#pragma once
// A ground of its own for the tests of its tiles' levels of detail: a 1024 m map of rough hills
// (bumps a metre or two across on rolling slopes, so that a coarse tile's edge runs well off the fine
// one beside it), the tiles, the collider and, when asked, the far ground around them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "world/ground/GroundDetail.h"
#include "world/ground/TerrainManager.h"
#include "world/ground/TerrainShader.h"

namespace offroad::test {

constexpr int kRigSide = 1025;

// Metres at whole-metre sample x, z.
inline float RoughHills(int x, int z) {
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    return 200.0f + 30.0f * std::sin(fx / 23.0f) * std::cos(fz / 31.0f) + 2.5f * std::sin(fx * 1.9f + fz * 0.7f) * std::cos(fz * 2.3f);
}

struct GroundRig {
    explicit GroundRig(bool withFar) {
        RegisterTerrainShaders();
        eng::GameObject* go = eng::GameObject::Create("Terrain");
        go->SetActivation(false);
        terrain = go->AttachComponent<TerrainManager>();
        if (withFar) {
            far = eng::GameObject::Create("GroundFar", go->transform())->AttachComponent<eng::MeshDrawer>();
            terrain->ground_Far = far;
        }
        std::vector<float> heights(static_cast<size_t>(kRigSide) * kRigSide);
        for (int z = 0; z < kRigSide; ++z)
            for (int x = 0; x < kRigSide; ++x) heights[static_cast<size_t>(z) * kRigSide + x] = RoughHills(x, z) / 2048.0f;
        terrain->SetHeights(std::move(heights), kRigSide);
        go->SetActivation(true);
        runtime.Step();
    }

    // The height of the tiles as drawn at a world point inside their square: across the triangles
    // of the tile's mesh at its level.
    float Drawn(float x, float z) const {
        const eng::Vector3 c = terrain->Centre();
        const float lx = x - c.x + 160.0f, lz = z - c.z + 160.0f;
        const int i = std::clamp(static_cast<int>(std::floor(lx / 64.0f)), 0, 4);
        const int j = std::clamp(static_cast<int>(std::floor(lz / 64.0f)), 0, 4);
        const auto& tile = terrain->groundTiles.value[static_cast<size_t>(i) * 5 + j];
        const int step = ground_detail::StepOf(tile.level), n = 64 / step;
        const float u = (lx - static_cast<float>(i * 64)) / static_cast<float>(step);
        const float w = (lz - static_cast<float>(j * 64)) / static_cast<float>(step);
        const int ci = std::clamp(static_cast<int>(std::floor(u)), 0, n - 1), cj = std::clamp(static_cast<int>(std::floor(w)), 0, n - 1);
        const float fx = u - static_cast<float>(ci), fz = w - static_cast<float>(cj);
        const auto& v = tile.meshFilter->vertices;
        auto h = [&](int a, int b) { return v[static_cast<size_t>(a) * (n + 1) + b].y; };
        const float h00 = h(ci, cj), h10 = h(ci + 1, cj), h01 = h(ci, cj + 1), h11 = h(ci + 1, cj + 1);
        if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
        return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
    }

    eng::HeadlessRuntime runtime{1.0 / 50.0};
    TerrainManager* terrain = nullptr;
    eng::MeshDrawer* far = nullptr;
};

}  // namespace offroad::test
