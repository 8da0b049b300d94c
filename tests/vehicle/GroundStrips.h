#pragma once
// Grounds for driving a catalogue vehicle in the windowless vehicle world: a long strip in place of
// the flat square, and patches of a tagged surface on it.
#include <cmath>
#include <functional>
#include <string>

#include "tests/vehicle/VehicleTestWorld.h"

namespace offroad::test {

// Replaces the world's flat ground with a heightfield of that tag, halfWidth metres either side of
// x = 0 and halfLength metres either side of z = 0, a sample every spacing metres.
inline eng::GameObject* MakeStrip(const std::string& tag, float halfWidth, float halfLength, float spacing,
                                  const std::function<float(float x, float z)>& height) {
    if (eng::GameObject* flat = eng::GameObject::Find("Ground")) eng::Destroy(flat);
    auto hf = std::make_shared<eng::HeightfieldData>();
    hf->samplesX = static_cast<int>(std::lround(2.0f * halfWidth / spacing)) + 1;
    hf->samplesZ = static_cast<int>(std::lround(2.0f * halfLength / spacing)) + 1;
    hf->spacingX = hf->spacingZ = spacing;
    hf->heights.resize(static_cast<size_t>(hf->samplesX) * static_cast<size_t>(hf->samplesZ));
    for (int z = 0; z < hf->samplesZ; ++z)
        for (int x = 0; x < hf->samplesX; ++x)
            hf->heights[static_cast<size_t>(z) * hf->samplesX + x] =
                height(-halfWidth + x * spacing, -halfLength + z * spacing);
    eng::GameObject* go = eng::GameObject::Create("Strip_" + tag);
    go->tag = tag;
    go->transform()->SetLocalPosition(eng::Vector3(-halfWidth, 0.0f, -halfLength));
    go->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
    return go;
}

// A level patch of that tag lift metres above flat ground, across the strip from z0 to z1.
inline eng::GameObject* MakePatch(const std::string& tag, float halfWidth, float z0, float z1, float lift = 0.03f) {
    auto hf = std::make_shared<eng::HeightfieldData>();
    hf->samplesX = 2;
    hf->samplesZ = 2;
    hf->spacingX = 2.0f * halfWidth;
    hf->spacingZ = std::fabs(z1 - z0);
    hf->heights.assign(4, lift);
    eng::GameObject* go = eng::GameObject::Create("Patch_" + tag);
    go->tag = tag;
    go->transform()->SetLocalPosition(eng::Vector3(-halfWidth, 0.0f, std::min(z0, z1)));
    go->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
    return go;
}

}  // namespace offroad::test
