#pragma once
// A patch of ground with a surface of its own (mud): a heightfield that follows the map's ground
// a little above it, so wheels standing on the patch find this object, and with it its tag
// ("MudSurface"), first. Its heights come from the map's TerrainManager when it starts.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace offroad {

class SurfacePatch : public eng::Component {
    ENG_COMPONENT(SurfacePatch)
    float radius = 15.0f;  // metres; the patch is the square around the object
    float lift = 0.03f;    // metres above the ground
    ENG_FIELDS(SurfacePatch, radius, lift)

    void Start() override;
};

}  // namespace offroad
