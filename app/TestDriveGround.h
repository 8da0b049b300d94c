#pragma once
// The ground of the developers' drive scene: a flat square of terrain with round bumps and a mud
// patch (tagged "MudSurface", so tyres take the mud preset on it), built when the scene loads.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace offroad {

class TestDriveGround : public eng::Component {
    ENG_COMPONENT(TestDriveGround)

    struct Bump {
        float x = 0.0f;
        float z = 0.0f;
        float height = 0.3f;  // m at its top
        float radius = 2.0f;  // m where it has fallen to a third
        ENG_FIELDS(Bump, x, z, height, radius)
    };

    float size = 200.0f;    // m along each side, centred on the object
    float spacing = 1.0f;   // m between height samples
    std::vector<Bump> bumps;
    eng::Vector3 mudCentre{0.0f, 0.0f, 30.0f};
    eng::Vector2 mudSize{16.0f, 12.0f};
    eng::Color groundColor{0.42f, 0.5f, 0.3f, 1.0f};
    eng::Color mudColor{0.3f, 0.22f, 0.14f, 1.0f};
    ENG_FIELDS(TestDriveGround, size, spacing, bumps, mudCentre, mudSize, groundColor, mudColor)

    void Awake() override;

    // Height of the terrain (without the mud patch) at a world point.
    float HeightAt(float x, float z) const;
};

}  // namespace offroad
