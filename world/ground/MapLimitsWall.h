#pragma once
// What the map's barrier looks like: a striped band standing on the ground along the four sides of
// the map's square, `inset` metres inside its edge, drawn on this object's MeshDrawer. Its heights
// come from the map's TerrainManager when it starts (level with the object without one). The
// wall's colliders are BoxColliders beside it in the scene.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace offroad {

class MapLimitsWall : public eng::Component {
    ENG_COMPONENT(MapLimitsWall)
    float mapSize = 2048.0f;  // metres, the square from world (0, 0)
    float inset = 6.0f;       // metres inside the edge
    float height = 3.0f;      // metres above the ground
    ENG_FIELDS(MapLimitsWall, mapSize, inset, height)

    void Start() override;
};

}  // namespace offroad
