#pragma once
// A map terrain that takes the quality manager's drawing values as they change. The terrain lives
// on the world floor and publishes itself here while it exists.
#include "platform/core/Component.h"

namespace offroad {

struct TerrainSettings {
    float pixelError = 5.0f;          // height-map error allowed, in screen pixels
    float baseMapDistance = 1000.0f;  // metres beyond which the base map replaces the splat layers
    float detailDensity = 1.0f;       // fraction of the detail objects drawn
};

class TerrainSettingsTarget {
public:
    virtual ~TerrainSettingsTarget() = default;
    virtual void ApplyTerrainSettings(const TerrainSettings& settings) = 0;

    // The live terrain of the scene, or none.
    static TerrainSettingsTarget* Current();
    static void Publish(eng::Component* owner, TerrainSettingsTarget* target);
    static void Withdraw(eng::Component* owner);
};

}  // namespace offroad
