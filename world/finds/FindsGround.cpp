/*
 * Looks for ground with a downward physics ray and, when that hits nothing, reads the terrain's
 * heights and works out the slope from neighbouring ones.
 */
#include "world/finds/FindsGround.h"

#include "platform/physics/Physics.h"
#include "world/ground/TerrainManager.h"

namespace offroad {

namespace {
constexpr int kIgnoreRaycastLayer = 2;
}

GroundHit GroundBelow(const eng::Vector3& from) {
    GroundHit out;
    eng::RayHit hit;
    if (eng::Physics::CastRay(from, eng::Vector3(0.0f, -1.0f, 0.0f), hit, eng::Physics::kInfinity,
                              eng::LayerMask::All().Without(kIgnoreRaycastLayer))) {
        out.point = hit.point;
        out.normal = hit.normal;
        out.found = out.collider = true;
        return out;
    }
    const TerrainManager* terrain = TerrainManager::instance.Get();
    if (!terrain || !terrain->HasHeights()) return out;
    const float h = terrain->GroundHeight(from.x, from.z);
    // Terrain higher than the start is not below it, so the result stays not found.
    if (h > from.y) return out;
    constexpr float d = 1.0f;
    const float dx = terrain->GroundHeight(from.x + d, from.z) - terrain->GroundHeight(from.x - d, from.z);
    const float dz = terrain->GroundHeight(from.x, from.z + d) - terrain->GroundHeight(from.x, from.z - d);
    out.point = eng::Vector3(from.x, h, from.z);
    // Heights are compared 2 m apart: a rise of 0.5 per metre along x gives dx = 1 and the
    // direction (-1, 2, 0), leaning downhill.
    out.normal = glm::normalize(eng::Vector3(-dx, 2.0f * d, -dz));
    out.found = true;
    return out;
}

}  // namespace offroad
