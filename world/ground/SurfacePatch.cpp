/*
 * Samples the map's ground over a square once at start and gives the lifted copy to a heightfield
 * collider on a child object. Later changes to the terrain's heights do not reach the patch.
 */
#include "world/ground/SurfacePatch.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "world/ground/TerrainManager.h"

namespace offroad {

void SurfacePatch::Start() {
    TerrainManager* terrain = TerrainManager::instance.Get();
    if (!terrain) {
        eng::Log::Warning("SurfacePatch " + gameObject->name + ": no TerrainManager in the scene; the patch has no ground");
        return;
    }
    // Keeps samples at most a metre apart: radius 15 gives 31 samples at 1 m. The minimum of two
    // keeps the spacing's divisor above zero.
    const int side = std::max(2, static_cast<int>(std::ceil(radius * 2.0f)) + 1);
    const eng::Vector3 centre = transform()->position();
    const float x0 = centre.x - radius, z0 = centre.z - radius;
    // The heightfield's grid starts at its object's origin: a child at the patch's corner, level.
    eng::GameObject* grid = eng::GameObject::Create(gameObject->name + "_Ground");
    // The collider sits on the child, so the child must carry the patch's tag and layer for wheels
    // to recognise it.
    grid->tag = gameObject->tag;
    grid->layer = gameObject->layer;
    grid->transform()->SetPosition(eng::Vector3(x0, 0.0f, z0));
    grid->transform()->SetParent(transform(), true);
    auto data = std::make_shared<eng::HeightfieldData>();
    data->samplesX = data->samplesZ = side;
    data->spacingX = data->spacingZ = radius * 2.0f / static_cast<float>(side - 1);
    data->heights.resize(static_cast<size_t>(side) * side);
    for (int iz = 0; iz < side; ++iz)
        for (int ix = 0; ix < side; ++ix)
            data->heights[static_cast<size_t>(iz) * side + ix] =
                terrain->SampleHeight(x0 + data->spacingX * ix, z0 + data->spacingZ * iz) + lift;
    grid->AttachComponent<eng::HeightfieldCollider>()->terrainData = std::move(data);
}

}  // namespace offroad
